// Summons through the firing formations: characters, items and block changes
// on a small generated stage, where the formation puts them, and the palette
// and side checks.
#include <gtest/gtest.h>

#include <vector>

#include "../objects/chara_setup_fixture.h"
#include "base/truncate.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/fire_pattern.h"
#include "objects/item.h"
#include "stage/block_map.h"
#include "stage/common_palette.h"
#include "stage/flow_cmd.h"

namespace {

// Fires summon formations from one computer character and checks what they add to the character
// list, the item list and the block map. SetUp builds a small stage, works out where the first
// element must land and fills the common palette that the shot definitions index. Each test then
// adjusts a definition, picks the command kind through Run and calls a pattern function, whose
// return value is compared with the number of elements. The stage and palettes are globals, so
// TearDown has to undo the changes.
cCharaDef Placed(int16_t x, int16_t y, uint8_t op)
{
    cCharaDef d;
    d.m_nMhp = 10;
    d.m_nX = x;
    d.m_nY = y;
    d.m_nOperator = op;
    d.m_nChip = 1;
    d.m_nCarryItem = -1;
    d.m_nFlight = 1;  // flying: no ground needed
    return d;
}

// Serves both for stage placements, where x and y count blocks, and for the palette entry, where
// only the chip is checked.
cBlock Block(int16_t x, int16_t y, int16_t chip)
{
    cBlock b;
    b.m_nX = x;
    b.m_nY = y;
    b.m_nChip = chip;
    b.m_nHitKind = 1;
    return b;
}

// Two elements in a column to the right of the firing character, one block
// apart, starting half a block above its centre (straight A, 32-dot elements).
cEdShot SummonDef(int16_t index)
{
    cEdShot d;
    d.SetDefault();
    d.m_nPattern = 0;
    d.m_nCount = 2;
    d.m_nDir = 3;
    // Source 0 is the common palette and 1 the stage's own; the index below counts within the
    // chosen one.
    d.m_nSummonSrc = 0;
    d.m_nSummonIdx = index;
    return d;
}

class FireSummons : public objtest::SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        m_savedStage = Stage;
        m_savedPalette = CommonPalette;
        Stage.m_nWidth = 20;
        Stage.m_nHeight = 10;
        Stage.m_nSpeedLevel = 2;
        Stage.m_vecCharaPlace = {Placed(2, 8, kOperatorPlayer), Placed(6, 4, kOperatorComputer)};
        Stage.m_vecBlockPlace = {Block(0, 9, 1), Block(1, 9, 1)};
        Stage.m_nScrollExtraX = 40 * 32;
        Stage.m_nScrollExtraY = 40 * 32;
        SysData.m_bReplay = 0;
        // Takes the settings as they stand now, so changes to Stage belong above this line, and
        // the copy before SetStage.
        Stage.CopySettingsTo(StageLoaded);
        Scene().SetStage(0, 0);
        // Two characters were placed but the hero is not kept in this list, which leaves the
        // computer character as the firer.
        ASSERT_EQ(CharaList.size(), 1u);
        m_pFirer = &CharaList.front();
        // Differs from the palette entry's group 5 and the definition's 6, so a summoned
        // character's group shows where it came from.
        m_pFirer->m_nGroup = 3;
        // The expected position below is read from the screen rectangle, which has to be current.
        m_pFirer->UpdateScreenRect();
        const cRect& rc = m_pFirer->m_rcScreen;
        // The right edge is inclusive, so the first element starts one dot beyond it. Adding the
        // camera position turns screen dots into map dots.
        m_nX = TruncToInt32(CameraX().m_dCamPos + rc.right + 1);
        // Two elements of 32 dots make a column 64 high, centred on the firer, so the upper one
        // starts 32 dots above the centre.
        m_nY = TruncToInt32(CameraY().m_dCamPos) + rc.top + (m_pFirer->m_nSprH >> 1) - 32;

        cCharaDef summoned = Placed(0, 0, kOperatorComputer);
        summoned.m_nGroup = 5;
        // Entry 0 is on the hero side and is refused; entry 1 is the one that can be summoned.
        CommonPalette.m_vecChara = {Placed(0, 0, kOperatorPlayer), summoned};
        cItemDef coin;
        coin.m_nScale = 1;
        CommonPalette.m_vecItem = {coin};
        CommonPalette.m_vecBlock = {cBlock{}, Block(0, 0, 7)};
        m_cmd.m_nKind = kCmdSummonChara;
        // The run keeps pointing at m_cmd, so a kind set there later is seen without binding it
        // again.
        m_run.m_pCmd = &m_cmd;
    }
    // Clearing the character list also ends the life of the firer, so m_pFirer must not be used
    // after this. The base fixture is taken down last, the reverse of SetUp.
    void TearDown() override
    {
        CharaList.clear();
        ItemList.clear();
        Stage = m_savedStage;
        StageLoaded = cStage{};
        CommonPalette = m_savedPalette;
        SetupTest::TearDown();
    }
    cSceneGame& Scene() { return m_scene.m_scene; }
    // Returns the one shared run; a later call changes the kind for references handed out earlier
    // as well.
    const cCmdRun& Run(int8_t kind)
    {
        m_cmd.m_nKind = kind;
        return m_run;
    }
    // Tells the firer apart by address, not by its values. The pointers are good only until the
    // characters are removed.
    std::vector<const cChara*> Summoned() const
    {
        std::vector<const cChara*> out;
        for (const cChara& c : CharaList)
            if (&c != m_pFirer) out.push_back(&c);
        return out;
    }

    cStage m_savedStage;
    cCommonPalette m_savedPalette;
    // Points into CharaList, so tests may remove other characters but must keep this one.
    cChara* m_pFirer = nullptr;
    int32_t m_nX = 0, m_nY = 0;  // the first element, map dots
    cFlowCmd m_cmd;
    cCmdRun m_run;
};

TEST_F(FireSummons, CharactersAppearWhereTheFormationPutsThem)
{
    cEdShot def = SummonDef(1);
    def.m_bUseRange = 1;
    def.m_nRange = 10;  // a summon's lifetime, tenths
    def.m_bAttackTrigger = 1;
    def.m_nAttackFlowId = 4;
    const int32_t ids = Scene().m_nCharaIdCt;
    EXPECT_EQ(FireCharaPattern(Scene(), *m_pFirer, Run(kCmdSummonChara), def), 2);
    const auto made = Summoned();
    ASSERT_EQ(made.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const cChara& c = *made[i];
        // The stored position includes the base offset of the sprite; taking it off gives the
        // corner of the element.
        EXPECT_DOUBLE_EQ(c.m_rcPos.left - c.m_nBaseOfsX, m_nX);
        EXPECT_DOUBLE_EQ(c.m_rcPos.top - c.m_nBaseOfsY, m_nY + 32 * static_cast<int32_t>(i));
        EXPECT_EQ(c.m_nGroup, 5);  // the palette entry's
        EXPECT_EQ(c.m_bRight, m_pFirer->m_bRight);
        EXPECT_EQ(c.m_pParent, m_pFirer);
        // A range of 10 becomes a life of 120 on this stage.
        EXPECT_EQ(c.m_nLife, 10 * 2 * 6);
        // The attack trigger and its flow id travel from the definition to the summoned character,
        // which reports to its parent.
        EXPECT_EQ(c.m_bHitToParent, 1);
        EXPECT_EQ(c.m_nParentFlowGroup, 4);
    }
    // Each summoned character uses up one id.
    EXPECT_EQ(Scene().m_nCharaIdCt, ids + 2);
}

TEST_F(FireSummons, GroupAndFacingOfTheSummonedCharacter)
{
    struct Case {
        int8_t summonGroup, reverse;
        int32_t group;
    };
    // Summon group 0 keeps the palette entry's group 5, 1 takes the firer's 3 and 2 takes the
    // definition's 6. Only the middle case also turns the character to face against the firer.
    const Case cases[] = {{0, 0, 5}, {1, 1, 3}, {2, 0, 6}};
    for (const Case& tc : cases) {
        cEdShot def = SummonDef(1);
        def.m_nCount = 1;
        def.m_nSummonGroup = tc.summonGroup;
        def.m_nGroup = 6;
        def.m_bSummonReverse = tc.reverse;
        FireCharaPattern(Scene(), *m_pFirer, Run(kCmdSummonChara), def);
        const auto made = Summoned();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->m_nGroup, tc.group) << int(tc.summonGroup);
        EXPECT_EQ(made[0]->m_bRight, tc.reverse ? !m_pFirer->m_bRight : m_pFirer->m_bRight);
        // Leaves just the firer for the next case, which expects exactly one summoned character.
        // RemoveChara hands back the iterator to go on from, as the removed one is no longer
        // valid.
        for (auto it = CharaList.begin(); it != CharaList.end();)
            it = &*it == m_pFirer ? std::next(it) : Scene().RemoveChara(it);
    }
}

TEST_F(FireSummons, BadPaletteEntriesAndHeroSideDefinitionsSummonNothing)
{
    struct Case {
        int8_t palette;
        int16_t index;
    };
    // SetUp does not set the stage palettes, so they are emptied here to make source 1 fail for
    // index 0.
    Stage.m_vecCharaPal.clear();
    Stage.m_vecItemPal.clear();
    // Character entry 0 is of the hero side, 2 lies beyond the list; the
    // stage palette is empty; palette 2 does not exist.
    const Case charas[] = {{0, 0}, {0, 2}, {0, -1}, {1, 0}, {2, 1}};
    for (const Case& tc : charas) {
        cEdShot def = SummonDef(tc.index);
        def.m_nSummonSrc = tc.palette;
        EXPECT_EQ(FireCharaPattern(Scene(), *m_pFirer, Run(kCmdSummonChara), def), 0);
    }
    EXPECT_TRUE(Summoned().empty());
    // The common item list has one entry, so index 1 is already beyond it.
    const Case items[] = {{0, 1}, {0, -1}, {1, 0}, {2, 0}};
    for (const Case& tc : items) {
        cEdShot def = SummonDef(tc.index);
        def.m_nSummonSrc = tc.palette;
        EXPECT_EQ(FireItemPattern(Scene(), *m_pFirer, Run(kCmdSummonItem), def), 0);
    }
    EXPECT_TRUE(ItemList.empty());
    // A bad entry is skipped without closing the application.
    EXPECT_EQ(m_env->Closes(), 0);

    // The stage palette once it has the entry.
    Stage.m_vecCharaPal = CommonPalette.m_vecChara;
    // The same index 1 now works from source 1, so the earlier failures came from the empty list
    // and not from the source.
    cEdShot def = SummonDef(1);
    def.m_nSummonSrc = 1;
    EXPECT_EQ(FireCharaPattern(Scene(), *m_pFirer, Run(kCmdSummonChara), def), 2);
}

TEST_F(FireSummons, ItemsAppearAtTheElements)
{
    cEdShot def = SummonDef(0);
    const int32_t ids = Scene().m_nItemIdCt;
    EXPECT_EQ(FireItemPattern(Scene(), *m_pFirer, Run(kCmdSummonItem), def), 2);
    ASSERT_EQ(ItemList.size(), 2u);
    int32_t i = 0;
    for (const cItem& it : ItemList) {
        EXPECT_DOUBLE_EQ(it.m_rcPos.left - it.m_nBaseOfsX, m_nX);
        // The index advances after use: the first item is expected at m_nY and the second 32 dots
        // lower.
        EXPECT_DOUBLE_EQ(it.m_rcPos.top - it.m_nBaseOfsY, m_nY + 32 * i++);
    }
    EXPECT_EQ(Scene().m_nItemIdCt, ids + 2);
}

TEST_F(FireSummons, BlocksChangeInTheCellsOfTheElements)
{
    cEdShot def = SummonDef(1);
    // The centre of the element picks the cell: 16 is half its size and the shift divides by 32.
    // An element starting at dot 230 has its centre at 246 and falls in column 7.
    const int32_t col = (m_nX + 16) >> 5;
    const int32_t row = (m_nY + 16) >> 5;
    EXPECT_EQ(FireBlockPattern(Scene(), *m_pFirer, Run(kCmdSummonBlock), def), 2);
    ASSERT_NE(BlockMap.At(col, row), nullptr);
    EXPECT_EQ(BlockMap.At(col, row)->m_nChip, 7);
    ASSERT_NE(BlockMap.At(col, row + 1), nullptr);
    EXPECT_EQ(BlockMap.At(col, row + 1)->m_nChip, 7);

    // Toggle mode forgets the cells of earlier firings first: the two cells
    // toggled back to empty although an earlier firing had toggled one.
    def.m_nBlockMode = kBlockToggleOnce;
    // Both cells hold chip 7 from the firing above. Were this entry kept, its cell would count as
    // done and stay at 7.
    Scene().m_vToggledCells = {BlockMap.IndexOf(col, row)};
    FireBlockPattern(Scene(), *m_pFirer, Run(kCmdSummonBlock), def);
    EXPECT_EQ(BlockMap.At(col, row)->m_nChip, 0);
    EXPECT_EQ(BlockMap.At(col, row + 1)->m_nChip, 0);
    EXPECT_EQ(Scene().m_vToggledCells.size(), 2u);

    // A block index beyond the list changes nothing.
    def = SummonDef(2);
    // The palette holds entries 0 and 1 only.
    EXPECT_EQ(FireBlockPattern(Scene(), *m_pFirer, Run(kCmdSummonBlock), def), 0);
}

TEST_F(FireSummons, ACommandOfAnotherKindRealisesNothing)
{
    cEdShot def = SummonDef(1);
    // The result still counts both elements of the formation, so a 2 alone does not prove that
    // anything was created.
    EXPECT_EQ(FireCharaPattern(Scene(), *m_pFirer, Run(kCmdFlowOp), def), 2);
    EXPECT_TRUE(Summoned().empty());
    EXPECT_TRUE(Scene().m_lstShot.empty());
}

}  // namespace
