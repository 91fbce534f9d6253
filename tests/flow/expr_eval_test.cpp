// The code-execution command's evaluator: one table of texts over a small
// scene (a character with two filled and two empty target slots, the hero,
// common and stage variables), then the paths a table cannot show.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "flow/expr_eval.h"
#include "flow_fixture.h"
#include "globals.h"
#include "objects/player.h"
#include "platform/options.h"
#include "platform/text.h"
#include "project/save_data.h"

namespace {

using flowtest::FlowTest;

// Feeds script texts to the expression evaluator and checks what comes back and what stays behind:
// the returned value, the error flag, the stored variables and statuses, and the error boxes in
// the run log. SetUp builds a scene with known numbers, Eval clears the flag and evaluates one
// text for m_chara, and TakeBoxes returns the boxes logged since its last call. The table test
// rebuilds the scene for every case; the later tests cover random values, requests to close,
// nesting depth and the RunCode and flow-command routes. Much of the state is global (SaveData,
// SysData, Stage, Heroes), so each SetUp needs its TearDown before the next one.
class EvalTest : public FlowTest {
public:
    using FlowTest::m_chara;
    using FlowTest::StageVar;

    void SetUp() override
    {
        FlowTest::SetUp();
        plat::Options o;
        o.bHeadless = true;  // boxes go to the run log
        plat::SetRunOptions(o);
        SysData.m_nCompat752 = 0;
        SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
        SaveData.m_nLives = 3;
        SaveData.m_nScore = 0;
        Stage.m_nAutoScrollX = Stage.m_nAutoScrollY = 0;
        // X scrolling is on and Y off, so one text that sets both scrlx and scrly shows the camera
        // starting on one axis and staying put on the other.
        Stage.m_nScrollModeX = 1;
        Stage.m_nScrollModeY = 0;
        m_scene.m_scene.m_bDeathCheck = 0;
        m_scene.m_scene.m_nTimeLeft = 300;
        for (cCharaBase* c : {static_cast<cCharaBase*>(&m_chara), static_cast<cCharaBase*>(&m_tg1),
                              static_cast<cCharaBase*>(&m_tg2)}) {
            // Prepare must come first: it sets HP to 1 and empties the target slots. That is also
            // why m_chara's two targets are filled in after the loop.
            Prepare(*c);
            // Current values are half their maximum, so limits show in both directions: "my.hp =
            // 99999" stops at 100, and "my.mhp = 10" pulls HP down from 50 to 10.
            c->m_Def.m_nMhp = 100;
            c->m_nHp = 50;
            c->m_Def.m_nMsp = 20;
            c->m_nSp = 10;
        }
        m_chara.m_vTarget.At(0) = &m_tg1;
        m_chara.m_vTarget.At(1) = &m_tg2;
        // Side 1 is not the hero's side. The sight case relies on it: the hero's sight in dots
        // follows a new value, while m_chara's stays 0.
        m_chara.m_nSide = 1;
        // Heroes is global and TearDown pops this entry. Checks read the hero through
        // Heroes.front(), so an entry left over from an earlier scene would be read in its place.
        Heroes.emplace_back();
        Prepare(Heroes.back());
    }
    void TearDown() override
    {
        Heroes.pop_back();
        SysData.m_nCompat752 = 0;
        plat::SetRunOptions(plat::Options{});
        FlowTest::TearDown();
    }

    // The boxes shown since the last call, in order (UTF-8, without caption).
    std::vector<std::string> TakeBoxes()
    {
        std::string log = m_env.Log();
        std::vector<std::string> out;
        // The log is searched in Shift-JIS, so the tag is built in that encoding too; only the
        // text cut out for comparison becomes UTF-8.
        const std::string tag = SJ("Box [エラー] ");
        for (size_t p = log.find(tag, m_logPos); p != std::string::npos; p = log.find(tag, p + 1)) {
            size_t b = p + tag.size(), e = log.find("\r\n", b);
            out.push_back(plat::SjisToUtf8(log.substr(b, e - b)));
        }
        // The position moves to the end of the log even when no box was found, so the next call
        // starts at text logged after this one.
        m_logPos = log.size();
        return out;
    }
    int32_t Eval(const std::string& text)
    {
        // Cleared before every text, so the flag read afterwards belongs to this text alone and
        // not to an earlier failure.
        bEvalError = 0;
        return ResolveParens(text, m_chara);
    }

    int32_t& C(int32_t i) { return SaveData.m_vCommonVar.At(i); }

    test::LogAndWindow m_env;
    size_t m_logPos = 0;
    cChara m_tg1, m_tg2;
};

struct cEvalCase {
    const char* text;
    int32_t compat;
    std::function<void(EvalTest&)> start;  // null: the fixture's values
    // What ResolveParens returns, which need not be what was stored: "C1 = - 5" returns -5 while
    // C1 keeps its 4. With several assignments it is the value of the last one.
    int32_t value;
    // Expected bEvalError. It is separate from the boxes: "tg3.hp = 0" sets the flag and shows
    // none.
    int32_t error;
    std::function<void(EvalTest&)> check;  // the stored values
    // Compared as a whole, so order and number count, and an empty list demands that no box
    // appears.
    std::vector<std::string> boxes;
};

TEST_F(EvalTest, TableOfTexts)
{
    // The [&] checks below keep this reference while the scene is set up again for each case. That
    // works because SetUp resets the fixture's members in place and does not replace the scene
    // object.
    auto& scene = m_scene.m_scene;
    // Some checks pack two values into one number: C1 * 10 + C2 == 73 means C1 is 7 and C2 is 3,
    // and HP * 1000 + maximum == 10010 means both are 10. Assignments run left to right. In "C1 =
    // C2 = 3" with C2 at 7, C1 first becomes 7; the second "=" then finds the plain result 7 on
    // its left and fails. With compat 1 the operand C2 is still there, so it receives 3. Operators
    // need spaces around them: "C5=3" stores nothing and returns the old C5.
    const std::vector<cEvalCase> cases = {
        // Precedence and the word rules.
        {"C5 = 3 + 4 * 2", 0, nullptr, 11, 0, [](EvalTest& t) { EXPECT_EQ(t.C(5), 11); }, {}},
        {"(1 + 2) * 3", 0, nullptr, 9, 0, nullptr, {}},
        {"2*(3)", 0, nullptr, 2, 0, nullptr, {}},
        {"C1 = ((2 + 3) * (4 - (1)))", 0, nullptr, 15, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 15); }, {}},
        {"C1 = 1 C2 = 2", 0, nullptr, 2, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1) * 10 + t.C(2), 12); }, {}},
        {"C5=3", 0, [](EvalTest& t) { t.C(5) = 8; }, 8, 0, [](EvalTest& t) { EXPECT_EQ(t.C(5), 8); }, {}},
        {"C1 = 1\t+ 2", 0, nullptr, 1, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 1); }, {}},
        {"C1 = - 5", 0, [](EvalTest& t) { t.C(1) = 4; }, -5, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 4); }, {}},
        {"C3 = -7 % 3", 0, nullptr, -1, 0, [](EvalTest& t) { EXPECT_EQ(t.C(3), -1); }, {}},
        {"C1 = 2.5", 0, nullptr, 5, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 5); }, {}},
        {"2.5", 0, nullptr, 0, 1, nullptr, {"オブジェクト \"2.\" が認識できません！"}},
        {"", 0, nullptr, 0, 0, nullptr, {}},
        // The old-version switch leaves the right operand behind the result.
        {"C1 = 1 + 2", 1, nullptr, 3, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 3); }, {}},
        {"C1 = 1 + 2 + 3", 0, nullptr, 6, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 6); }, {}},
        {"C1 = 1 + 2 + 3", 1, nullptr, 3, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 3); }, {}},
        {"C1 = C2 = 3", 0, [](EvalTest& t) { t.C(2) = 7; }, 0, 1,
         [](EvalTest& t) { EXPECT_EQ(t.C(1) * 10 + t.C(2), 77); }, {"代入先が不正です！"}},
        {"C1 = C2 = 3", 1, [](EvalTest& t) { t.C(2) = 7; }, 3, 0,
         [](EvalTest& t) { EXPECT_EQ(t.C(1) * 10 + t.C(2), 73); }, {}},
        // A storage token's value is taken when it is read.
        {"C1 = 5 C2 = C1", 0, [](EvalTest& t) { t.C(1) = 7; }, 7, 0,
         [](EvalTest& t) { EXPECT_EQ(t.C(1) * 10 + t.C(2), 57); }, {}},
        // Errors and where evaluation goes on.
        {"C1 = 7 / 0", 0, nullptr, 0, 1, [](EvalTest& t) { EXPECT_EQ(t.C(1), 0); },
         {"0除算が行われました！(C1 = 7 / 0)"}},
        {"(1 / 0) + (2 / 0)", 0, nullptr, 0, 1, nullptr,
         {"0除算が行われました！(1 / 0)", "0除算が行われました！(2 / 0)"}},
        {"5 = 3", 0, nullptr, 0, 1, nullptr, {"代入先が不正です！"}},
        {"C1 = = 5", 0, [](EvalTest& t) { t.C(1) = 4; }, 0, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 0); }, {}},
        {"(1 + 2", 0, nullptr, 0, 1, nullptr, {"\")\"が見つかりません！"}},
        {"C1 = rand(1, 2", 0, nullptr, 0, 1, nullptr, {"関数 rand で\")\"が見つかりません！"}},
        {"C1 = rand(7)", 0, nullptr, 0, 1, [](EvalTest& t) { EXPECT_EQ(t.C(1), 0); },
         {"関数 rand の引数が不正です！"}},
        {"C1 = rand((4), 2 + 2)", 0, nullptr, 4, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 4); }, {}},
        {"tg3.hp = 0", 0, nullptr, 0, 1, nullptr, {}},
        {"sys.hp = 3", 0, nullptr, 0, 1, nullptr, {}},  // its box is the silent debug one
        // Integer limits.
        {"-2147483648 / -1", 0, nullptr, INT_MIN, 0, nullptr, {}},
        {"-2147483648 % -1", 0, nullptr, 0, 0, nullptr, {}},
        {"C1 = -2147483648 / -1", 0, nullptr, -999999, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), -999999); }, {}},
        {"2147483647 + 1", 0, nullptr, INT_MIN, 0, nullptr, {}},
        {"65536 * 65536", 0, nullptr, 0, 0, nullptr, {}},
        {"99999999999", 0, nullptr, INT_MAX, 0, nullptr, {}},
        {"-99999999999", 0, nullptr, INT_MIN, 0, nullptr, {}},
        {"C1 = 99999999999", 0, nullptr, 999999, 0, [](EvalTest& t) { EXPECT_EQ(t.C(1), 999999); }, {}},
        // Statuses: ranges, widths and side effects.
        {"my.hp = 99999", 0, nullptr, 100, 0, [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp, 100); }, {}},
        {"my.mhp = 10", 0, nullptr, 10, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp * 1000 + t.m_chara.m_Def.m_nMhp, 10010); }, {}},
        {"my.mhp = 0", 0, nullptr, 1, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp * 1000 + t.m_chara.m_Def.m_nMhp, 1001); }, {}},
        {"my.mhp = -5", 0, nullptr, 1, 0, [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_Def.m_nMhp, 1); }, {}},
        {"my.mhp = 1234567", 0, nullptr, 999999, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp, 50); }, {}},
        {"my.msp = 0", 0, nullptr, 1, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nSp * 1000 + t.m_chara.m_Def.m_nMsp, 1001); }, {}},
        // A new maximum also lifts HP and SP of 0 to 1.
        {"my.mhp = 30 my.msp = 40", 0, [](EvalTest& t) { t.m_chara.m_nHp = t.m_chara.m_nSp = 0; }, 40, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp * 1000 + t.m_chara.m_nSp, 1001); }, {}},
        // The range is the maximum when the token was read.
        {"my.mhp = 4 my.hp = 40", 0, nullptr, 40, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp * 1000 + t.m_chara.m_Def.m_nMhp, 40004); }, {}},
        {"my.hp = 99999", 0, [](EvalTest& t) { t.m_chara.m_Def.m_nMhp = -5; }, 0, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_nHp, 0); }, {}},
        {"my.cid = 300 my.z = -1 my.imp = -50 my.impd = 30", 0, nullptr, 20, 0,
         [](EvalTest& t) {
             // Each status has its own range: 300 falls to 99, -1 rises to 0, -50 rises to -20 and
             // 30 falls to 20. The case's value of 20 is the last of these after limiting.
             const cCharaDef& d = t.m_chara.m_Def;
             EXPECT_EQ(d.m_nCid, 99);
             EXPECT_EQ(d.m_nZ, 0);
             EXPECT_EQ(d.m_nImp, -20);
             EXPECT_EQ(d.m_nImpd, 20);
         },
         {}},
        {"C1 = my.imp", 0, [](EvalTest& t) { t.m_chara.m_Def.m_nImp = -7; }, -7, 0, nullptr, {}},
        // The byte statuses are signed bytes, as the status rules read them.
        {"C1 = my.cid + my.z + my.sight + my.impd", 0,
         [](EvalTest& t) {
             // Bit patterns with the top bit set, cast to each field's own type. Read as signed
             // bytes they are -56, -1, -128 and -112, so C1 becomes -297; unsigned reading would
             // give a positive sum.
             cCharaDef& d = t.m_chara.m_Def;
             d.m_nCid = static_cast<decltype(d.m_nCid)>(0xC8);
             d.m_nZ = static_cast<decltype(d.m_nZ)>(0xFF);
             d.m_nSight = static_cast<decltype(d.m_nSight)>(0x80);
             d.m_nImpd = static_cast<decltype(d.m_nImpd)>(0x90);
         },
         -56 - 1 - 128 - 112, 0, nullptr, {}},
        {"my.mark = 500 my.stop = -3", 0, nullptr, 0, 0,
         [](EvalTest& t) { EXPECT_EQ(t.m_chara.m_Def.m_nMark * 1000 + t.m_chara.m_Def.m_nStop, 119000); }, {}},
        {"tg.v1 = 4 tg2.v8 = tg1.v1 pl.v2 = 6", 0, nullptr, 6, 0,
         [](EvalTest& t) {
             // "tg" without a number reaches the first target slot, the same character as "tg1".
             EXPECT_EQ(t.m_tg1.m_vVar.At(1), 4);
             EXPECT_EQ(t.m_tg2.m_vVar.At(8), 0);  // tg1.v1 was read before the first "="
             EXPECT_EQ(Heroes.front().m_vVar.At(2), 6);
         },
         {}},
        {"tg.hp = 0", 0, nullptr, 0, 0, [&](EvalTest&) { EXPECT_EQ(scene.m_bDeathCheck, 1); }, {}},
        {"my.hp = 0", 0, nullptr, 0, 0, [&](EvalTest&) { EXPECT_EQ(scene.m_bDeathCheck, 0); }, {}},
        {"pl.sight = 3 my.sight = 5", 0, nullptr, 5, 0,
         [](EvalTest& t) {
             // 3 * 16 = 48 dots.
             EXPECT_EQ(Heroes.front().m_nSightDots, 48);
             EXPECT_EQ(t.m_chara.m_nSightDots, 0);  // not of the hero side
         },
         {}},
        // System values.
        {"S2 = time + 1", 0, nullptr, 301, 0, [&](EvalTest& t) { EXPECT_EQ(t.StageVar(2), 301); }, {}},
        {"score = 1234567", 0, nullptr, 999999, 0, [](EvalTest&) { EXPECT_EQ(SaveData.m_nScore, 999999); }, {}},
        {"life = life + 200", 0, nullptr, 99, 0, [](EvalTest&) { EXPECT_EQ(SaveData.m_nLives, 99); }, {}},
        {"C1 = life life = 0", 0, [](EvalTest&) { SaveData.m_nLives = 999999; }, 999999, 0,
         [](EvalTest& t) { EXPECT_EQ(SaveData.m_nLives * 10 + t.C(1), 9999990); }, {}},
        {"scrlx = 600 scrly = -30", 0, nullptr, -30, 0,
         [&](EvalTest&) {
             // 600 is limited to 480, and the camera speed is a tenth of that, 48, shared out over
             // the sub-steps. The Y value is stored even though its camera does not start.
             EXPECT_EQ(Stage.m_nAutoScrollX, 480);
             EXPECT_EQ(Stage.m_nAutoScrollY, -30);
             EXPECT_DOUBLE_EQ(scene.m_scrollX.m_dCamAutoSpeed, 48.0 / Stage.m_dSubSteps);
             EXPECT_EQ(scene.m_scrollX.m_bCamAuto, 1);
             EXPECT_EQ(scene.m_scrollY.m_bCamAuto, 0);  // its switch is off
         },
         {}},
    };
    TakeBoxes();
    for (const cEvalCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " compat " + std::to_string(c.compat));
        // The test framework has already run SetUp once, so the loop tears down first. The scene
        // built in the last round is left for the framework's own TearDown, which keeps the pairs
        // balanced.
        TearDown();
        SetUp();
        // Must follow SetUp, which puts the switch back to 0.
        SysData.m_nCompat752 = c.compat;
        if (c.start) c.start(*this);
        std::string text = plat::Utf8ToSjis(c.text);
        EXPECT_EQ(Eval(text), c.value);
        EXPECT_EQ(bEvalError, c.error);
        if (c.check) c.check(*this);
        EXPECT_EQ(TakeBoxes(), c.boxes);
        // Even the failing texts of the table must not ask the program to close; texts that do so
        // have tests of their own below.
        EXPECT_EQ(m_env.Closes(), 0);
    }
}

TEST_F(EvalTest, RandStaysWithinItsBoundsEitherWayRound)
{
    // Indexed by the drawn value, so element 0 stays unused. The ASSERT bounds in the loop stop
    // the test before a stray value could index outside the array.
    bool seen[11] = {};
    for (int i = 0; i < 400; ++i) {
        int32_t v = Eval("C1 = rand(10, 1)");
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 10);
        seen[v] = true;
        EXPECT_EQ(C(1), v);
    }
    // With even odds, 400 draws miss a given one of the ten values with a chance of 0.9^400, about
    // 5e-19, so a missing value points to wrong bounds and not to bad luck.
    for (int v = 1; v <= 10; ++v) EXPECT_TRUE(seen[v]) << v;
    EXPECT_EQ(Eval("rand(-3, -3)"), -3);
}

TEST_F(EvalTest, OperatorAtAnEndIsAFatalErrorThatStopsTheText)
{
    C(1) = 4;
    // Unlike a division by zero, after which "(1 / 0) + (2 / 0)" still reports its second half, a
    // missing operand ends the text: C1 keeps its 4 although an assignment to 5 stands in both
    // texts.
    for (const char* text : {"C1 = 5 +", "* C1 = 5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Eval(text), 0);
        EXPECT_EQ(bEvalError, 1);
        EXPECT_EQ(C(1), 4);
        EXPECT_GE(m_env.Closes(), 1);
    }
}

TEST_F(EvalTest, BadVariableIndexUsesElementZeroAndAsksToClose)
{
    // The value is not lost: it lands in C0 and is returned as usual, with a single request to
    // close.
    EXPECT_EQ(Eval("C2000 = 6"), 6);
    EXPECT_EQ(C(0), 6);
    EXPECT_EQ(m_env.Closes(), 1);
}

TEST_F(EvalTest, SilentBoxesShowOnlyWithTheErrorLog)
{
    ErrLogInit(1, "EC_Game.txt");
    // The table runs this same text with the error log off and expects no box.
    EXPECT_EQ(Eval("sys.hp = 3"), 0);
    ErrLogInit(0, "EC_Game.txt");
    TakeBoxes();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    // Read the whole log: the debug box was shown while the error log was on.
    EXPECT_NE(plat::SjisToUtf8(m_env.Log()).find("ステータスの識別エラー（未定義？）"), std::string::npos);
}

TEST_F(EvalTest, NestingDepthIsLimited)
{
    auto nested = [](int depth) { return std::string(depth, '(') + "7" + std::string(depth, ')'); };
    EXPECT_EQ(Eval("C1 = " + nested(kEvalMaxDepth)), 7);
    EXPECT_EQ(bEvalError, 0);
    // One level past the limit gives up the whole text: the result is 0, the flag is set and C2 is
    // not assigned.
    EXPECT_EQ(Eval("C2 = " + nested(kEvalMaxDepth + 1)), 0);
    EXPECT_EQ(bEvalError, 1);
    EXPECT_EQ(C(2), 0);
    std::string log = m_env.Log();
    EXPECT_NE(log.find("brackets nested deeper"), std::string::npos);
    // First and last match are the same place, so the message was logged once and not again for
    // each level on the way out.
    EXPECT_EQ(log.find("brackets nested deeper"), log.rfind("brackets nested deeper"));
}

TEST_F(EvalTest, RunCodeAnimatesChangedGaugesAndReportsErrors)
{
    EXPECT_EQ(RunCode(std::string("my.hp = 20 my.sp = 15\0C1 = 9", 27), m_chara), 1);
    EXPECT_EQ(m_chara.m_nHp, 20);
    EXPECT_EQ(m_chara.m_nSp, 15);
    EXPECT_EQ(C(1), 0);  // the text ends at its NUL
    // HP went from 50 to 20, so its gauge must still have frames to play.
    EXPECT_NE(m_chara.m_gaugeHp.m_nFramesLeft, 0);
    // RunCode returns 1 for success and 0 for failure, the reverse of bEvalError. The bracket is
    // evaluated first and stores 3 in C1 before the division fails.
    EXPECT_EQ(RunCode("(C1 = 3) C2 = 1 / 0", m_chara), 0);
    EXPECT_EQ(C(1), 3);  // effects before the error stay
}

TEST_F(EvalTest, CodeCommandRunsItsText)
{
    cFlowCmd cmd = flowtest::Cmd(37);
    // Reads and writes the same variable, so the result counts the runs: 2 means the command ran
    // once in the frame, while a second run would give 4.
    cmd.m_strText = "S1 = S1 + 2";
    Install({flowtest::Flow(kTriggerAlways, {cmd})});
    Frame();
    EXPECT_EQ(StageVar(1), 2);
}

}  // namespace
