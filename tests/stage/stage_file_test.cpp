/*
 * Turns stages into bytes and reads them back, to pin down the stage file layout at the current
 * version and at older ones. Tests get their bytes from StageFile, StageFileAt or LayOut, which
 * writes the rows by hand so that a test can store what the normal writer would not.
 * ReadStageBytes then fills a stage that often holds values already, because the reader replaces
 * lists but leaves alone those settings that an older file does not store and no upgrade sets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "stage_test_support.h"

namespace {

using stagetest::ReadStageBytes;
using stagetest::RichStage;
using stagetest::StageFile;
using stagetest::StageFileAt;
using stagetest::StageTest;

TEST_F(StageTest, OwnStagesRoundTripByteForByte)
{
    cStage s = RichStage();
    std::string first = StageFile(s);
    cStage r;
    // Starts at 1 so that the zero expected below must have been set by the reader.
    size_t left = 1;
    ASSERT_TRUE(ReadStageBytes(r, first, deftest::Ctx(), &left));
    EXPECT_EQ(left, 0u);
    // Writing the stage just read must give the same bytes, so a value lost or changed on the way
    // in shows up without a check of its own.
    EXPECT_EQ(StageFile(r), first);

    uint32_t trailer;
    // The last four bytes are copied out because their offset need not be aligned for a uint32_t.
    std::memcpy(&trailer, first.data() + first.size() - 4, 4);
    EXPECT_EQ(trailer, 123456789u);
    ASSERT_EQ(r.m_vecCharaPlace.size(), 2u);
    EXPECT_EQ(r.m_vecCharaPlace[1].m_nMhp, 30);
    EXPECT_EQ(r.m_vecCharaPlace[1].m_vecFlow.size(), 1u);
    EXPECT_EQ(r.m_vecItemPlace[0].m_vecCmd.size(), 1u);
    EXPECT_EQ(r.m_vecBlockPlace[3].m_strName, "brick");
    EXPECT_EQ(r.m_vecBackground[1].m_strPicture, "bmp\\sky.bmp");
    EXPECT_EQ(r.m_nSubSteps, 2);
}

// The file laid out row by row without the stage's validation, so palettes
// may hold fewer than 2 entries and placements any leading word.
std::string LayOut(cStage& s, uint32_t placeWord = 0)
{
    cDefContext ctx = deftest::Ctx();
    auto n = [](size_t k) { return static_cast<uint32_t>(k); };
    // The context carries the palette sizes to each e.Write below, so they are taken from the
    // lists as they stand, even when a list is empty.
    ctx.stage = {n(s.m_vecBlockPal.size()), n(s.m_vecCharaPal.size()), n(s.m_vecItemPal.size())};
    auto f = cRecordFile::ForWriting("s", "");
    f->WriteValue(nCurVersion);
    // The qualified call runs the base record's Write, which puts out the settings alone.
    // Everything after it must follow in the reader's order, since the rows carry no names.
    s.cRecord::Write(*f);
    WritePodVector(*f, s.m_vecResultKinds);
    for (auto& r : s.m_rule) r.Write(*f);
    auto list = [&](auto& v, bool bPlace) {
        f->WriteValue(n(v.size()));
        for (auto& e : v) {
            // A placement has a four-byte word in front of its record and a palette entry has
            // none; mixing the two up would shift the rest of the file.
            if (bPlace) f->WriteValue(placeWord);
            e.Write(*f, ctx);
        }
    };
    list(s.m_vecBlockPal, false);
    list(s.m_vecCharaPal, false);
    list(s.m_vecItemPal, false);
    list(s.m_vecBlockPlace, true);
    list(s.m_vecCharaPlace, true);
    list(s.m_vecItemPlace, true);
    WriteRecordVector(*f, s.m_vecBackground);
    WriteRecordVector(*f, s.m_vecVarName);
    f->WriteValue(kStageTrailer);
    return f->Bytes();
}

TEST_F(StageTest, OurLayoutIsTheWritersLayout)
{
    cStage s = RichStage();
    // Validating first pads the palettes and sets the derived values, so both writers start from
    // the same state. The other tests can rely on LayOut only as long as this comparison holds.
    s.Validate(deftest::Ctx());
    EXPECT_EQ(LayOut(s), StageFile(s));
}

TEST_F(StageTest, PalettesArePaddedAndEntryZeroIsAlwaysTheDefault)
{
    cStage s = RichStage();
    // Entry 0 of each palette gets values that differ from the defaults. LayOut stores them, yet
    // the reader must put the default back: chip 0, 10 for m_nMhp, carried item 0 and an empty
    // name.
    s.m_vecBlockPal[0].m_nChip = 9;
    s.m_vecCharaPal[0].m_nMhp = 5;
    s.m_vecCharaPal[0].m_nCarryItem = 3;
    s.m_vecItemPal[0].m_strName = "not default";
    cStage r;
    ASSERT_TRUE(ReadStageBytes(r, LayOut(s)));
    EXPECT_EQ(r.m_vecBlockPal[0].m_nChip, 0);
    EXPECT_EQ(r.m_vecCharaPal[0].m_nMhp, 10);
    EXPECT_EQ(r.m_vecCharaPal[0].m_nCarryItem, 0);
    EXPECT_EQ(r.m_vecItemPal[0].m_strName, "");

    cStage small;
    // The file now holds 0 block, 1 character and 0 item entries, and each list must come back
    // with 2.
    small.m_vecBlockPal.clear();
    small.m_vecItemPal.clear();
    small.m_vecCharaPal[0].m_nMhp = 5;
    // Seven old entries in the target show that the palette is replaced: 2 must remain, not 7.
    r.m_vecBlockPal.resize(7);
    ASSERT_TRUE(ReadStageBytes(r, LayOut(small)));
    EXPECT_EQ(r.m_vecBlockPal.size(), 2u);
    EXPECT_EQ(r.m_vecCharaPal.size(), 2u);
    EXPECT_EQ(r.m_vecItemPal.size(), 2u);
    EXPECT_EQ(r.m_vecCharaPal[0].m_nMhp, 10);
}

TEST_F(StageTest, PlacementLeadingWordIsIgnoredAndPlacementsMayBeNone)
{
    cStage s = RichStage();
    s.Validate(deftest::Ctx());
    cStage r;
    ASSERT_TRUE(ReadStageBytes(r, LayOut(s, 0xDEADBEEF)));
    EXPECT_EQ(StageFile(r), StageFile(s));
    // The target still holds the placements of the read above, so empty lists afterwards prove
    // that a count of 0 clears them.
    s.m_vecBlockPlace.clear();
    s.m_vecItemPlace.clear();
    ASSERT_TRUE(ReadStageBytes(r, LayOut(s)));
    EXPECT_TRUE(r.m_vecBlockPlace.empty());
    EXPECT_TRUE(r.m_vecItemPlace.empty());
}

TEST_F(StageTest, UpgradesFromOlderVersions)
{
    cStage s;
    s.m_nWidth = 40;
    s.m_nHeight = 15;
    s.m_anHeroGeom[4] = 20;
    s.m_anHeroGeom[5] = 28;
    s.m_anCharaGeom[4] = 14;
    s.m_anCharaGeom[5] = 26;
    s.m_vecResultKinds = {1, 1, 1};
    s.m_vecVarName.resize(4);
    cStage r;
    // Version 150 lies below several upgrade thresholds at once, so one read runs many upgrades
    // together.
    ASSERT_TRUE(ReadStageBytes(r, StageFileAt(s, 150)));
    // Elements 6 and 7 are filled from 4 and 5 of the same array: 20 and 28 for the hero, 14 and
    // 26 for the characters.
    EXPECT_EQ(r.m_anHeroGeom[6], 20);
    EXPECT_EQ(r.m_anHeroGeom[7], 28);
    EXPECT_EQ(r.m_anCharaGeom[6], 14);
    EXPECT_EQ(r.m_anCharaGeom[7], 26);
    EXPECT_EQ(r.m_abHeroAlign[2], 0);
    EXPECT_EQ(r.m_abCharaAlign[3], 0);
    // Three kinds go in and five come out, the two added ones being 0 and not the 1 that a new
    // stage has.
    EXPECT_EQ(r.m_vecResultKinds, (std::vector<int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(r.m_nBgmOption, 1);
    EXPECT_EQ(r.m_bStatusBar, 1);
    EXPECT_EQ((std::vector<int32_t>(r.m_anHeroGeom, r.m_anHeroGeom + 4)), (std::vector<int32_t>{16, 24, 16, 16}));
    EXPECT_EQ(r.m_abHeroAlign[0], 1);
    EXPECT_EQ(r.m_abHeroAlign[1], 0);
    // Both stages start with 24 in this element, so the 30 can only come from the upgrade.
    EXPECT_EQ(r.m_anCharaGeom[1], 30);
    EXPECT_EQ(r.m_anCharaGeom[3], 30);
    EXPECT_EQ(r.m_abCharaAlign[1], 1);
    EXPECT_EQ(r.m_anBoxColour[0], 5);
    EXPECT_EQ(r.m_bStartCaption, 0);
    EXPECT_EQ(r.m_vecVarName.size(), 1000u);
}

TEST_F(StageTest, EachUpgradeAppliesBelowItsThresholdOnly)
{
    // The threshold is the first version that is left alone. With 155, a file of version 154 is
    // upgraded and one of version 155 keeps its value.
    struct Case {
        int32_t threshold;
        bool (*upgraded)(const cStage&);
    } cases[] = {
        {155, [](const cStage& s) { return s.m_abHeroAlign[2] == 0; }},
        {166, [](const cStage& s) { return s.m_nBgmOption == 1; }},
        {181, [](const cStage& s) { return s.m_vecResultKinds[4] == 0; }},
        {183, [](const cStage& s) { return s.m_bStatusBar == 1; }},
        {184, [](const cStage& s) { return s.m_bQuickClear == 0; }},
        {199, [](const cStage& s) { return s.m_bKeepBgm == 0; }},
        {200, [](const cStage& s) { return s.m_anBoxColour[0] == 5; }},
        {225, [](const cStage& s) { return s.m_bStartCaption == 0; }},
        {754, [](const cStage& s) { return s.m_vecVarName.size() == 1000; }},
    };
    for (const Case& k : cases) {
        // Values that every upgrade changes, stored at both versions.
        cStage s;
        s.m_abHeroAlign[2] = 1;
        s.m_nBgmOption = 2;
        s.m_bStatusBar = 0;
        s.m_bQuickClear = 1;
        s.m_bKeepBgm = 1;
        s.m_anBoxColour[0] = 2;
        s.m_bStartCaption = 1;
        // Three names become 1000 below version 754 and stay three from there on. The result kinds
        // need no line here, because a new stage already has five ones.
        s.m_vecVarName.resize(3);
        cStage below, at;
        // A stage read before keeps values the older file lacks: start each
        // reader from the same stage.
        below = s;
        at = s;
        // Target and file both come from s, where m_abHeroAlign[2] is 1, so a 0 after reading
        // version 154 is the work of the upgrade.
        ASSERT_TRUE(ReadStageBytes(below, StageFileAt(s, k.threshold - 1)));
        ASSERT_TRUE(ReadStageBytes(at, StageFileAt(s, k.threshold)));
        EXPECT_TRUE(k.upgraded(below)) << k.threshold - 1;
        EXPECT_FALSE(k.upgraded(at)) << k.threshold;
    }
}

TEST_F(StageTest, TrailerIsPartOfFilesFrom173On)
{
    cStage s = stagetest::WithoutFlows(stagetest::RichStage());
    cStage r;
    size_t left = 9;
    ASSERT_TRUE(ReadStageBytes(r, StageFileAt(s, 172), deftest::Ctx(), &left));
    EXPECT_EQ(left, 0u);
    // Version 173 is the first with the trailer; the 172 file above has to end exactly after its
    // last list.
    std::string v173 = StageFileAt(s, 173);
    ASSERT_TRUE(ReadStageBytes(r, v173, deftest::Ctx(), &left));
    EXPECT_EQ(left, 0u);
    // Without its trailer a 173 file ends early.
    EXPECT_FALSE(ReadStageBytes(r, v173.substr(0, v173.size() - 4)));
}

TEST_F(StageTest, FieldsAnOlderFileLacksKeepThePreviousStagesValues)
{
    cStage first = stagetest::RichStage();
    // The three flags set here are the ones a rule of version 120 does not store: it has 5 fields
    // instead of 8.
    for (auto& r : first.m_rule) r.m_bRight = r.m_bTop = r.m_bBottom = 1;
    first.m_rule[0].m_bLeft = 0;
    cStage old;
    old.m_nWidth = 33;
    for (auto& r : old.m_rule) r.m_bLeft = 1, r.m_bRight = r.m_bTop = r.m_bBottom = 0;
    old.m_vecBackground[0].m_dScrollX = 0.75;

    cStage stage;
    ASSERT_TRUE(ReadStageBytes(stage, StageFile(first)));
    // The same stage object must take both reads, since the first one supplies the values that the
    // second file lacks.
    ASSERT_TRUE(ReadStageBytes(stage, StageFileAt(old, 120)));
    EXPECT_EQ(stage.m_nWidth, 33);
    EXPECT_EQ(stage.m_rule[0].m_bLeft, 1) << "stored by version 120";
    EXPECT_EQ(stage.m_rule[0].m_bRight, 1) << "not stored by version 120: the previous stage's";
    EXPECT_EQ(stage.m_rule[4].m_bBottom, 1);
    // Lists are replaced; layer fields an old file lacks take the default layer's values.
    EXPECT_EQ(stage.m_vecCharaPlace.size(), 0u);
    ASSERT_EQ(stage.m_vecBackground.size(), 1u);
    EXPECT_DOUBLE_EQ(stage.m_vecBackground[0].m_dScrollX, 0.75);
    ASSERT_TRUE(ReadStageBytes(stage, StageFileAt(old, 60)));
    // A layer is built anew for each read, so the 0.75 of the read before does not survive as a
    // setting would; the default 0.1 appears.
    EXPECT_DOUBLE_EQ(stage.m_vecBackground[0].m_dScrollX, 0.1);
    EXPECT_EQ(stage.m_vecBackground[0].m_bShow, 1);
}

TEST_F(StageTest, ReplayTakesSettingsFromTheStartAndDefinitionsFromPlay)
{
    cStage play = RichStage();
    cStage start = RichStage();
    start.m_nWidth = 80;
    start.m_vecBackground.resize(1);
    start.m_vecResultKinds = {0, 0, 0, 0, 1};
    play.m_nWidth = 10;
    play.m_vecItemPlace.clear();
    start.m_vecItemPlace.resize(4);
    auto f = cRecordFile::ForWriting("replay", "");
    // WriteForReplay puts out only what follows the version, so the version has to be written
    // before it.
    f->WriteValue(nCurVersion);
    play.WriteForReplay(*f, start, deftest::Ctx());
    cStage r;
    ASSERT_TRUE(ReadStageBytes(r, f->Bytes()));
    EXPECT_EQ(r.m_nWidth, 80);
    EXPECT_EQ(r.m_vecBackground.size(), 1u);
    EXPECT_EQ(r.m_vecResultKinds, start.m_vecResultKinds);
    // Start has four item placements and play has none, so an empty list shows that placements
    // come from play, while the width of 80 comes from start.
    EXPECT_TRUE(r.m_vecItemPlace.empty());
    EXPECT_EQ(r.m_vecCharaPlace.size(), 2u);
}

}  // namespace

namespace {

TEST_F(StageTest, ACancelledReadStopsBetweenElements)
{
    cStage s = RichStage();
    std::string bytes = StageFile(s);
    std::atomic<bool> cancel{true};
    cDefContext ctx = deftest::Ctx();
    // The context holds a pointer, so clearing the flag later is enough for the second read to run
    // through with the same context.
    ctx.pCancel = &cancel;
    cStage r;
    EXPECT_FALSE(ReadStageBytes(r, bytes, ctx));
    EXPECT_TRUE(r.m_vecCharaPlace.empty());
    cancel = false;
    EXPECT_TRUE(ReadStageBytes(r, bytes, ctx));
}

}  // namespace
