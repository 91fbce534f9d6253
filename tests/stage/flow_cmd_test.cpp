/*
 * Checks flow commands: their tables, their stored image, the upgrade from older file versions,
 * the repair of indices and the sharing of definitions between copies. A command is a list number,
 * a kind and parameters, plus optional movement, shot and condition definitions and nested flows.
 * Most tests build one with Cmd, pass it through ReadCmdOf as a file of some version would hold
 * it, and compare the result. Validate needs the database counts in the context, ValidateRefs the
 * palette counts, and Written gives the bytes used to compare whole commands.
 */
#include "stage/flow_cmd.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "def_test_support.h"
#include "platform/text.h"
#include "stage/flow.h"

namespace {

using deftest::cImage;
using deftest::Ctx;
using deftest::ReadCmdOf;
using deftest::Reader;

class FlowCmdTest : public deftest::DefTest {};

// List 0 holds the flow commands and list 1 the item commands, so the same kind number means
// different things in each. Both numbers are cut to int8_t, as the command stores them.
cFlowCmd Cmd(int list, int kind, std::vector<int32_t> params = {})
{
    cFlowCmd c;
    c.m_nList = static_cast<int8_t>(list);
    c.m_nKind = static_cast<int8_t>(kind);
    c.m_vecParam = std::move(params);
    return c;
}

// Takes the command by non-const reference, because Write may repair the command while it stores
// it.
std::string Written(cFlowCmd& c, const cDefContext& ctx = Ctx())
{
    auto w = cRecordFile::ForWriting("w", "");
    c.Write(*w, ctx);
    return w->Bytes();
}

TEST_F(FlowCmdTest, TablesNameEveryKind)
{
    ASSERT_EQ(CmdTable().size(), size_t{kFlowCmdKinds});
    ASSERT_EQ(ItemCmdNames().size(), size_t{kItemCmdKinds});
    EXPECT_STREQ(CmdTable()[19].pszName, SJ("メッセージ"));
    EXPECT_EQ(CmdTable()[19].nParams, 18);
    EXPECT_STREQ(ItemCmdNames()[1].pszName, SJ("フローの変更"));
    EXPECT_EQ(ItemCmdNames()[1].nParams, 2);
    EXPECT_STREQ(ItemCmdNames()[9].pszName, SJ("消滅"));
    EXPECT_EQ(ItemCmdNames()[24].nParams, 2);
    EXPECT_EQ(FindCmdEntry(0, 40), nullptr);
    EXPECT_EQ(FindCmdEntry(1, 25), nullptr);
    EXPECT_EQ(FindCmdEntry(0, -1), nullptr);
    // The command's own test, kept without a look-up, agrees with the tables.
    for (const int8_t list : {0, 1, 2})
        for (int kind = -2; kind <= kFlowCmdKinds + 1; ++kind) {
            cFlowCmd c;
            c.m_nList = list;
            c.m_nKind = static_cast<int8_t>(kind);
            EXPECT_EQ(c.IsKnownKind(), FindCmdEntry(list, kind) != nullptr) << int{list} << " " << kind;
        }
}

TEST_F(FlowCmdTest, ImageOfACommandWithoutDefinitions)
{
    cFlowCmd c = Cmd(0, 9, {4});
    c.m_nTime = 0x0102;
    c.m_nSound = 3;
    std::string b = Written(c);
    // The base takes 24 bytes. Then come 12 bytes for the three absent definitions, 4 for an empty
    // flow list, and 8 for a parameter count of 1 with its value 4.
    ASSERT_EQ(b.size(), 24u + 12 + 4 + 8);
    EXPECT_EQ(b.substr(0, 4), std::string("\x08\0\0\0", 4));
    EXPECT_EQ(b[5], 9);
    EXPECT_EQ(b.substr(6, 2), std::string("\x02\x01"));
    EXPECT_EQ(b.substr(11, 2), std::string("\x03\0", 2));
    EXPECT_EQ(b[13], 1);  // sound only on screen, the default
    EXPECT_EQ(b.substr(16, 8), std::string("\x01\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(b.substr(24, 16), std::string(16, '\0'));
    EXPECT_EQ(b.substr(40, 8), std::string("\x01\0\0\0\x04\0\0\0", 8));
}

TEST_F(FlowCmdTest, ParametersFitTheTable)
{
    // The table decides the length on reading: kind 9 has one parameter, so thirty are cut to one,
    // and kind 19 has 18, so three are padded with zeros.
    std::vector<int32_t> thirty(30, 7);
    cFlowCmd turn = ReadCmdOf(Cmd(0, 9, thirty), 786);
    EXPECT_EQ(turn.m_vecParam, std::vector<int32_t>{7});
    cFlowCmd msg = ReadCmdOf(Cmd(0, 19, {1, 2, 3}), 786);
    ASSERT_EQ(msg.m_vecParam.size(), 18u);
    EXPECT_EQ(msg.m_vecParam[2], 3);
    EXPECT_EQ(msg.m_vecParam[17], 0);
    cFlowCmd item = ReadCmdOf(Cmd(1, 4, {1, 2, 3}), 786);
    EXPECT_EQ(item.m_vecParam.size(), 18u);
}

TEST_F(FlowCmdTest, KindsOutsideTheTablesAreKeptAsRead)
{
    // A kind without a table entry has no known parameter count, so its three values must stay as
    // they are. Such a command cannot run, but it has to be written back byte for byte.
    for (auto [list, kind] : {std::pair{0, 40}, {0, 100}, {0, -3}, {1, 25}, {1, 77}}) {
        cFlowCmd c = Cmd(list, kind, {5, -6, 7});
        cFlowCmd r = ReadCmdOf(c, 786);
        EXPECT_EQ(r.m_nKind, kind);
        EXPECT_EQ(r.m_vecParam, (std::vector<int32_t>{5, -6, 7}));
        EXPECT_FALSE(r.IsKnownKind());
        EXPECT_FALSE(r.IsRunnable());
        r.ValidateRefs(Ctx());
        EXPECT_EQ(Written(r), Written(c));
    }
}

TEST_F(FlowCmdTest, UpgradeOfSingleSteps)
{
    // The params column holds what the old file stores; want is the list after the upgrade steps
    // and the fit to the table. A command passes the steps of later versions too, so one row can
    // show more than one change.
    struct Case {
        const char* what;
        int32_t version;
        int list, kind;
        std::vector<int32_t> params;
        int wantKind;
        std::vector<int32_t> want;
    };
    // In files up to 733, list 0 kinds from 24 on move up by one, and so do list 1 kinds from 9
    // on. Kind 24 of 733 becomes 25 while 23 stays, and in 734 kind 24 is left alone. This is why
    // the music row ends at 36 instead of 35.
    const Case cases[] = {
        {"music", 165, 0, 35, {4}, 36, {4, 1}},
        {"music item", 165, 1, 20, {4}, 21, {4, 1}},
        {"get item before vanish", 733, 0, 24, {0, 3}, 25, {0, 3}},
        {"vanish", 734, 0, 24, {1, 2, 3}, 24, {1, 2, 3}},
        {"below vanish", 733, 0, 23, {1, 2, 3}, 23, {1, 2, 3}},
        {"vanish item", 733, 1, 9, {0, 3}, 10, {0, 3}},
        {"arrange 725", 725, 0, 37, {0, 10}, 38, {11, 13, 0, 0, 0}},
        {"arrange 726 of 11", 726, 0, 37, {11, 1, 0, 0, 0}, 38, {11, 1, 0, 0, 0}},
        {"arrange 726 raised", 726, 0, 37, {11, 14, 0, 0, 0}, 38, {11, 21, 0, 0, 0}},
        {"arrange 726 other", 726, 0, 37, {5, 14, 0, 0, 0}, 38, {5, 14, 0, 0, 0}},
        {"arrange 733 late kind", 733, 0, 37, {30, 2, 0, 0, 0}, 38, {31, 2, 0, 0, 0}},
        {"arrange item 733", 733, 1, 22, {24, 2, 0, 0, 0}, 23, {25, 2, 0, 0, 0}},
        {"stage clear 721", 721, 0, 17, {2}, 17, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"stage clear 144", 144, 1, 2, {1}, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"turn 766", 766, 0, 9, {4}, 9, {10}},
        {"turn 766 left", 766, 0, 9, {3}, 9, {3}},
        {"status op 2 766", 766, 0, 23, {2, 0, 0}, 23, {5, 0, 0}},
        {"status op 2 209", 209, 0, 23, {0, 6, 0}, 23, {0, 7, 0}},
        {"graphic 218", 218, 0, 25, {3, 119, 0}, 26, {3, 119, 0}},
        {"graphic 218 up", 218, 0, 25, {3, 40, 0}, 26, {3, 41, 0}},
        {"flow op 759", 759, 0, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 0}},
        {"chara effect 194", 194, 0, 29, {5, 6, 7}, 30, {5, 0, 6}},
        {"summon 202", 202, 0, 14, {5, 6}, 14, {}},
    };
    // The first parameter of an arrange command follows the list 0 shift as well: 30 becomes 31
    // and 11 stays, and in the item list 24 becomes 25. The second depends on the first: with 11
    // in front 14 is raised to 21, with 5 in front it stays. Graphic 40 of 218 becomes 41, but 119
    // is not moved.
    for (const Case& c : cases) {
        cFlowCmd r = ReadCmdOf(Cmd(c.list, c.kind, c.params), c.version);
        EXPECT_EQ(r.m_nKind, c.wantKind) << c.what;
        EXPECT_EQ(r.m_vecParam, c.want) << c.what;
    }
}

TEST_F(FlowCmdTest, UpgradeChainsFromOldFiles)
{
    // A target command of 150 passes three steps.
    std::vector<int32_t> p(16);
    // The values 1 to 16 show where each parameter goes. 1 and 2 move up one place, 3 to 9 two
    // places, and 14 to 16 fall off the end, because the list keeps its length of 16.
    for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = i + 1;
    cFlowCmd target = ReadCmdOf(Cmd(0, 21, p), 150);
    EXPECT_EQ(target.m_vecParam, (std::vector<int32_t>{0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}));

    // A message of 500 gains every later parameter.
    cFlowCmd msg = ReadCmdOf(Cmd(0, 19, {0, 5}), 500);
    std::vector<int32_t> want(18);
    want[1] = 5;
    want[10] = 1;
    want[14] = 1;
    want[16] = 1;
    EXPECT_EQ(msg.m_vecParam, want);
    cFlowCmd msg2 = ReadCmdOf(Cmd(1, 4, {3}), 545);
    want.assign(18, 0);
    want[0] = 3;
    want[14] = 1;
    want[16] = 1;
    EXPECT_EQ(msg2.m_vecParam, want);

    // A status operation of 150 on the character itself: two insertions into the status list.
    std::vector<int32_t> op(18);
    // Status 12 lies above both insertions and ends at 14, while the 9 in parameter 13 moves by
    // one to 10.
    op[4] = 12;
    op[6] = 2;
    op[12] = 3;
    op[13] = 9;
    cFlowCmd status = ReadCmdOf(Cmd(0, 22, op), 150);
    EXPECT_EQ(status.m_vecParam[4], 14);
    EXPECT_EQ(status.m_vecParam[13], 10);
    EXPECT_EQ(status.m_vecParam[12], 6);  // target slots came in before 767

    // A picture of 100.
    cFlowCmd pic = ReadCmdOf(Cmd(0, 31, {3, 1, 1, 1, 1, 1, 9, 9}), 100);
    EXPECT_EQ(pic.m_nKind, 32);
    EXPECT_EQ(pic.m_vecParam, (std::vector<int32_t>{3, 1, 1, 1, 1, 1, 1, 9, 9, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FlowCmdTest, FlowOperationConditionListByVersion)
{
    cFlowCmd c = Cmd(0, 16, {0, 2, 5, 0});
    c.m_spCondList.Reset();
    c.m_spCondList->m_bOn = 1;
    c.m_spCondList->m_vecCond.resize(2);
    // Below 764 the command gets a new list that is switched off, whatever was set here. 764 and
    // 765 store the switch but not the conditions, and from 766 both conditions come back.
    for (int32_t v : {763, 764, 765, 766}) {
        cFlowCmd r = ReadCmdOf(c, v);
        ASSERT_TRUE(r.m_spCondList) << v;
        EXPECT_EQ(r.m_spCondList->m_bOn, v == 763 ? 0 : 1) << v;
        EXPECT_EQ(r.m_spCondList->m_vecCond.size(), v >= 766 ? 2u : 0u) << v;
        EXPECT_TRUE(r.IsRunnable());
    }
    // The item command "フローの変更" shares no step with the flow operation.
    cFlowCmd change = ReadCmdOf(Cmd(1, 1, {1, 4}), 700);
    EXPECT_FALSE(change.m_spCondList);
    EXPECT_EQ(change.m_vecParam, (std::vector<int32_t>{1, 4}));
}

TEST_F(FlowCmdTest, UpgradesOfDefinitions)
{
    cFlowCmd shot = Cmd(0, 11);
    ResetEdShot(shot.m_spShot);
    // Up to 219 graphic 40 is read as 41, and from 220 it is kept. 119 stays the same even in 219,
    // as it does for the graphic command.
    shot.m_spShot->m_nGraphic = 40;
    EXPECT_EQ(ReadCmdOf(shot, 219).m_spShot->m_nGraphic, 41);
    EXPECT_EQ(ReadCmdOf(shot, 220).m_spShot->m_nGraphic, 40);
    shot.m_spShot->m_nGraphic = 119;
    EXPECT_EQ(ReadCmdOf(shot, 219).m_spShot->m_nGraphic, 119);

    // A charge of 157: the movement lacks the mirror switch, and the command step gives it back.
    cFlowCmd charge = Cmd(0, 5);
    ResetEdMove(charge.m_spMove);
    charge.m_spMove->m_nAngle = 45;
    charge.m_spMove->m_nAngleStep = 3;
    cFlowCmd r = ReadCmdOf(charge, 157);
    EXPECT_EQ(r.m_spMove->m_nAngle, 0);
    EXPECT_EQ(r.m_spMove->m_nAngleStep, 0);
    EXPECT_EQ(r.m_spMove->m_bAngleMirror, 1);
    // Kind 2 with the same old movement does not get the mirror switch back, so the repair depends
    // on the kind of command and not on the movement.
    cFlowCmd straight = Cmd(0, 2);
    ResetEdMove(straight.m_spMove);
    EXPECT_EQ(ReadCmdOf(straight, 157).m_spMove->m_bAngleMirror, 0);

    cFlowCmd warp = Cmd(1, 5);
    ResetEdMove(warp.m_spMove);
    // Up to 766 mode 2 becomes 5 while 0 and 1 stay. From 767 the stored mode already has its
    // present meaning and must not be moved again.
    for (auto [mode, want] : {std::pair{0, 0}, {1, 1}, {2, 5}}) {
        warp.m_spMove->m_nCoordMode = static_cast<int8_t>(mode);
        EXPECT_EQ(ReadCmdOf(warp, 766).m_spMove->m_nCoordMode, want);
        EXPECT_EQ(ReadCmdOf(warp, 767).m_spMove->m_nCoordMode, mode);
    }
}

TEST_F(FlowCmdTest, CommandsWithoutDefinitionsSurvive)
{
    cDefContext ctx = Ctx();
    // The commands are built without any definition, so reading, the reference check and writing
    // must all cope with empty holders. These kinds lie below 24, so the shift for old files
    // leaves their numbers alone.
    for (int kind : {2, 5, 11, 12, 13, 14, 15, 16, 20}) {
        for (int32_t v : {100, 513, 766, 786}) {
            cFlowCmd r = ReadCmdOf(Cmd(0, kind), v);
            EXPECT_FALSE(r.m_spMove);
            EXPECT_FALSE(r.m_spShot);
            if (kind == 16 && v < 764) {
                EXPECT_TRUE(r.m_spCondList);  // the upgrade gives it one
            } else {
                EXPECT_FALSE(r.m_spCondList);
                EXPECT_FALSE(r.IsRunnable()) << kind << " " << v;
            }
            r.ValidateRefs(ctx);
            // A second pass through the current version must change nothing, which shows that the
            // upgrade leaves a stable command.
            cFlowCmd back = ReadCmdOf(r, 786);
            EXPECT_EQ(Written(back), Written(r));
        }
    }
    cFlowCmd warp = ReadCmdOf(Cmd(1, 5), 700);
    EXPECT_FALSE(warp.IsRunnable());
    EXPECT_TRUE(ReadCmdOf(Cmd(0, 1), 700).IsRunnable());
}

TEST_F(FlowCmdTest, SwordDurationFromItsSwordType)
{
    cDefContext ctx = Ctx();
    // A sword lasts as long as the frame times of its type add up to: 3 and 4 give 7, an empty
    // list 0, and -10 and 4 give -6. Type 0 adds up to 11000 and is capped at 9999. 0x10005 is
    // 65541 but counts as 5, so it is cut to its low sixteen bits before the cap applies.
    ctx.vecSwordFrameTimes = {{5000, 6000}, {3, 4}, {}, {0x10005}, {-10, 4}};
    struct Case {
        int type;
        int wantType;
        int wantTime;
    };
    for (Case c : {Case{0, 0, 9999}, {1, 1, 7}, {2, 2, 0}, {3, 3, 5}, {4, 4, -6}, {5, 0, 9999}, {-1, 0, 9999}}) {
        cFlowCmd sword = Cmd(0, 12);
        // 77 must not survive in any case, since the time is derived from the type and the stored
        // one is replaced.
        sword.m_nTime = 77;
        ResetEdShot(sword.m_spShot);
        sword.m_spShot->m_nMove = static_cast<int8_t>(c.type);
        cFlowCmd r = ReadCmdOf(sword, 786, ctx);
        EXPECT_EQ(r.m_spShot->m_nMove, c.wantType) << c.type;
        EXPECT_EQ(r.m_nTime, c.wantTime) << c.type;
    }
    // Without sword types there is nothing to add up, so the time is 0.
    ctx.vecSwordFrameTimes.clear();
    cFlowCmd sword = Cmd(0, 12);
    ResetEdShot(sword.m_spShot);
    sword.Validate(ctx);
    EXPECT_EQ(sword.m_nTime, 0);
}

TEST_F(FlowCmdTest, DatabaseIndicesAreRepaired)
{
    cDefContext ctx = Ctx();
    ctx.nSounds = 4;
    ctx.nAnimes = 6;
    ctx.nAnimeSets = 2;
    struct Case {
        int list, kind;
        int32_t p0;
        int32_t want;
    };
    // An index equal to the count is already outside: with four sounds 3 stays, while 4 and -1 are
    // replaced. The replacement depends on the kind: 1 for the sounds and animations, but 0 for
    // kind 27. Kind 36 accepts 49 and refuses 50, a limit that the three counts above do not set.
    const Case cases[] = {
        {0, 35, 3, 3}, {0, 35, 4, 1}, {0, 35, -1, 1}, {1, 20, 9, 1}, {0, 28, 6, 1},
        {0, 28, 5, 5}, {0, 27, 2, 0}, {1, 12, 1, 1},  {0, 36, 50, 1}, {0, 36, 49, 49},
    };
    for (const Case& c : cases) {
        cFlowCmd cmd = Cmd(c.list, c.kind, {c.p0});
        cmd.Validate(ctx);
        EXPECT_EQ(cmd.m_vecParam[0], c.want) << c.list << " " << c.kind << " " << c.p0;
    }
    cFlowCmd own = Cmd(0, 1);
    // The command's own sound and animation fall back to 0, unlike a bad index in the parameters
    // of kind 35 or 28, which becomes 1.
    own.m_nSound = 4;
    own.m_nAnime = -1;
    own.Validate(ctx);
    EXPECT_EQ(own.m_nSound, 0);
    EXPECT_EQ(own.m_nAnime, 0);
    own.m_nSound = 3;
    own.m_nAnime = 5;
    own.Validate(ctx);
    EXPECT_EQ(own.m_nSound, 3);
    EXPECT_EQ(own.m_nAnime, 5);
}

TEST_F(FlowCmdTest, PaletteReferencesAreRepaired)
{
    cDefContext ctx = Ctx();
    // Six different counts make it visible which one a reference is checked against.
    ctx.common = {3, 4, 5};
    ctx.stage = {6, 7, 8};

    auto shotRef = [&](int kind, int src, int idx) {
        cFlowCmd c = Cmd(0, kind);
        ResetEdShot(c.m_spShot);
        c.m_spShot->m_nItemSrc = static_cast<int8_t>(src);
        c.m_spShot->m_nItemIdx = static_cast<int16_t>(idx);
        c.ValidateRefs(ctx);
        return std::pair{int{c.m_spShot->m_nItemSrc}, int{c.m_spShot->m_nItemIdx}};
    };
    // For the item of a shot, source 1 means the common palette and 2 the stage palette, checked
    // against the third counts, 5 and 8. A bad index resets the source too, giving 0 and 0. Source
    // 3 is not checked, so 999 stays.
    EXPECT_EQ(shotRef(11, 1, 4), (std::pair{1, 4}));
    EXPECT_EQ(shotRef(11, 1, 5), (std::pair{0, 0}));
    EXPECT_EQ(shotRef(12, 2, 8), (std::pair{0, 0}));
    EXPECT_EQ(shotRef(12, 2, -1), (std::pair{0, 0}));
    EXPECT_EQ(shotRef(11, 3, 999), (std::pair{3, 999}));

    auto summon = [&](int kind, int src, int idx) {
        cFlowCmd c = Cmd(0, kind);
        ResetEdShot(c.m_spShot);
        c.m_spShot->m_nSummonSrc = static_cast<int8_t>(src);
        c.m_spShot->m_nSummonIdx = static_cast<int16_t>(idx);
        c.ValidateRefs(ctx);
        return int{c.m_spShot->m_nSummonIdx};
    };
    // Summons number their sources differently: 0 is common and 1 is stage. The kind picks the
    // count: 13 the first, 14 the second and 15 the third. A bad index becomes 1 and the source 2
    // is left unchecked.
    EXPECT_EQ(summon(13, 0, 2), 2);
    EXPECT_EQ(summon(13, 0, 3), 1);
    EXPECT_EQ(summon(14, 1, 6), 6);
    EXPECT_EQ(summon(14, 1, 7), 1);
    EXPECT_EQ(summon(15, 0, 5), 1);
    EXPECT_EQ(summon(15, 2, 500), 500);

    auto getItem = [&](int list, int kind, int32_t src, int32_t idx) {
        cFlowCmd c = Cmd(list, kind, {src, idx});
        c.ValidateRefs(ctx);
        return c.m_vecParam[1];
    };
    // Getting an item uses 0 for common and 1 for stage as well, again with the third count, so 5
    // is outside the common palette and 8 outside the stage one.
    EXPECT_EQ(getItem(0, 25, 0, 4), 4);
    EXPECT_EQ(getItem(0, 25, 0, 5), 1);
    EXPECT_EQ(getItem(1, 10, 1, 8), 1);
    EXPECT_EQ(getItem(0, 25, 2, 1000), 1000);

    // Through the flows a command carries.
    cFlowCmd change = Cmd(1, 1, {0, 0});
    cFlow fl;
    fl.m_vecCmd.push_back(Cmd(0, 25, {0, 99}));
    change.m_vecFlow.push_back(fl);
    change.ValidateRefs(ctx);
    EXPECT_EQ(change.m_vecFlow[0].m_vecCmd[0].m_vecParam[1], 1);
}

TEST_F(FlowCmdTest, FlaggedFlowsOfItemCommands)
{
    cFlowCmd change = Cmd(1, 1, {0, 0});
    // Two of the four nested flows are marked. A plain read drops them, and either of the two
    // context switches used below keeps all four.
    for (int mark : {0, 1, 0, 1}) {
        cFlow fl;
        fl.SetDefault();
        fl.m_bTestOnly = static_cast<int8_t>(mark);
        change.m_vecFlow.push_back(fl);
    }
    EXPECT_EQ(ReadCmdOf(change, 786).m_vecFlow.size(), 2u);
    cDefContext editor = Ctx();
    editor.bLaunchedByEditor = true;
    EXPECT_EQ(ReadCmdOf(change, 786, editor).m_vecFlow.size(), 4u);
    cDefContext keep = Ctx();
    keep.bKeepFlaggedFlows = true;
    EXPECT_EQ(ReadCmdOf(change, 786, keep).m_vecFlow.size(), 4u);
}

// Fills all the members that own something: text, the three definitions, and a nested flow whose
// command has a shot of its own. The kind does not need these definitions; they are there so that
// copying, assigning and cutting the image reach each of them.
cFlowCmd FullCommand()
{
    cFlowCmd c = Cmd(1, 1, {2, 3});
    c.m_strText = "abc";
    ResetEdMove(c.m_spMove);
    c.m_spMove->m_nSpeed = 55;
    ResetEdShot(c.m_spShot);
    c.m_spShot->m_nPower = 1234;
    ResetCondList(c.m_spCondList);
    c.m_spCondList->m_vecCond.resize(3);
    cFlow fl;
    fl.SetDefault();
    cFlowCmd inner = Cmd(0, 11);
    ResetEdShot(inner.m_spShot);
    fl.m_vecCmd.push_back(inner);
    c.m_vecFlow.push_back(fl);
    return c;
}

TEST_F(FlowCmdTest, CopiesShareDefinitionsUntilOneChanges)
{
    cFlowCmd a = FullCommand();
    cFlowCmd b = a;
    ASSERT_TRUE(b.m_spMove && b.m_spShot && b.m_spCondList);
    EXPECT_TRUE(b.m_spMove.SharesWith(a.m_spMove));
    EXPECT_TRUE(b.m_spShot.SharesWith(a.m_spShot));
    EXPECT_TRUE(b.m_spCondList.SharesWith(a.m_spCondList));
    EXPECT_TRUE(b.m_vecFlow[0].m_vecCmd[0].m_spShot.SharesWith(a.m_vecFlow[0].m_vecCmd[0].m_spShot));
    EXPECT_EQ(b.m_spMove.get()->m_nSpeed, 55);
    EXPECT_EQ(b.m_spCondList.get()->m_vecCond.size(), 3u);
    // Reading through a const command shares on.
    const cFlowCmd& cb = b;
    EXPECT_EQ(cb.m_spShot->m_nPower, 1234);
    EXPECT_TRUE(b.m_spShot.SharesWith(a.m_spShot));
    EXPECT_EQ(Written(b), Written(a));
    // A write through the non-const arrow parts b from a first, so from here the values of a must
    // stay at 55, 1234 and three conditions.
    b.m_spMove->m_nSpeed = 1;
    b.m_spShot->m_nPower = 2;
    b.m_spCondList->m_vecCond.clear();
    EXPECT_FALSE(b.m_spMove.SharesWith(a.m_spMove));
    EXPECT_EQ(a.m_spMove.get()->m_nSpeed, 55);
    EXPECT_EQ(a.m_spShot.get()->m_nPower, 1234);
    EXPECT_EQ(a.m_spCondList.get()->m_vecCond.size(), 3u);
    EXPECT_EQ(b.m_spMove.get()->m_nSpeed, 1);
    EXPECT_EQ(b.m_spShot.get()->m_nPower, 2);
    // A command that holds its definition alone changes it in place.
    const cEdShot* own = b.m_spShot.get();
    b.m_spShot->m_nPower = 3;
    EXPECT_EQ(b.m_spShot.get(), own);
    // The inner flows' commands part the same way.
    b.m_vecFlow[0].m_vecCmd[0].m_spShot->m_nCount = 7;
    EXPECT_NE(a.m_vecFlow[0].m_vecCmd[0].m_spShot.get()->m_nCount, 7);

    // Assignment over a command that has definitions, and from one without.
    cFlowCmd c = FullCommand();
    c = Cmd(0, 1);
    EXPECT_FALSE(c.m_spMove);
    EXPECT_FALSE(c.m_spShot);
    EXPECT_FALSE(c.m_spCondList);
    EXPECT_TRUE(c.m_vecFlow.empty());
    c = a;
    EXPECT_EQ(Written(c), Written(a));
    c.m_spShot->m_nPower = 5;
    EXPECT_EQ(a.m_spShot.get()->m_nPower, 1234);
}

TEST_F(FlowCmdTest, SelfAssignmentKeepsEverything)
{
    cFlowCmd a = FullCommand();
    std::string before = Written(a);
    cFlowCmd& same = a;
    a = same;
    EXPECT_EQ(Written(a), before);
    // From a command inside its own flows: the source goes away with the old value.
    cFlowCmd inner = a.m_vecFlow[0].m_vecCmd[0];
    a = a.m_vecFlow[0].m_vecCmd[0];
    EXPECT_EQ(Written(a), Written(inner));
    cFlow fl;
    fl.m_vecCmd.push_back(FullCommand());
    cFlow expect = fl.m_vecCmd[0].m_vecFlow[0];
    fl = fl.m_vecCmd[0].m_vecFlow[0];
    EXPECT_EQ(fl.m_vecCmd.size(), expect.m_vecCmd.size());
    EXPECT_TRUE(fl.m_vecCmd[0].m_spShot);
}

TEST_F(FlowCmdTest, DamagedCommandsEndTheRead)
{
    cFlowCmd c = FullCommand();
    cImage img;
    // AppendCmd gives the image without the length of the whole, so a reader can notice a cut only
    // by running out of bytes.
    deftest::AppendCmd(img, c, 786);
    // Every cut of the image fails cleanly.
    for (size_t cut = 0; cut < img.bytes.size(); ++cut) {
        auto f = Reader(img.bytes.substr(0, cut));
        cFlowCmd r;
        EXPECT_FALSE(r.Read(*f, Ctx())) << cut;
    }
    // A parameter count the file cannot hold.
    cFlowCmd plain = Cmd(0, 1);
    cImage big;
    deftest::AppendCmd(big, plain, 786);
    // Without parameters the image ends with their count, so the last four bytes are that count.
    // It becomes 0x0FFFFFFF, about 268 million, with no bytes behind it; the read must fail and
    // leave the list empty.
    big.bytes.replace(big.bytes.size() - 4, 4, std::string("\xFF\xFF\xFF\x0F", 4));
    auto f = Reader(big.bytes);
    cFlowCmd r;
    EXPECT_FALSE(r.Read(*f, Ctx()));
    EXPECT_TRUE(r.m_vecParam.empty());
}

TEST_F(FlowCmdTest, GenericPathIsRefused)
{
    test::TempDir dir;
    test::LogAndWindow log;
    cFlowCmd c = Cmd(0, 1);
    // Through the base class there is no way to pass a cDefContext. SaveFile and LoadFile still
    // return 1 here, so the refusal shows in the damage flag, the log line and a file of just four
    // bytes.
    cRecord& r = c;
    EXPECT_EQ(r.SaveFile("cmd.dat"), 1);
    EXPECT_EQ(test::ReadFile("cmd.dat").size(), 4u);  // the version word alone
    bool damaged = false;
    EXPECT_EQ(r.LoadFile("cmd.dat", &damaged), 1);
    EXPECT_TRUE(damaged);
    EXPECT_NE(log.Log().find("cmd.dat : a definition record was moved without its context"), std::string::npos);
}

}  // namespace
