// The demo generator's project, read back by the runtime's own readers, and
// the runtime started on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "../support/test_support.h"
#include "demo_fixture.h"
#include "base/record.h"
#include "globals.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "platform/ogg_player.h"
#include "platform/options.h"
#include "platform/sound_buffer.h"
#include "base/path.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/paths.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "sound/wave.h"
#include "screens/rank_set.h"
#include "sound/midi_file.h"
#include "stage/common_palette.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace {

using demotest::MakeDemoTest;
using demotest::RunShell;
namespace fs = std::filesystem;

uint32_t Rgb565(uint32_t c) { return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F); }

TEST_F(MakeDemoTest, RecordsReadBackThroughTheRuntimesReaders)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    EXPECT_GE(Database.m_vecSound.Count(), 2);
    EXPECT_GE(Database.m_vecBgm.Count(), 2);
    EXPECT_EQ(Database.m_vecAnime.At(0).m_strName, Globals.Database.m_vecAnime.At(0).m_strName);
    // One effect of each kind the drawing library's effects draw, after the empty entry.
    std::vector<int32_t> charaKinds, scrKinds;
    for (int32_t k = 0; k < Database.m_vecCharaEffect.Count(); ++k) charaKinds.push_back(Database.m_vecCharaEffect.At(k).m_nKind);
    for (int32_t k = 0; k < Database.m_vecScrEffect.Count(); ++k) scrKinds.push_back(Database.m_vecScrEffect.At(k).m_nKind);
    EXPECT_EQ(charaKinds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 9, 15, 16, 7, 8, 10, 12, 13, 14, 6, 11}));
    ASSERT_GE(Database.m_vecAnimeSet.Count(), 1);
    EXPECT_EQ(Database.m_vecAnimeSet.At(0).m_nChipOffsetA, 4);
    EXPECT_EQ(Database.m_vecAnimeSet.At(0).m_nChipOffsetB, 8);
    EXPECT_EQ(Database.m_vecAnimeSet.At(0).m_nChipOffsetC, 0);
    // A frame past the character sheet's 20 columns draws nothing: every set
    // stays on it with all its offsets added, and so does the arena's wave
    // (animation 2) under the cheer set (1) the arena plays it with.
    constexpr int32_t kSheetColumns = 20;
    auto lastColumn = [](const cAnimeRec& anim, const cAnimeSetRec& set) {
        int32_t last = 0;
        for (const cAnimeFrameRec& f : anim.m_vecFrame) last = std::max(last, f.m_nFrame);
        return last + set.m_nChipOffsetA + set.m_nChipOffsetB + set.m_nChipOffsetC;
    };
    ASSERT_EQ(Database.m_vecAnimeSet.Count(), 2);
    for (const cAnimeSetRec& set : Database.m_vecAnimeSet)
        for (const cAnimeRec& motion : set.m_vecMotion) EXPECT_LT(lastColumn(motion, set), kSheetColumns) << set.m_strName;
    ASSERT_EQ(Database.m_vecAnime.Count(), 3);
    const cAnimeRec& wave = Database.m_vecAnime.At(2);
    EXPECT_GT(wave.m_vecFrame.Count(), 1);
    EXPECT_LT(lastColumn(wave, Database.m_vecAnimeSet.At(1)), kSheetColumns);
    EXPECT_EQ(scrKinds, (std::vector<int32_t>{0, 4, 5, 6, 7, 13, 9, 10, 12, 1, 2, 8, 11, 3}));
    // The spark effect and the sign picture name files that exist.
    ASSERT_EQ(Database.m_vecEffect.Count(), 2);
    const cEffectRec& spark = Database.m_vecEffect.At(1);
    EXPECT_EQ(spark.m_vecFrame.Count(), 4);
    EXPECT_EQ(spark.m_nOpt, 1);
    const plat::BmpImage sparkPicture = Picture(spark.m_strFile.c_str());
    EXPECT_EQ(sparkPicture.nWidth, spark.m_vecFrame.Count() * spark.m_nCellW);
    EXPECT_EQ(sparkPicture.nHeight, spark.m_nCellH);
    ASSERT_EQ(Database.m_vecPicture.Count(), 2);
    EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(Database.m_vecPicture.At(1).m_strFile)));
    ASSERT_EQ(SysData.Load("data\\System.dat", Database.m_vecBgm.Count()), 1) << env_->Log();
    EXPECT_EQ(nFileVersion, 786);
    EXPECT_FALSE(SysData.m_strTitle.empty());
    EXPECT_EQ(SysData.m_vIniSettings.Count(), 10);
    EXPECT_EQ(SysData.m_nFontName, 60);
    EXPECT_EQ(SysData.CountRankKinds(kPlayFree), 5);
    // Every sound and tune the records name exists.
    for (int32_t i = 0; i < SysData.m_vSysSounds.Count(); ++i) {
        const std::string& f = SysData.m_vSysSounds.At(i);
        if (!f.empty()) {
            EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(f))) << f;
        }
    }
    for (int32_t k = 1; k < Database.m_vecSound.Count(); ++k)
        EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(Database.m_vecSound.At(k).m_strFile))) << k;
    for (int32_t k = 1; k < Database.m_vecBgm.Count(); ++k)
        EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(Database.m_vecBgm.At(k).m_strFile))) << k;
    EXPECT_EQ(env_->Closes(), 0);
}

TEST_F(MakeDemoTest, DefaultFolderIsACopyOfData)
{
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator("data")) {
        if (!e.is_regular_file()) continue;
        ++files;
        fs::path copy = fs::path("default") / fs::relative(e.path(), "data");
        EXPECT_EQ(test::ReadFile(copy), test::ReadFile(e.path())) << copy;
    }
    EXPECT_GE(files, 11u);
}

TEST_F(MakeDemoTest, SystemIniEndsWithItsExitLineInAWindowWithoutTheBootDialog)
{
    std::string ini = test::ReadFile("System.ini");
    ASSERT_GE(ini.size(), 5u);
    EXPECT_EQ(ini.substr(ini.size() - 5), "Exit\n");
    EXPECT_NE(ini.find("WindowMode=1\n"), std::string::npos);
    size_t d3d = ini.find("Direct3D=");
    ASSERT_NE(d3d, std::string::npos);
    int value = std::atoi(ini.c_str() + d3d + 9);
    EXPECT_TRUE(value == 0 || value == 1) << value;
}

TEST_F(MakeDemoTest, PaletteBitmapCarriesItsTableInThePixelBlock)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    ASSERT_TRUE(pal.bIndexed);
    ASSERT_EQ(pal.nBitCount, 8);
    ASSERT_GE(pal.nWidth, 16);
    ASSERT_GE(pal.nHeight, 24);
    EXPECT_EQ(pal.vIndices[0], 0);  // the key colour
    for (int n = 0; n < 256; ++n) {
        size_t at = static_cast<size_t>(8 + n / 16) * pal.nWidth + n % 16;
        EXPECT_EQ(pal.vIndices[at], n);
        EXPECT_EQ(pal.vPixels[at], pal.aPalette[n]);
    }
    // The key colour is no other entry's, not even once reduced to 16 bits.
    for (int n = 1; n < 256; ++n) {
        EXPECT_NE(pal.aPalette[n], pal.aPalette[0]) << n;
        EXPECT_NE(Rgb565(pal.aPalette[n]), Rgb565(pal.aPalette[0])) << n;
    }
    // The fonts' frame and text colours stand out from the window behind them.
    plat::BmpImage window = Picture("bmp\\Window.bmp");
    EXPECT_EQ(window.nWidth, 640);
    std::set<uint8_t> windowIndices(window.vIndices.begin(), window.vIndices.end());
    EXPECT_EQ(windowIndices.count(240), 0u);
    EXPECT_EQ(windowIndices.count(241), 0u);
    EXPECT_NE(pal.aPalette[240], pal.aPalette[241]);
}

TEST_F(MakeDemoTest, EveryRequiredPictureIsAnIndexedBitmapWithThePaletteTable)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        if (std::strcmp(row.szFile, "E") == 0) continue;
        std::string real = plat::ResolveProjectPath(row.szFile);
        if (row.bOptional && !plat::IsFile(real)) continue;
        SCOPED_TRACE(row.szFile);
        plat::BmpImage im = Picture(row.szFile);
        EXPECT_TRUE(im.bIndexed);
        EXPECT_EQ(im.nBitCount, 8);
        EXPECT_EQ(std::memcmp(im.aPalette, pal.aPalette, sizeof pal.aPalette), 0);
        // A mirrored entry needs whole cells.
        if (row.nMirrorW) {
            EXPECT_EQ(im.nWidth % row.nMirrorW, 0);
        }
    }
}

TEST_F(MakeDemoTest, BlendTableEntriesAreTheNearestColourToTheMean)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    std::string table = test::ReadFile("bmp/hbt/hbt00.dat");
    ASSERT_EQ(table.size(), 65536u);
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto dist = [&](uint32_t c, int r, int g, int b) {
        int dr = channel(c, 16) - r, dg = channel(c, 8) - g, db = channel(c, 0) - b;
        return dr * dr + dg * dg + db * db;
    };
    for (int below = 0; below < 256; below += 7)
        for (int over = 0; over < 256; over += 5) {
            uint32_t a = pal.aPalette[below], c = pal.aPalette[over];
            int r = (channel(a, 16) + channel(c, 16)) / 2, g = (channel(a, 8) + channel(c, 8)) / 2,
                b = (channel(a, 0) + channel(c, 0)) / 2;
            int got = static_cast<uint8_t>(table[static_cast<size_t>(below) * 256 + over]);
            for (int n = 0; n < 256; ++n) ASSERT_LE(dist(pal.aPalette[got], r, g, b), dist(pal.aPalette[n], r, g, b));
        }
}

uint32_t U32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

TEST_F(MakeDemoTest, SoundsAreShortPcmWavesAndTunesAreMidiFiles)
{
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(SysData.Load(PathTable[PATH_SYSTEM], Database.m_vecBgm.Count()), 1);
    std::vector<std::string> files(SysData.m_vSysSounds.begin(), SysData.m_vSysSounds.end());
    for (int32_t k = 1; k < Database.m_vecSound.Count(); ++k) files.push_back(Database.m_vecSound.At(k).m_strFile);
    ASSERT_EQ(files.size(), 17u + 4u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Wave w;
        ASSERT_TRUE(LoadWave(file.c_str(), w));
        plat::cPcmFormat f{w.wfx.wFormatTag, w.wfx.nChannels, w.wfx.nSamplesPerSec, w.wfx.nAvgBytesPerSec,
                           w.wfx.nBlockAlign, w.wfx.wBitsPerSample};
        EXPECT_EQ(plat::PcmFormatProblem(f), "");
        EXPECT_LT(w.dwSize, 2 * w.wfx.nAvgBytesPerSec);  // under two seconds
        const std::string bytes = test::ReadFile(plat::ResolveProjectPath(file));
        EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    }
    // The formats and layouts besides the plain 8-bit mono 22 050 Hz ones.
    struct Variant {
        const char* file;
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        const char* chunkAt36;  // after a 16-byte "fmt "
    };
    const Variant variants[] = {
        {"wave\\sys00.wav", 1, 22050, 8, "data"},
        {"wave\\sys01.wav", 2, 44100, 16, "data"},
        {"wave\\Jump.wav", 1, 48000, 16, "LIST"},
        {"wave\\Coin.wav", 1, 11025, 8, "\0\0da"},  // an 18-byte "fmt "
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.file);
        Wave w;
        ASSERT_TRUE(LoadWave(v.file, w));
        EXPECT_EQ(w.wfx.nChannels, v.channels);
        EXPECT_EQ(w.wfx.nSamplesPerSec, v.rate);
        EXPECT_EQ(w.wfx.wBitsPerSample, v.bits);
        EXPECT_EQ(test::ReadFile(plat::ResolveProjectPath(v.file)).substr(36, 4), std::string(v.chunkAt36, 4));
    }
    for (const char* tune : {"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid", "bgm\\Option.mid", "bgm\\Stage.mid"}) {
        SCOPED_TRACE(tune);
        cMidiFile m(tune);
        ASSERT_TRUE(m.HasImage()) << env_->Log();
        EXPECT_GT(m.Length(), 5.0);
        EXPECT_LT(m.Length(), 30.0);
    }
    // The world map plays the format-1 piece of several tracks.
    std::string worldMap = test::ReadFile(plat::ResolveProjectPath("bgm\\WorldMap.mid"));
    ASSERT_GE(worldMap.size(), 14u);
    EXPECT_EQ(worldMap.substr(8, 4), std::string("\0\1\0\4", 4));
    ASSERT_EQ(SysData.Load("data\\System.dat", Database.m_vecBgm.Count()), 1) << env_->Log();
    EXPECT_EQ(Database.m_vecBgm.At(SysData.m_vScreenBgm.At(1)).m_strFile, "bgm\\WorldMap.mid");
    // The title plays an Ogg piece, the stage select one under an extension
    // only the kind-0 path finds.
    EXPECT_EQ(Database.m_vecBgm.At(SysData.m_vScreenBgm.At(0)).m_strFile, "bgm\\Title.ogg");
    EXPECT_EQ(Database.m_vecBgm.At(SysData.m_vScreenBgm.At(2)).m_strFile, "bgm\\Select.oga");
    struct cOgg {
        const char* file;
        int32_t rate, channels;
    };
    for (const cOgg& o : {cOgg{"bgm\\Title.ogg", 44100, 2}, cOgg{"bgm\\Select.oga", 22050, 1}}) {
        plat::cOggPlayer p;
        std::string why;
        ASSERT_TRUE(p.Open(plat::ResolveProjectPath(o.file), &why)) << o.file << ": " << why;
        EXPECT_EQ(p.Rate(), o.rate);
        EXPECT_EQ(p.Channels(), o.channels);
    }
}

// Every command is one of the table's kinds with the table's parameter count.
void ExpectTableCommands(const std::vector<cFlowCmd>& cmds)
{
    for (const cFlowCmd& c : cmds) {
        const cCmdTableEntry* entry = FindCmdEntry(c.m_nList, c.m_nKind);
        ASSERT_NE(entry, nullptr) << int(c.m_nList) << "/" << int(c.m_nKind);
        EXPECT_EQ(c.m_vecParam.size(), static_cast<size_t>(entry->nParams)) << entry->pszName;
        EXPECT_TRUE(c.IsRunnable()) << int(c.m_nKind);
    }
}

TEST_F(MakeDemoTest, ChallengeStagesAreListedRankedAndLoad)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(SysData.Load("data\\System.dat", Database.m_vecBgm.Count()), 1) << env_->Log();
    EXPECT_EQ(SysData.m_nChallengeStages, 2);
    EXPECT_EQ(SysData.m_bChallengeAllOpen, 0);
    EXPECT_EQ(SysData.CountRankKinds(kPlayChallenge), 5);
    EXPECT_EQ(cCmd::CountEnabled(SysData.m_cmdTitle), 7);
    for (const char* name : {"data\\stg4\\c01-1.stg4", "data\\stg4\\c02-1.stg4"}) {
        ASSERT_EQ(LoadStageFile(name, 1, &StageLoaded), 1) << name << env_->Log();
        EXPECT_EQ(Stage.m_strFile, std::string(name) + "_000");
        EXPECT_TRUE(Stage.HasHero());
    }
}

TEST_F(MakeDemoTest, StageLoadsThroughTheStageLoader)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    EXPECT_EQ(nFileVersion, 786);
    EXPECT_EQ(Stage.m_strFile, "data\\stg4\\demo.stg4_000");
    EXPECT_EQ(StageLoaded.m_strName, "Demo Stage");
    EXPECT_GT(Stage.m_nWidth, 20);
    EXPECT_EQ(Stage.m_nHeight, 15);
    EXPECT_TRUE(IndexInList(Stage.m_nBgm, static_cast<uint32_t>(Database.m_vecBgm.Count())));
    EXPECT_NE(Stage.m_nBgm, 0);
    EXPECT_EQ(Stage.m_nBgmOption, 1);  // the stage music loops
    EXPECT_EQ(Stage.m_vecResultKinds, std::vector<int32_t>(kResultKindCount, 1));
    // The stage has no ranking file yet: the player's files are not the demo's.
    SaveData.SetCurrentStage(Stage.m_strFile, 0, 0, 0);
    std::string rankFile;
    ASSERT_EQ(MakeRankPath(rankFile, kPlayFree, SaveData.m_strStage, 0, 0, 0), 1);
    EXPECT_EQ(rankFile, "user_data\\free\\demo.rkg");
    RankSet.m_vTables.At(0).Insert("old", 1);
    EXPECT_EQ(LoadRankSet(RankSet, kPlayFree, SaveData.m_strStage, 0, 0, 0), 0);
    EXPECT_EQ(RankSet.m_vTables.At(0).m_vEntries.At(0).m_bUsed, 0);

    // A block map of solid ground under the hero's start and platforms above
    // it, every placement a copy of its stage palette entry.
    std::set<std::pair<int, int>> solid, deadly;
    std::set<int16_t> chips;
    for (const cBlock& b : Stage.m_vecBlockPlace) {
        ASSERT_EQ(b.m_nLinkSrc, kPalStage);
        ASSERT_TRUE(IndexInList(b.m_nLinkIdx, static_cast<uint32_t>(Stage.m_vecBlockPal.size())));
        const cBlock& pal = Stage.m_vecBlockPal[static_cast<size_t>(b.m_nLinkIdx)];
        EXPECT_EQ(b.m_nChip, pal.m_nChip);
        EXPECT_NE(b.m_nChip, 0);
        EXPECT_TRUE(b.m_nX >= 0 && b.m_nX < Stage.m_nWidth && b.m_nY >= 0 && b.m_nY < Stage.m_nHeight);
        if (b.m_nHitKind == kHitSolid) solid.insert({b.m_nX, b.m_nY});
        if (b.m_nHitKind == kHitDeadly) deadly.insert({b.m_nX, b.m_nY});
        chips.insert(b.m_nChip);
    }
    EXPECT_GE(chips.size(), 3u);
    const int32_t heroAt = Stage.FindHero();
    ASSERT_GE(heroAt, 0);
    const cCharaDef& hero = Stage.m_vecCharaPlace[static_cast<size_t>(heroAt)];
    EXPECT_EQ(solid.count({hero.m_nX, hero.m_nY + 1}), 1u) << "the hero starts on the ground";
    int platforms = 0;
    for (const auto& [x, y] : solid)
        if (y < hero.m_nY && x > 0 && x < Stage.m_nWidth - 1) ++platforms;
    EXPECT_GT(platforms, 0);

    // The hero walks both ways while a direction is held, jumps on the first
    // button (higher after down and right), fires sparking shots on the
    // second, swings a sword on the third, greets at the start, warns below
    // half of its HP and counts the frames in C1.
    int walks = 0, jumps = 0, shots = 0, swords = 0, greetings = 0, deaths = 0, warnings = 0, counters = 0;
    for (const cFlow& fl : hero.m_vecFlow) {
        ExpectTableCommands(fl.m_vecCmd);
        if (fl.m_nTrigger == 3) {
            ++deaths;
            ASSERT_EQ(fl.m_vecCmd.size(), 1u);
            EXPECT_EQ(fl.m_vecCmd[0].m_nKind, 35);
            continue;
        }
        if (!fl.m_vecCond.empty() && fl.m_vecCond[0].m_nKind == 4) {
            ++warnings;
            const cCond& half = fl.m_vecCond[0];
            EXPECT_EQ(half.m_nKind, 4);  // hp below 50 % of mhp
            EXPECT_EQ(half.m_nProp, 1);
            EXPECT_EQ(half.m_nOp, 5);
            EXPECT_EQ(half.m_bPercent, 1);
            EXPECT_EQ(half.m_nValue, 50);
            continue;
        }
        if (fl.m_vecCmd.size() > 1) continue;  // the presentation flows, below
        const cFlowCmd& c = fl.m_vecCmd[0];
        if (c.m_nKind == kCmdMessage) {
            ++greetings;
            EXPECT_TRUE(fl.m_vecKeyCond.empty());
            EXPECT_NE(c.m_strText.find("#C1"), std::string::npos);
            EXPECT_NE(c.m_strText.find("#S1"), std::string::npos);
            EXPECT_EQ(c.m_vecParam[9], 1);  // expanded
            continue;
        }
        if (c.m_nKind == 37) {
            ++counters;
            EXPECT_EQ(fl.m_nTrigger, 0);
            EXPECT_EQ(c.m_strText, "C1 = C1 + 1");
            EXPECT_EQ(c.m_nTime, 0);
            continue;
        }
        ASSERT_FALSE(fl.m_vecKeyCond.empty());
        for (const cKeyCond& k : fl.m_vecKeyCond) ASSERT_EQ(k.m_vecKey.size(), 19u);
        if (c.m_nKind == 2) {
            ++walks;
            EXPECT_NE(c.m_spMove->m_nSpeed, 0);
            EXPECT_TRUE(fl.m_vecKeyCond[0].m_vecKey[1] || fl.m_vecKeyCond[0].m_vecKey[2]);
        } else if (c.m_nKind == 10) {
            ++jumps;
            EXPECT_NE(c.m_vecParam[2], 0);
            EXPECT_EQ(fl.m_vecKeyCond.back().m_vecKey[11], 1);
        } else if (c.m_nKind == kCmdShot) {
            ++shots;
            ASSERT_TRUE(c.m_spShot);
            EXPECT_EQ(c.m_spShot->m_nEffect, 1);
            EXPECT_EQ(fl.m_vecKeyCond.back().m_vecKey[12], 1);
        } else if (c.m_nKind == 12) {
            ++swords;
            ASSERT_TRUE(c.m_spShot);
            EXPECT_EQ(c.m_spShot->m_nMove, 1);  // the demo's swing
            EXPECT_EQ(c.m_nTime, 2);            // its two frames
            EXPECT_EQ(fl.m_vecKeyCond.back().m_vecKey[13], 1);
        }
    }
    EXPECT_EQ(walks, 2);
    EXPECT_EQ(jumps, 2);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(swords, 1);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(greetings, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(counters, 1);
    // The hopper appears blinking (CharaEffect record 15, kind 6) and every
    // enemy bursts (record 1) when it dies; the circler is drawn at scale 2 and
    // the homer is invincible, highlighted and marked.
    EXPECT_EQ(hero.m_nAppearEffect, 0);
    EXPECT_EQ(Stage.m_vecCharaPal.at(2).m_nAppearEffect, 15);  // the hopper
    int giants = 0, marked = 0;
    for (const cCharaDef& c : Stage.m_vecCharaPlace) {
        if (&c == &hero) continue;
        EXPECT_EQ(c.m_nDeathEffect, 1) << c.m_strName;
        if (c.m_nGiant == 2) {
            ++giants;
            EXPECT_EQ(c.m_strName, "Circler");
        }
        if (c.m_nInvincible == 1) {
            ++marked;
            EXPECT_EQ(c.m_strName, "Homer");
            EXPECT_EQ(c.m_nInvincibleOpt, 3);
            EXPECT_EQ(c.m_nMarkShow, 1);
        }
    }
    EXPECT_EQ(giants, 1);
    EXPECT_EQ(marked, 1);
    // A row of spikes in a gap of the ground; invincibility after hits.
    EXPECT_EQ(deadly.size(), 2u);
    for (const auto& [x, y] : deadly) {
        EXPECT_EQ(y, Stage.m_nHeight - 1);
        EXPECT_EQ(solid.count({x, Stage.m_nHeight - 2}), 0u) << x;
    }
    EXPECT_GT(Stage.m_nHeroInvincible, 0);
    EXPECT_GT(Stage.m_nCharaInvincible, 0);

    // Enemies that move on their own, and the items: coins and a goal that clears the stage.
    int enemies = 0;
    for (const cCharaDef& c : Stage.m_vecCharaPlace) {
        if (c.IsHero()) continue;
        ++enemies;
        EXPECT_EQ(c.m_nOperator, kOperatorComputer);
        EXPECT_NE(c.m_nGroup, hero.m_nGroup);
        EXPECT_EQ(c.m_nBodyHitEffect, 1);
        ASSERT_FALSE(c.m_vecFlow.empty());
        for (const cFlow& fl : c.m_vecFlow) ExpectTableCommands(fl.m_vecCmd);
    }
    EXPECT_GE(enemies, 2);
    int coins = 0, goals = 0;
    for (const cItemDef& it : Stage.m_vecItemPlace) {
        ExpectTableCommands(it.m_vecCmd);
        if (it.m_strName == "Coin") ++coins;
        if (!it.m_vecCmd.empty() && it.m_vecCmd.back().m_nList == 1 && it.m_vecCmd.back().m_nKind == 2) ++goals;
    }
    EXPECT_GE(coins, 1);
    EXPECT_EQ(goals, 1);
    // The shooter fires an aimed shot and a wave each second; the summoner
    // drops walkers; an item raises power by a status operation.
    int shooters = 0, summoners = 0, powers = 0;
    for (const cCharaDef& c : Stage.m_vecCharaPlace) {
        const std::vector<cFlowCmd>& cmds = c.m_vecFlow.empty() ? std::vector<cFlowCmd>{} : c.m_vecFlow[0].m_vecCmd;
        if (c.m_strName == "Shooter") {
            ++shooters;
            ASSERT_EQ(cmds.size(), 3u);
            EXPECT_EQ(cmds[0].m_nKind, kCmdShot);
            EXPECT_EQ(cmds[0].m_spShot->m_nMove, 1);
            EXPECT_EQ(cmds[1].m_spShot->m_nMove, 8);
            EXPECT_EQ(cmds[2].m_nTime, 10);
        } else if (c.m_strName == "Summoner") {
            ++summoners;
            // S2 rolled, then bound into the summon's x offset (kind 14, index 6).
            ASSERT_EQ(cmds.size(), 4u);
            EXPECT_EQ(cmds[0].m_strText, "S2 = rand(1, 6) * 10");
            EXPECT_EQ(cmds[1].m_nKind, 38);
            EXPECT_EQ(cmds[1].m_vecParam, (std::vector<int32_t>{14, 6, 0, 1, 2}));
            EXPECT_EQ(cmds[2].m_nKind, 14);
            EXPECT_EQ(cmds[2].m_spShot->m_nSummonIdx, 1);
        }
    }
    for (const cItemDef& it : Stage.m_vecItemPlace)
        if (it.m_vecCmd.size() == 1 && it.m_vecCmd[0].m_nKind == 7 && it.m_vecCmd[0].m_vecParam[4] == 9) ++powers;
    EXPECT_EQ(shooters, 1);
    EXPECT_EQ(summoners, 1);
    EXPECT_EQ(powers, 1);
    EXPECT_EQ(env_->Closes(), 0);
}

TEST_F(MakeDemoTest, StageFlowsShowMessagesEffectsPicturesAndChangeTheMusic)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    const cCharaDef& hero = Stage.m_vecCharaPlace[static_cast<size_t>(Stage.FindHero())];
    // Kinds of the commands of every flow or list, in order.
    auto kinds = [](const std::vector<cFlowCmd>& cmds) {
        std::vector<int> k;
        for (const cFlowCmd& c : cmds) k.push_back(c.m_nKind);
        return k;
    };
    const cFlow* opening = nullptr;
    const cFlow* backdrop = nullptr;
    for (const cFlow& fl : hero.m_vecFlow) {
        if (kinds(fl.m_vecCmd) == std::vector<int>{19, 37, 19, 36}) opening = &fl;
        if (kinds(fl.m_vecCmd) == std::vector<int>{34, 1}) backdrop = &fl;
    }
    ASSERT_NE(opening, nullptr);
    // Once: while S2 is 0, which its code command changes.
    ASSERT_EQ(opening->m_vecCond.size(), 1u);
    EXPECT_EQ(opening->m_vecCond[0].m_nVarIdx, 2);
    EXPECT_EQ(opening->m_vecCmd[1].m_strText, "S2 = 1");
    const cFlowCmd& halt = opening->m_vecCmd[0];
    EXPECT_EQ(halt.m_vecParam[6], 0);  // waits for a button
    EXPECT_EQ(halt.m_vecParam[8], 1);  // halting
    const cFlowCmd& timed = opening->m_vecCmd[2];
    EXPECT_EQ(timed.m_vecParam[6], 2);
    EXPECT_NE(timed.m_strText.find("#S2"), std::string::npos);
    EXPECT_NE(opening->m_vecCmd[3].m_vecParam[0], Stage.m_nBgm);
    ASSERT_NE(backdrop, nullptr);
    // It toggles the far hills, shown at the start.
    EXPECT_EQ(backdrop->m_vecCmd[0].m_vecParam, (std::vector<int32_t>{2, 2}));
    ASSERT_GE(Stage.m_vecBackground.size(), 2u);
    EXPECT_EQ(Stage.m_vecBackground[1].m_bShow, 1);
    EXPECT_FALSE(Stage.m_vecBackground[1].m_strPicture.empty());

    // Enemies die with an effect, a shake, a red flash and a sound; the solid
    // platforms never die.
    for (const cCharaDef& c : Stage.m_vecCharaPlace) {
        if (c.IsHero() || c.m_strName == "Ferry" || c.m_strName == "Lift") continue;
        int deaths = 0;
        for (const cFlow& fl : c.m_vecFlow) {
            if (fl.m_nTrigger != 3) continue;
            ++deaths;
            EXPECT_EQ(kinds(fl.m_vecCmd), (std::vector<int>{29, 31, 33, 35}));
            EXPECT_EQ(fl.m_vecCmd[2].m_vecParam[0], 255);
        }
        EXPECT_EQ(deaths, 1) << c.m_strName;
    }
    // Item lists: the coin's character effect and its score bound to C1, the
    // bonus's picture, the goal's wait, the gem's points, the power item's
    // status operation.
    std::set<std::vector<int>> lists;
    for (const cItemDef& it : Stage.m_vecItemPlace) lists.insert(kinds(it.m_vecCmd));
    EXPECT_EQ(lists, (std::set<std::vector<int>>{{15, 23, 23, 7}, {17}, {3, 2}, {22}, {7}}));
    for (const cItemDef& it : Stage.m_vecItemPlace) {
        if (kinds(it.m_vecCmd) != std::vector<int>{15, 23, 23, 7}) continue;
        EXPECT_EQ(it.m_vecCmd[1].m_vecParam, (std::vector<int32_t>{22, 0, 0, 0, 1}));
        EXPECT_EQ(it.m_vecCmd[2].m_vecParam, (std::vector<int32_t>{22, 1, 1, 0, 1}));
    }
    for (const cItemDef& it : Stage.m_vecItemPlace)
        if (kinds(it.m_vecCmd) == std::vector<int>{3, 2}) { EXPECT_EQ(it.m_vecCmd[0].m_vecParam[0], 20); }
}

TEST_F(MakeDemoTest, WorldMapLeadsFromTheStartToTheStageAndPastTheGateOnceCleared)
{
    ASSERT_EQ(WorldMapData.LoadFile("data\\WorldMap.dat"), 1);
    EXPECT_EQ(nFileVersion, 786);
    ASSERT_EQ(WorldMapData.m_vecNode.Count(), 5);
    const cWorldNode& node = WorldMapData.m_vecNode.At(0);
    cSaveData fresh;
    fresh.Reset();
    const cWorldStageEntry* entry = node.ChooseEntry(fresh);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nKind, kWorldEntryStage);
    EXPECT_EQ(entry->m_bByChoice, 0);
    EXPECT_FALSE(entry->m_strTitle.empty());
    std::string latest;
    ASSERT_EQ(FindLatestNumbered(latest, entry->m_strFile, ExtTable[EXT_STAGE]), 1) << entry->m_strFile;
    EXPECT_EQ(latest, "data\\stg4\\demo.stg4_000");
    // The walker can step from the start onto the node, and no further until
    // the stage's cleared flag opens the gate.
    ASSERT_EQ(node.m_nY, WorldMapData.m_nStartY);
    const cWorldNode& gate = WorldMapData.m_vecNode.At(1);
    const cWorldNode& twoPart = WorldMapData.m_vecNode.At(2);
    ASSERT_TRUE(gate.m_nY == node.m_nY && twoPart.m_nY == node.m_nY);
    for (int32_t x = WorldMapData.m_nStartX; x < gate.m_nX; ++x)
        EXPECT_FALSE(WorldMapData.IsBlocked(x, node.m_nY, fresh)) << x;
    EXPECT_TRUE(WorldMapData.IsBlocked(gate.m_nX, gate.m_nY, fresh));
    cSaveData cleared = fresh;
    cleared.m_vClearFlags.At(entry->m_nClearFlag) = 1;
    for (int32_t x = WorldMapData.m_nStartX; x <= twoPart.m_nX; ++x)
        EXPECT_FALSE(WorldMapData.IsBlocked(x, node.m_nY, cleared)) << x;
    const cWorldStageEntry* second = twoPart.ChooseEntry(cleared);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nKind, kWorldEntryStage);
    EXPECT_EQ(second->m_bByChoice, 1);
    EXPECT_NE(second->m_nClearFlag, entry->m_nClearFlag);
    // Past it on the same road the arena and then the show, each with a
    // cleared flag of its own.
    const char* const later[] = {"data\\stg4\\arena.stg4", "data\\stg4\\show.stg4"};
    for (int32_t n = 3; n <= 4; ++n) {
        const cWorldNode& stage = WorldMapData.m_vecNode.At(n);
        EXPECT_EQ(stage.m_nY, node.m_nY);
        for (int32_t x = twoPart.m_nX; x <= stage.m_nX; ++x)
            EXPECT_FALSE(WorldMapData.IsBlocked(x, node.m_nY, cleared)) << x;
        const cWorldStageEntry* e = stage.ChooseEntry(cleared);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_nKind, kWorldEntryStage);
        EXPECT_EQ(e->m_nClearFlag, n);
        EXPECT_EQ(e->m_strFile, later[n - 3]);
    }
}

// The kinds table beside the generator is the one make-demo writes now.
TEST_F(MakeDemoTest, KindsTableBesideTheGeneratorIsCurrent)
{
    const std::string fresh = test::ReadFile(dir_ / "demo_kinds.md");
    ASSERT_FALSE(fresh.empty());
    EXPECT_NE(fresh.find("| 21 before the stage starts | `"), std::string::npos);
    EXPECT_TRUE(fresh == test::ReadFile(fs::path(RT_SOURCE_DIR) / "tools" / "make-demo" / "demo_kinds.md"))
        << "tools/make-demo/demo_kinds.md is out of date: run make-demo DIR and copy DIR/demo_kinds.md over it";
}

TEST_F(MakeDemoTest, FreeStageNamingTheDemoStageStartsItThroughTheLoader)
{
    std::string ini = test::ReadFile("System.ini");
    ASSERT_GE(ini.size(), 5u);
    ini.insert(ini.size() - 5, "FreeStage=data\\stg4\\demo.stg4\n");
    test::WriteFile("System.ini", ini);
    std::string cmd = "cd '" + dir_.string() + "' && RT_TEST_ERRLOG=1 '" RT_RUNTIME_PATH
                      "' --headless --fast --frames 300 >/dev/null 2>&1";
    EXPECT_EQ(RunShell(cmd), 0);
    std::string log = test::ReadFile(dir_ / "Report_Game.txt");
    EXPECT_EQ(log.rfind("App : ver 786", 0), 0u) << log;
    EXPECT_NE(log.find("Stage : data\\stg4\\demo.stg4_000 (Demo Stage)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Box ["), std::string::npos) << log;
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_EQ(log.find("err L["), std::string::npos) << log;
    std::string trace = test::ReadFile(dir_ / "EC_Game.txt");
    EXPECT_NE(trace.find("[StartFromFile] data\\stg4\\demo.stg4_000"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[EnterFreePlay]"), std::string::npos) << trace;
    EXPECT_NE(trace.find("thGame.Exit()"), std::string::npos) << trace;
}

TEST_F(MakeDemoTest, RuntimeStartsOnTheDemoRunsItsFramesAndEndsCleanly)
{
    // The shell's test switch turns the error log on: it traces every step.
    std::string cmd = "cd '" + dir_.string() + "' && RT_TEST_ERRLOG=1 '" RT_RUNTIME_PATH
                      "' --headless --fast --frames 300 >/dev/null 2>&1";
    EXPECT_EQ(RunShell(cmd), 0);
    std::string log = test::ReadFile(dir_ / "Report_Game.txt");
    EXPECT_EQ(log.rfind("App : ver 786", 0), 0u) << log;
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_EQ(log.find("err L["), std::string::npos) << log;
    EXPECT_EQ(log.find("Box ["), std::string::npos) << log;  // no failure was shown
    std::string trace = test::ReadFile(dir_ / "EC_Game.txt");
    // Past the world map and the common palette, then the game thread ran and
    // was ended by the close.
    EXPECT_NE(trace.find("DDInit"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\n4\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("thGame.Exit()"), std::string::npos) << trace;
    // Start-up reached the game loop: the player's folders exist.
    EXPECT_TRUE(fs::is_directory(dir_ / "user_data" / "rpl4"));
}

TEST_F(MakeDemoTest, TitleStartsFreePlayThroughTheChooserAndQuits)
{
    struct Case {
        const char* name;
        const char* keys;  // after the title's fade-in
        const char* answer;
        const char* inLog;  // null: the run ends by the quit item, before its frame count
        int frames;         // the quit case leaves room for the close to arrive under load
    };
    const Case cases[] = {
        {"free play", "20 Down down\n22 Down up\n24 Down down\n26 Down up\n28 Down down\n30 Down up\n34 Z down\n36 Z up\n",
         "--answer '\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d=demo.stg4_000'",
         "Stage : .\\data\\stg4\\demo.stg4_000 (Demo Stage)", 200},
        {"quit", "20 Up down\n22 Up up\n30 Z down\n32 Z up\n", "", nullptr, 5000},
    };
    for (const Case& c : cases) {
        test::WriteFile(dir_ / "keys.txt", c.keys);
        std::string cmd = "cd '" + dir_.string() + "' && '" RT_RUNTIME_PATH
                          "' --headless --fast --frames " + std::to_string(c.frames) + " --input keys.txt " + c.answer +
                          " >/dev/null 2>&1";
        EXPECT_EQ(RunShell(cmd), 0) << c.name;
        const std::string log = test::ReadFile(dir_ / "Report_Game.txt");
        EXPECT_EQ(log.find("Box ["), std::string::npos) << c.name << log;
        EXPECT_EQ(log.find("err V["), std::string::npos) << c.name << log;
        if (c.inLog) { EXPECT_NE(log.find(c.inLog), std::string::npos) << c.name << log; }
        else EXPECT_EQ(log.find("Frames : "), std::string::npos) << c.name << log;
    }
}

}  // namespace
