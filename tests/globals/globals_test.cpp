// The global block before start-up, and the fixed picture table's shared links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "base/record.h"
#include "globals.h"
#include "platform/text.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

// The links the table must have: shared entry -> the entry it uses.
std::map<int32_t, int32_t> ExpectedLinks()
{
    // These four links follow no pattern and are spelled out; the two loops add 9 and 18 more,
    // which gives the 31 that the tests below expect.
    std::map<int32_t, int32_t> links = {{3, 2}, {41, 40}, {44, 43}, {68, 67}};
    // Odd entries from 5 to 21 use the even entry just before them, so 5 uses 4 and 21 uses 20.
    for (int32_t e = 5; e <= 21; e += 2) links[e] = e - 1;
    // Integer division makes pairs: 22 and 23 both give 4, 24 and 25 give 6, and 38 and 39 give
    // 20. Each even source from 4 to 20 thus serves three entries; 4, for example, serves 5, 22
    // and 23.
    for (int32_t e = 22; e <= 39; ++e) links[e] = 4 + 2 * ((e - 22) / 2);
    return links;
}

TEST(SharedSurfaces, EverySharedEntryUsesAnUnsharedOneExactlyAsListed)
{
    const std::map<int32_t, int32_t> expected = ExpectedLinks();
    // Guards the helper itself: if keys from the list and the loops overlapped, one would
    // overwrite the other and the map would hold fewer than 31.
    ASSERT_EQ(expected.size(), 31u);
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        auto it = expected.find(i);
        SCOPED_TRACE(i);
        // Compared for linked and unlinked rows alike, so a row marked shared but missing from the
        // list fails just as a listed row without the mark does.
        EXPECT_EQ(row.bShared != 0, it != expected.end());
        EXPECT_EQ(SharedSurfaceSource(i), it == expected.end() ? -1 : it->second);
        if (it != expected.end()) {
            // The source must itself be unshared, which keeps links one step long, and must name
            // the same picture file as the entry that borrows it.
            const cSysPictureRow& source = SysPictureRows()[it->second];
            EXPECT_EQ(source.bShared, 0);
            EXPECT_STREQ(source.szFile, row.szFile);
        }
    }
    // An index just outside either end gives -1, the same answer as an unshared entry, so the
    // result alone does not tell a caller which of the two it was.
    EXPECT_EQ(SharedSurfaceSource(-1), -1);
    EXPECT_EQ(SharedSurfaceSource(kSysPictureCount), -1);
}

TEST(SharedSurfaces, LinkingPointsTheDefinitionsAndSurfacesAtTheirSources)
{
    LinkSharedSurfaces();
    const std::map<int32_t, int32_t> expected = ExpectedLinks();
    int32_t linked = 0;
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        auto it = expected.find(i);
        // An entry's definition and its surface must point at the same element of SysBitmapSDs, or
        // both stay null without a link. Entry 41, for example, needs &SysBitmapSDs[40] in both.
        DDSURFACEDATA* want = it == expected.end() ? nullptr : &SysBitmapSDs[it->second];
        EXPECT_EQ(BitmapFileTable[i].lpShareSD, want) << i;
        EXPECT_EQ(SysBitmapSDs[i].lpShareSD, want) << i;
        if (want) {
            ++linked;
            EXPECT_EQ(want->lpShareSD, nullptr) << "a source is itself shared: " << i;
        }
    }
    EXPECT_EQ(linked, 31);
    // Undoes what LinkSharedSurfaces wrote to the global tables. If the tests share one process,
    // ObjectsHoldTheirInitialState comes later and expects each lpShareSD in SysBitmapSDs to be
    // null.
    for (int32_t i = 0; i < kSysPictureCount; ++i) BitmapFileTable[i].lpShareSD = SysBitmapSDs[i].lpShareSD = nullptr;
}

TEST(FixedPictures, TableRowsAsTheProgramLoadsThem)
{
    // The columns are positional, so their order matters: entry 7 reads as transmit 1, both memory
    // types 0, optional 1, mirror width 32 and a size of 0 x 0.
    struct cCase {
        int32_t entry;
        const char* file;
        int32_t transmit, ddMem, d3dMem, optional, mirrorW, w, h;
    };
    const cCase cases[] = {
        {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0},  {1, "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0},
        {5, "bmp\\Character1.bmp", 1, 0, 0, 0, 32, 0, 0},   {7, "bmp\\Character2.bmp", 1, 0, 0, 1, 32, 0, 0},
        {21, "bmp\\Shot.bmp", 1, 0, 0, 0, 16, 0, 0},        {37, "bmp\\Character8.bmp", 1, 1, 0, 1, 32, 0, 0},
        {45, "bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0},       {48, "bmp\\GameMode.bmp", 1, 0, 0, 1, 0, 0, 0},
        {54, "bmp\\WorldBack.bmp", 0, 1, 0, 1, 0, 0, 0},    {63, "E", 1, 1, 0, 0, 0, 256, 960},
        {66, "E", 0, 1, 0, 0, 0, 640, 480},                 {69, "E", 1, 0, 2, 0, 0, 1024, 1024},
        {70, "E", 1, 1, 1, 0, 0, 1024, 1024},
    };
    for (const cCase& c : cases) {
        const cPictureDef& d = BitmapFileTable[c.entry];
        SCOPED_TRACE(c.entry);
        EXPECT_STREQ(d.szFile, c.file);
        EXPECT_EQ(d.bTransmit, c.transmit);
        EXPECT_EQ(d.nDDMemType, c.ddMem);
        EXPECT_EQ(d.nD3DMemType, c.d3dMem);
        EXPECT_EQ(d.bOptional, c.optional);
        EXPECT_EQ(d.nMirrorW, c.mirrorW);
        EXPECT_EQ(d.nWidth, c.w);
        EXPECT_EQ(d.nHeight, c.h);
        // These two fields are zero in each sampled row and so have no column; sampling a row with
        // another value would mean adding one.
        EXPECT_EQ(d.bPalMap, 0);
        EXPECT_EQ(d.nMirrorH, 0);
    }
    // The two ends of a numbered run: number 1 at entry 55 and number 8 at entry 62, which leaves
    // exactly six entries for the numbers between.
    EXPECT_STREQ(BitmapFileTable[55].szFile, SJ("背景その1.bmp"));
    EXPECT_STREQ(BitmapFileTable[62].szFile, SJ("背景その8.bmp"));
}

TEST(FixedFonts, ThreeSizesOnTheWindowPictureAndThePaletteColours)
{
    // Parallel arrays, one element per font. The loop indexes them up to kSysFontCount, so they
    // have to grow together with that count.
    const int32_t heights[] = {9, 16, 30}, pitches[] = {10, 16, 32}, caches[] = {2, 2, 0};
    for (int32_t i = 0; i < kSysFontCount; ++i) {
        const cSysFontRow& f = SysFontRows()[i];
        EXPECT_STREQ(f.szFace, SJ("ＭＳ ゴシック"));
        EXPECT_EQ(f.nHeight, heights[i]);
        EXPECT_EQ(f.nPitch, pitches[i]);
        // Line height equals pitch in each row, so one array serves both: the font of height 9 has
        // 10 for each.
        EXPECT_EQ(f.nLineHeight, pitches[i]);
        EXPECT_EQ(f.nCacheKind, caches[i]);
        EXPECT_EQ(f.nColor, 241);
        EXPECT_EQ(f.nFrameColor, 240);
        // Entry 45 is bmp\Window.bmp in the picture table test above, so moving that picture means
        // changing the font rows as well.
        EXPECT_EQ(f.nWindowPicture, 45);
        EXPECT_EQ(f.nBitmapFontPicture, 50);
        EXPECT_EQ(FontSDDefs[i].szFile[0], '\0');
        EXPECT_EQ(FontSDDefs[i].bTransmit, 1);
        EXPECT_EQ(FontSDDefs[i].nWidth, 0);
    }
}

// Each test runs in its own process under ctest, so this sees the block as
// the entry point finds it.
TEST(GlobalsBeforeStartup, ObjectsHoldTheirInitialState)
{
    EXPECT_EQ(nCurVersion, 0);
    EXPECT_EQ(MainWnd.m_hWnd, nullptr);
    for (cThread* t : {&thGame, &thPause, &thRanking, &thLoadStage}) EXPECT_FALSE(t->IsHeld());
    EXPECT_TRUE(CharaSDs.empty() && SwordSDs.empty() && EffectSDs.empty() && ScreenSDs.empty());
    EXPECT_TRUE(PictureSDs.empty() && Off_Msg.empty() && PictureSDInfo.empty() && Off_MsgInfo.empty());
    // The links between surfaces are not part of the initial data; they appear once
    // LinkSharedSurfaces has run.
    for (const DDSURFACEDATA& sd : SysBitmapSDs) {
        EXPECT_EQ(sd.lpDT, nullptr);
        EXPECT_EQ(sd.lpDDS, nullptr);
        EXPECT_EQ(sd.lpShareSD, nullptr);
    }
    // System.dat defaults.
    EXPECT_EQ(SysData.m_strTitle, "");
    EXPECT_EQ(SysData.m_nFontName, 60);
    EXPECT_EQ(SysData.m_vSysSounds.Count(), 17);
    // ASSERT rather than EXPECT, because the next lines read element 0 and the test should stop
    // first if the count is wrong.
    ASSERT_EQ(SysData.m_vIniSettings.Count(), 10);
    EXPECT_EQ(SysData.m_vIniSettings.At(0).m_strKey, "Direct3D");
    EXPECT_EQ(SysData.m_vIniSettings.At(0).m_nDefault, 2);
    EXPECT_EQ(SysData.m_nColorModeDD, 2);
    EXPECT_EQ(SysData.m_nCompat214, 0);
    // Database defaults; nothing derived from them yet.
    EXPECT_EQ(Database.m_vecAnime.Count(), 2);
    EXPECT_EQ(Database.m_vecAnime.At(0).m_strName, SJ("なし"));
    EXPECT_EQ(Database.m_vecSound.Count(), 2);
    EXPECT_TRUE(AnimePatterns.empty() && EffectPatterns.empty());
    EXPECT_TRUE(CharaEffectRt0.empty() && CharaEffectRt1.empty() && ScrEffectRt0.empty() && ScrEffectRt1.empty());
    EXPECT_TRUE(Database.m_vecCharaEffectWork.empty());
    // Option defaults.
    EXPECT_EQ(OptionData.m_bBgm, 1);
    EXPECT_EQ(OptionData.m_nSeVolume, 7);
    EXPECT_EQ(OptionData.m_nColorSet, 0);
    EXPECT_EQ(OptionData.m_strRankName, "aaa");
    // No stage picked: five empty ranking tables.
    ASSERT_EQ(RankSet.m_vTables.Count(), 5);
    // An empty table does not have length zero: each one already holds its 20 entries, 100 over
    // the five tables.
    for (const cRankTable& t : RankSet.m_vTables) EXPECT_EQ(t.m_vEntries.Count(), 20);
}

TEST(GlobalsBeforeStartup, FontsStageMapAndTheProgressAreNew)
{
    // The font table as its rows give it; nothing created yet.
    EXPECT_TRUE(FontList.empty());
    for (int32_t i = 0; i < kSysFontCount; ++i) {
        const cSysFontRow& row = SysFontRows()[i];
        const cFontDef& d = FontDefTable[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(d.szFace, row.szFace);
        EXPECT_EQ(d.nHeight, row.nHeight);
        EXPECT_EQ(d.nPitch, row.nPitch);
        EXPECT_EQ(d.nLineHeight, row.nLineHeight);
        // The literals repeat what the FixedFonts test expects of the rows, under other field
        // names: nColorNum matches nColor, and nWindowSD matches nWindowPicture. Changing a row's
        // value therefore means changing both tests.
        EXPECT_EQ(d.nColorNum, 241);
        EXPECT_EQ(d.nWindowSD, 45);
        EXPECT_EQ(d.nFrameWidth, 1);
        EXPECT_EQ(d.nFrameColorNum, 240);
        EXPECT_EQ(d.nBitmapFontSD, 50);
        EXPECT_EQ(d.nCache, row.nCacheKind);
        // The definitions are filled in at this point, but the font handles and surfaces are still
        // null, so nothing may rely on them yet.
        EXPECT_EQ(Fonts[i].hFont, nullptr);
        EXPECT_EQ(Fonts[i].lpFont, nullptr);
        EXPECT_EQ(FontSDs[i].lpDT, nullptr);
        EXPECT_EQ(FontSDs[i].lpDDS, nullptr);
    }
    // A new common palette and two new stages: one neutral entry in each
    // palette, nothing placed.
    EXPECT_EQ(CommonPalette.m_vecBlock.size(), 1u);
    EXPECT_EQ(CommonPalette.m_vecChara.size(), 1u);
    EXPECT_EQ(CommonPalette.m_vecItem.size(), 1u);
    for (const cStage* st : {&Stage, &StageLoaded}) {
        EXPECT_EQ(st->m_vecBlockPal.size(), 1u);
        EXPECT_EQ(st->m_vecCharaPal.size(), 1u);
        EXPECT_TRUE(st->m_vecBlockPlace.empty() && st->m_vecCharaPlace.empty() && st->m_vecItemPlace.empty());
        EXPECT_EQ(st->m_nTimeLimit, 200);
        EXPECT_EQ(st->m_nFrameRate, 60);
        EXPECT_EQ(st->m_bLoaded, 0);
        EXPECT_FALSE(st->HasHero());
    }
    // The default world map.
    EXPECT_EQ(WorldMapData.m_nStartX, 9);
    EXPECT_EQ(WorldMapData.m_nStartY, 7);
    EXPECT_EQ(WorldMapData.m_vecTileKind.Count(), 10);
    EXPECT_STREQ(WorldMapData.m_strName.c_str(), SJ("ワールド"));
    // The three progress records reset: 1001 common variables, clear flag 0 set.
    for (const cSaveData* s : {&SaveData, &SaveDataAtStart, &SaveDataPrev}) {
        // One comparison covers both length and contents: kCommonVarCount values, each of them
        // zero.
        EXPECT_EQ(s->m_vCommonVar, cVecChk<int32_t>(kCommonVarCount, 0));
        ASSERT_EQ(s->m_vClearFlags.Count(), kClearFlagCount);
        EXPECT_EQ(s->m_vClearFlags.At(0), 1);
        // With the size and flag 0 already checked, finding kClearFlagCount - 1 zeros leaves no
        // room for a second flag that is set.
        EXPECT_EQ(std::count(s->m_vClearFlags.begin(), s->m_vClearFlags.end(), 0), kClearFlagCount - 1);
        EXPECT_EQ(s->m_vCarry.size(), 1u);
        EXPECT_EQ(s->m_nLastSlot, -1);
    }
    // 99 unused story slots.
    ASSERT_EQ(SaveSlots.Count(), 99);
    for (const cSaveSlotInfo& slot : SaveSlots) {
        EXPECT_EQ(slot.m_bUsed, 0);
        EXPECT_EQ(slot.m_bDamaged, 0);
    }
}

// Moving a member changes which objects already exist when it is constructed and, in reverse,
// which still exist when it is destroyed. A move past a listed neighbour fails here until the list
// is changed to match.
TEST(GlobalsBeforeStartup, NamesAreTheBlocksMembersInConstructionOrder)
{
    // Members are laid out, and so constructed, in declaration order.
    const void* order[] = {&MainWnd,        &thGame,       &thPause,         &thRanking,      &thLoadStage,
                           &CharaSDs,       &Off_MsgInfo,  &SysBitmapSDs,    &FontList,       &Fonts,
                           &FontSDs,        &BitmapFileTable, &FontDefTable, &FontSDDefs,     &CommonPalette,
                           &SysData,        &Database,     &AnimePatterns,   &EffectPatterns, &CharaEffectRt0,
                           &ScrEffectRt0,   &CharaEffectRt1, &ScrEffectRt1,  &ReplayRec,      &ReplayRecPrev,  &Stage,          &StageLoaded,
                           &WorldMapData,   &SaveData,     &SaveDataAtStart, &SaveDataPrev,   &OptionData,
                           &SaveSlots,      &MenuCursor,  &RankSet};
    // The range is half-open: the block's first byte counts as inside, the byte just past its end
    // does not. Casting to char pointers makes the sizeof offset count bytes.
    auto inBlock = [](const void* p) {
        auto* b = reinterpret_cast<const char*>(&Globals);
        return p >= b && p < b + sizeof Globals;
    };
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_TRUE(inBlock(order[i])) << i;
        // Entry 0 has no predecessor. Strictly rising neighbours prove the order of the whole
        // list, and a name such as SwordSDs can be left out because only relative positions are
        // compared.
        if (i) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
}

}  // namespace
