#include "project/database.h"

#include <gtest/gtest.h>

#include "db_test_support.h"
#include "platform/text.h"
#include "project/effect_tables.h"
#include "project/patterns.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::WriteDbFile;

template <class T>
cVecChk<T> Defaults(size_t n)
{
    return cVecChk<T>(n, MakeDefaultRecord<T>());
}

// A recognisable content for each of the ten files, written at version.
void WriteAll(int32_t version)
{
    auto sets = Defaults<cAnimeSetRec>(2);
    sets[1].m_strName = "set1";
    sets[1].m_nChipOffsetA = 11;
    sets[1].m_nChipOffsetC = 13;
    WriteDbFile(0, version, sets);

    auto anims = Defaults<cAnimeRec>(3);
    anims[2].m_strName = "anim2";
    anims[2].m_nOpt1 = 9;
    anims[2].m_vecFrame[0].m_nFrame = 5;
    WriteDbFile(1, version, anims);

    auto bmps = Defaults<cBmpCharaExcRec>(3);
    bmps[1].m_strFile = "bmp\\exc1.bmp";
    bmps[1].m_nAux = 4;
    bmps[1].m_bBigCell = 1;
    bmps[1].m_nCellSize = 4;
    WriteDbFile(2, version, bmps);

    auto swords = Defaults<cSwordTypeRec>(2);
    swords[1].m_strFile0 = "s0.bmp";
    swords[1].m_vecFrame[0].m_nWidth = 40;
    WriteDbFile(3, version, swords);

    auto effects = Defaults<cEffectRec>(3);
    effects[2].m_nCellW = 48;
    effects[2].m_vecFrame[0].m_nTime = 3;
    WriteDbFile(4, version, effects);

    auto charaEffects = Defaults<cCharaEffectRec>(3);
    charaEffects[0].m_nKind = 5;
    charaEffects[2].m_nKind = 11;
    charaEffects[2].m_nParam[2] = 64;
    WriteDbFile(5, version, charaEffects);

    auto scrEffects = Defaults<cScrEffectRec>(3);
    scrEffects[0].m_nKind = 5;
    scrEffects[1].m_nKind = 9;
    WriteDbFile(6, version, scrEffects);

    auto pictures = Defaults<cPictureRec>(2);
    pictures[1].m_strFile = "bmp\\pic1.bmp";
    WriteDbFile(7, version, pictures);

    auto sounds = Defaults<cSoundRec>(4);
    sounds[3].m_strFile = "wave\\s3.wav";
    sounds[3].m_nAux = 6;
    WriteDbFile(8, version, sounds);

    auto bgms = Defaults<cBgmRec>(3);
    bgms[2].m_strFile = "bgm\\b2.mid";
    WriteDbFile(9, version, bgms);
}

std::string FailureText(const char* path) { return path + std::string(SJ(" の読み込みに失敗しました！")); }

TEST_F(DatabaseTest, AllTenFilesAtTheCurrentVersion)
{
    WriteAll(786);
    ASSERT_EQ(Database.Load(), 1);
    EXPECT_EQ(Database.m_vecAnimeSet.size(), 2u);
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_strName, "set1");
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_nChipOffsetC, 13);
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_vecMotion.size(), 4u);
    EXPECT_EQ(Database.m_vecAnime.size(), 3u);
    EXPECT_EQ(Database.m_vecAnime[2].m_nOpt1, 9);
    EXPECT_EQ(Database.m_vecAnime[2].m_vecFrame[0].m_nFrame, 5);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nCellSize, 4);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nAux, 4);
    EXPECT_EQ(Database.m_vecSwordType[1].m_vecFrame[0].m_nWidth, 40);
    EXPECT_EQ(Database.m_vecEffect[2].m_nCellW, 48);
    EXPECT_EQ(Database.m_vecCharaEffect[2].m_nParam[2], 64);
    EXPECT_EQ(Database.m_vecScrEffect[1].m_nKind, 9);
    EXPECT_EQ(Database.m_vecPicture[1].m_strFile, "bmp\\pic1.bmp");
    EXPECT_EQ(Database.m_vecSound.size(), 4u);
    EXPECT_EQ(Database.m_vecSound[3].m_nAux, 6);
    EXPECT_EQ(Database.m_vecBgm[2].m_strFile, "bgm\\b2.mid");
    // Entry 0 of the effect lists means none, whatever the file stores.
    EXPECT_EQ(Database.m_vecCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(Database.m_vecScrEffect[0].m_nKind, 0);
    EXPECT_EQ(Log().find("ends early"), std::string::npos);
    EXPECT_EQ(Closes(), 0);

    BuildDatabaseTables();
    EXPECT_EQ(Database.m_vecCharaEffectWork.size(), 3u);
    EXPECT_EQ(Database.m_vecScrEffectWork[0].m_nKind, 0);
    EXPECT_EQ(AnimePatterns.size(), 3u);
    EXPECT_EQ(EffectPatterns.size(), 3u);
    EXPECT_EQ(CharaEffectRt0.size(), 3u);
    EXPECT_EQ(CharaEffectRt1.size(), 3u);
    EXPECT_EQ(ScrEffectRt0.size(), 3u);
    EXPECT_EQ(ScrEffectRt1.size(), 3u);
}

TEST_F(DatabaseTest, AllTenFilesOfVersion150AreUpgraded)
{
    WriteAll(150);
    ASSERT_EQ(Database.Load(), 1);
    EXPECT_EQ(nFileVersion, 150);
    // Members that version 150 does not store keep the default element's values.
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_nChipOffsetA, 11);
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_nChipOffsetC, 13);
    EXPECT_EQ(Database.m_vecAnimeSet[1].m_vecMotion[3].m_strName, SJ("飛行移動"));
    EXPECT_EQ(Database.m_vecAnime[2].m_nOpt1, 9);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_strFile, "bmp\\exc1.bmp");
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_bBigCell, 0);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nCellSize, 2);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nAux, 0);
    EXPECT_EQ(Database.m_vecSwordType[1].m_vecFrame[0].m_bFlipX, 1);
    EXPECT_EQ(Database.m_vecEffect[2].m_nCellW, 48);
    EXPECT_EQ(Database.m_vecSound[3].m_strFile, "wave\\s3.wav");
    EXPECT_EQ(Database.m_vecSound[3].m_nAux, 0);
    EXPECT_EQ(Database.m_vecCharaEffect[0].m_nKind, 0);
}

TEST_F(DatabaseTest, MissingFileStopsTheLoadAndNamesItsPath)
{
    WriteAll(786);
    std::filesystem::remove(dbtest::DbPath(2));
    EXPECT_EQ(Database.Load(), 0);
    // The two files before it are loaded, the eight from it on keep the defaults.
    EXPECT_EQ(Database.m_vecAnimeSet.size(), 2u);
    EXPECT_EQ(Database.m_vecAnime.size(), 3u);
    EXPECT_EQ(Database.m_vecBmpCharaExc.size(), 2u);
    EXPECT_EQ(Database.m_vecSound.size(), 2u);
    EXPECT_EQ(Database.m_vecCharaEffect[0].m_nKind, 1);
    std::string log = Log();
    EXPECT_NE(log.find(FailureText("data\\database\\Bmp_CharaExc.dat") + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Box ["), std::string::npos);
    EXPECT_EQ(log.find("SwordType"), std::string::npos);
}

TEST_F(DatabaseTest, NewerFileIsRefusedWithTheNewerVersionText)
{
    WriteAll(786);
    WriteDbFile(8, 787, Defaults<cSoundRec>(3));
    EXPECT_EQ(Database.Load(), 0);
    std::string text = FailureText("data\\database\\Sound.dat") + SJ("\nソフトより上位のバージョンのファイルは使用できません。");
    EXPECT_NE(Log().find(test::AsLogged(text)), std::string::npos);
    EXPECT_EQ(Database.m_vecSound.size(), 2u);
}

TEST_F(DatabaseTest, CountZeroEmptiesAnOrdinaryList)
{
    WriteAll(786);
    WriteDbFile(7, 786, cVecChk<cPictureRec>{});
    EXPECT_EQ(Database.Load(), 1);
    EXPECT_TRUE(Database.m_vecPicture.empty());
}

// A list of effects must hold entry 0 ("no effect"); an empty one is refused.
TEST_F(DatabaseTest, EmptyEffectListsAreRefused)
{
    for (int file : {5, 6}) {
        WriteAll(786);
        Database.SetDefault();
        test::WriteFile(dbtest::DbPath(file), dbtest::FileBytes(786, cVecChk<cCharaEffectRec>{}));
        EXPECT_EQ(Database.Load(), 0) << file;
        EXPECT_NE(Log().find(FailureText(DatabaseFilePaths[file])), std::string::npos) << file;
        EXPECT_NE(Log().find(std::string(DatabaseFilePaths[file]) + " : the list is empty; its entry 0 is required"),
                  std::string::npos)
            << Log();
        EXPECT_EQ(Database.m_vecCharaEffect.size(), file == 5 ? 2u : 3u);
        EXPECT_EQ(Database.m_vecScrEffect.size(), 2u);
    }
}

TEST_F(DatabaseTest, CountTheFileCannotHoldIsAReadError)
{
    struct Case {
        uint32_t count;
        size_t recordBytesKept;  // of three real records
    } cases[] = {{0xFFFFFFFFu, 0}, {0x80000000u, 100}, {1000, 1000}, {3, 20}};
    std::string whole = dbtest::FileBytes(786, Defaults<cBgmRec>(3));
    for (const Case& c : cases) {
        WriteAll(786);
        Database.SetDefault();
        std::string bytes = whole.substr(0, 4);
        bytes.append(reinterpret_cast<const char*>(&c.count), 4);
        bytes += whole.substr(8, c.recordBytesKept);
        test::WriteFile(dbtest::DbPath(9), bytes);
        EXPECT_EQ(Database.Load(), 0) << c.count;
        EXPECT_NE(Log().find(FailureText("data\\database\\Bgm.dat")), std::string::npos);
        EXPECT_EQ(Database.m_vecBgm.size(), 2u);
    }
}

TEST_F(DatabaseTest, FileWithoutACountIsAReadError)
{
    WriteAll(786);
    test::WriteFile(dbtest::DbPath(0), std::string("\x12\x03\0\0", 4));
    EXPECT_EQ(Database.Load(), 0);
    EXPECT_NE(Log().find(FailureText("data\\database\\AnimeSet.dat")), std::string::npos);
    EXPECT_NE(Log().find("data\\database\\AnimeSet.dat : the file ends before its record count"), std::string::npos);
}

TEST_F(DatabaseTest, FileCutInsideItsRecordsLoadsLeniently)
{
    WriteAll(786);
    auto pictures = Defaults<cPictureRec>(3);
    for (int i = 0; i < 3; ++i) {
        pictures[i].m_strName = "name" + std::to_string(i);
        pictures[i].m_nAux = 10 + i;
        pictures[i].m_strFile = "file" + std::to_string(i);
    }
    std::string bytes = dbtest::FileBytes(786, pictures);
    // Each image: n, aux, m, two strings of 6 bytes with their lengths = 32 bytes.
    test::WriteFile(dbtest::DbPath(7), bytes.substr(0, 8 + 32 + 14));
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(Database.m_vecPicture.size(), 3u);
    EXPECT_EQ(Database.m_vecPicture[0].m_strFile, "file0");
    EXPECT_EQ(Database.m_vecPicture[1].m_nAux, 11);
    EXPECT_EQ(Database.m_vecPicture[1].m_strName, "");  // its strings were cut off
    EXPECT_EQ(Database.m_vecPicture[2].m_nAux, 0);
    EXPECT_EQ(Database.m_vecPicture[2].m_strFile, "");
    EXPECT_NE(Log().find("data\\database\\Picture.dat : the file ends early"), std::string::npos);
    EXPECT_EQ(Closes(), 0);
}

TEST_F(DatabaseTest, KeptElementsKeepWhatAnOldFileDoesNotStore)
{
    WriteAll(786);
    auto bmps = Defaults<cBmpCharaExcRec>(3);
    for (auto& b : bmps) b.m_bBigCell = 1;
    WriteDbFile(2, 171, bmps);
    Database.m_vecBmpCharaExc[1].m_bBigCell = 1;
    Database.m_vecBmpCharaExc[1].m_nCellSize = 5;
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(Database.m_vecBmpCharaExc.size(), 3u);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nCellSize, 5);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_bBigCell, 1);
    EXPECT_EQ(Database.m_vecBmpCharaExc[2].m_nCellSize, 2);
    EXPECT_EQ(Database.m_vecBmpCharaExc[2].m_bBigCell, 0);
}

TEST_F(DatabaseTest, FewerRecordsThanTheDefaultsDropTheRest)
{
    WriteAll(786);
    WriteDbFile(1, 786, Defaults<cAnimeRec>(1));
    ASSERT_EQ(Database.Load(), 1);
    EXPECT_EQ(Database.m_vecAnime.size(), 1u);
    EXPECT_EQ(Database.m_vecAnime[0].m_strName, "");  // stored members are the file's
}

TEST_F(DatabaseTest, DefaultContent)
{
    EXPECT_EQ(Database.m_vecAnimeSet.size(), 1u);
    EXPECT_EQ(Database.m_vecAnimeSet[0].m_nChipOffsetA, 4);
    EXPECT_EQ(Database.m_vecAnimeSet[0].m_nChipOffsetB, 8);
    EXPECT_EQ(Database.m_vecAnimeSet[0].m_vecMotion[1].m_strName, SJ("立ち移動"));
    EXPECT_EQ(Database.m_vecAnime[1].m_strName, SJ("アクションA"));
    EXPECT_EQ(Database.m_vecAnime[1].m_nOpt2, 1);
    EXPECT_EQ(Database.m_vecSwordType.size(), 1u);
    EXPECT_EQ(Database.m_vecSwordType[0].m_vecFrame[0].m_nTime, 1);
    EXPECT_EQ(Database.m_vecEffect[1].m_nCellH, 32);
    EXPECT_EQ(Database.m_vecBmpCharaExc[1].m_nCellSize, 2);
    EXPECT_EQ(Database.m_vecPicture.size(), 2u);
    EXPECT_EQ(Database.m_vecSound.size(), 2u);
    EXPECT_EQ(Database.m_vecBgm.size(), 2u);
    EXPECT_EQ(Database.m_vecScrEffect[1].m_nKind, 1);
}

}  // namespace
