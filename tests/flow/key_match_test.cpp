// Key sequences matched against input states fed frame by frame.
#include <gtest/gtest.h>

#include <climits>

#include "flow/key_state.h"
#include "flow_fixture.h"

namespace {

using namespace flowtest;

constexpr int16_t kDown = kPadDown;
constexpr int16_t kRight = kPadRight;
constexpr int kKeyLeft = 1;
constexpr int kKeyRight = 2;
constexpr int kKeyDown = 4;
constexpr int kKeyButton1 = 11;

cKeyCond Pressed(int key, int16_t holdMin = 0, int16_t holdMax = 0)
{
    cKeyCond k;
    k.Init(786);
    k.Clear();
    k.m_vecKey.assign(19, 0);
    k.m_vecKey[static_cast<size_t>(key)] = 1;
    k.m_nHoldMin = holdMin;
    k.m_nHoldMax = holdMax;
    k.m_bAnyHold = holdMax == 0 ? 1 : 0;
    return k;
}

class KeyMatch : public FlowTest {
protected:
    void Feed(int16_t dir, int16_t buttons, int frames = 1)
    {
        cInputState& in = InputStates.At(0);
        for (int f = 0; f < frames; ++f) {
            in.m_nDir = dir;
            in.m_nButtons = buttons;
            in.UpdateTimelines();
        }
    }
    // One flow of the conditions, oldest first.
    void InstallKeys(std::vector<cKeyCond> keys, int8_t tolerance, int8_t continuous = 0, int8_t keyGroup = 0)
    {
        cFlow f = Flow(kTriggerAlways, {Wait(0)});
        f.m_vecKeyCond = std::move(keys);
        f.m_nKeyGap = tolerance;
        f.m_bKeyRepeat = continuous;
        f.m_nKeyGroup = keyGroup;
        Install({f});
    }
    bool Matches() { return m_chara.MatchKeySequence(Run(0), InputStates.At(0), static_cast<uint8_t>(Run(0).m_pFlow->m_nKeyGap)); }
};

TEST_F(KeyMatch, DownThenRightWithinTheTolerance)
{
    struct Case {
        int gap;
        bool tol0, tol3;
    };
    for (const Case k : {Case{0, true, true}, Case{1, false, true}, Case{3, false, true}, Case{4, false, false}}) {
        for (const int8_t tolerance : {0, 3}) {
            InputStates.At(0).ResetTimelines();
            Feed(0, 0, 5);
            Feed(kDown, 0, 3);
            Feed(0, 0, k.gap);
            Feed(kRight, 0);
            InstallKeys({Pressed(kKeyDown), Pressed(kKeyRight)}, tolerance);
            EXPECT_EQ(Matches(), tolerance ? k.tol3 : k.tol0) << "gap " << k.gap << " tolerance " << int(tolerance);
            // Right held on: the sequence is found behind the whole press.
            Feed(kRight, 0, 5);
            EXPECT_EQ(Matches(), tolerance ? k.tol3 : k.tol0) << "gap " << k.gap << " held";
        }
    }
}

// Down and button 1 pressed in the same frame: down is found only one frame
// later than where the button's run begins.
TEST_F(KeyMatch, LateMatchUnderTheCompatibilitySwitch)
{
    for (const int32_t compat : {0, 1}) {
        SysData.m_nCompat669 = compat;
        InputStates.At(0).ResetTimelines();
        Feed(0, 0, 5);
        Feed(kDown, 1);
        InstallKeys({Pressed(kKeyDown), Pressed(kKeyButton1)}, 2);
        // The newer condition matches there too: only the switch lets it count.
        EXPECT_EQ(Matches(), compat == 1);
        m_chara.m_Def.m_vecFlow[0].m_nKeyGap = 0;
        EXPECT_FALSE(Matches());

        // A newer condition of exactly 2 frames does not match there.
        InputStates.At(0).ResetTimelines();
        Feed(0, 0, 5);
        Feed(kDown, 1);
        Feed(0, 1);
        InstallKeys({Pressed(kKeyDown), Pressed(kKeyButton1, 2, 2)}, 2);
        EXPECT_TRUE(Matches()) << compat;
    }
}

TEST_F(KeyMatch, HoldTimesAndTheFacingSwap)
{
    InstallKeys({Pressed(kKeyButton1, 1, 1)}, 0);
    std::vector<bool> seen;
    Feed(0, 0, 2);
    for (int f = 0; f < 3; ++f) {
        Feed(0, 1);
        seen.push_back(Matches());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    InstallKeys({Pressed(kKeyButton1)}, 0);
    EXPECT_TRUE(Matches());
    Feed(0, 0);
    EXPECT_FALSE(Matches());

    // A relative condition on left reads right for a character facing left.
    Feed(kRight, 0, 2);
    cKeyCond left = Pressed(kKeyLeft);
    left.m_bFacing = 1;
    InstallKeys({left}, 0);
    m_chara.m_bRight = 0;
    EXPECT_TRUE(Matches());
    m_chara.m_bRight = 1;
    EXPECT_FALSE(Matches());
    left.m_bFacing = 0;
    m_chara.m_bRight = 0;
    InstallKeys({left}, 0);
    EXPECT_FALSE(Matches());
}

// Facing left, a relative condition reads each horizontal key from its
// mirror: left and right, up-left and up-right, down-left and down-right.
TEST_F(KeyMatch, ARelativeConditionMirrorsEveryHorizontalKey)
{
    // The direction words of keys 1 to 8.
    const int16_t word[9] = {0,      kPadLeft,           kPadRight,          kPadUp,
                             kDown,  kPadUp | kPadLeft,  kDown | kPadLeft,   kPadUp | kPadRight,
                             kDown | kPadRight};
    const int mirror[9] = {0, 2, 1, 3, 4, 7, 8, 5, 6};
    for (int key = 1; key <= 8; ++key) {
        cKeyCond cond = Pressed(key);
        cond.m_bFacing = 1;
        InstallKeys({cond}, 0);
        for (const bool facingLeft : {true, false}) {
            m_chara.m_bRight = facingLeft ? 0 : 1;
            for (int held = 1; held <= 8; ++held) {
                Feed(word[held], 0, 2);
                EXPECT_EQ(Matches(), held == (facingLeft ? mirror[key] : key))
                    << "key " << key << " held " << held << (facingLeft ? " facing left" : " facing right");
            }
        }
    }
}

// Down and button 1 held: the modes count the keys of a condition that match.
TEST_F(KeyMatch, ModesAllAnyAndExactlyOne)
{
    constexpr int kKeyButton2 = 12;
    auto keys = [](int8_t mode, std::initializer_list<std::pair<int, uint8_t>> states) {
        cKeyCond k = Pressed(0);
        k.m_vecKey.assign(19, 0);
        for (auto [key, state] : states) k.m_vecKey[static_cast<size_t>(key)] = state;
        k.m_nMode = mode;
        return k;
    };
    struct Case {
        cKeyCond cond;
        bool holds;
    } cases[] = {
        {keys(0, {{kKeyDown, 1}, {kKeyButton1, 1}}), true},
        {keys(0, {{kKeyDown, 1}, {kKeyButton2, 1}}), false},
        {keys(1, {{kKeyDown, 1}, {kKeyButton2, 1}}), true},
        {keys(1, {{kKeyLeft, 1}, {kKeyButton2, 1}}), false},
        {keys(2, {{kKeyDown, 1}, {kKeyButton2, 1}}), true},
        {keys(2, {{kKeyDown, 1}, {kKeyButton1, 1}}), false},       // two match
        {keys(2, {{kKeyDown, 1}, {kKeyButton1, 1}, {kKeyLeft, 1}}), false},
        {keys(2, {{kKeyLeft, 1}, {kKeyButton2, 1}}), false},       // none
        {keys(2, {{kKeyDown, 1}, {kKeyButton2, 2}}), false},       // released counts as a match
    };
    Feed(0, 0, 3);
    Feed(kDown, 1, 3);
    for (const Case& c : cases) {
        InstallKeys({c.cond}, 0);
        EXPECT_EQ(Matches(), c.holds) << "mode " << int(c.cond.m_nMode) << ", case " << (&c - cases);
    }
}

TEST_F(KeyMatch, HeldFlowsStartOnceContinuousOnesKeepMatching)
{
    Feed(kDown, 0, 2);
    Feed(kRight, 0);
    InstallKeys({Pressed(kKeyDown), Pressed(kKeyRight)}, 0, 0, 4);
    cFlowRun& run = Run(0);
    EXPECT_TRUE(m_chara.TestFlowKeyConds(run));
    Feed(kRight, 0);
    // Held: no second start, and the key group is held back for the step.
    EXPECT_FALSE(m_chara.TestFlowKeyConds(run));
    EXPECT_EQ(m_chara.m_vRunningIds.At(4), 1);
    EXPECT_EQ(m_chara.m_vEndedIds.At(4), 1);
    EXPECT_EQ(m_chara.m_bFlowEnded, 1);
    Feed(0, 0);
    EXPECT_FALSE(m_chara.TestFlowKeyConds(run));
    EXPECT_EQ(run.m_bKeyHeld, 0);

    // Continuous: once the sequence matched, the last condition alone holds it.
    Feed(kDown, 0, 2);
    Feed(kRight, 0);
    InstallKeys({Pressed(kKeyDown), Pressed(kKeyRight)}, 0, 1);
    cFlowRun& cont = Run(0);
    for (int f = 0; f < 4; ++f) {
        EXPECT_TRUE(m_chara.TestFlowKeyConds(cont)) << f;
        Feed(kRight, 0);
    }
    Feed(0, 0);
    EXPECT_FALSE(m_chara.TestFlowKeyConds(cont));
    Feed(kRight, 0);
    EXPECT_FALSE(m_chara.TestFlowKeyConds(cont));
}

TEST_F(KeyMatch, TheTriggerStartsAKeyFlowOnce)
{
    Feed(kDown, 0, 2);
    InstallKeys({Pressed(kKeyDown)}, 0);
    Frame();
    EXPECT_EQ(Run(0).m_bStarted, 1);
    EXPECT_EQ(Run(0).m_nKeySnapshot, kKeyDown);
    for (int f = 0; f < 3; ++f) {
        Feed(kDown, 0);
        Frame();
        EXPECT_EQ(Run(0).m_bStarted, 0) << f;
    }
    Feed(0, 0);
    Frame();
    Feed(kDown, 0);
    Frame();
    EXPECT_EQ(Run(0).m_bStarted, 1);
}

TEST_F(KeyMatch, DamagedConditionsAndCursorLimits)
{
    // Fewer key states than keys: the missing ones are not tested.
    cKeyCond shortList = Pressed(kKeyDown);
    shortList.m_vecKey.resize(5);
    cKeyCond none = shortList;
    none.m_vecKey.clear();
    Feed(kDown, 0, 3);
    InstallKeys({none, shortList}, 0);
    EXPECT_TRUE(Matches());

    // A long sequence walks back past the 32 runs the timelines keep.
    for (int f = 0; f < 40; ++f) Feed(f % 2 ? kDown : 0, 0);
    std::vector<cKeyCond> many;
    for (int i = 0; i < 60; ++i) many.push_back(Pressed(i % 2 ? kKeyDown : 0));
    InstallKeys(many, 100);
    Matches();
    cKeyCursors cursors{};
    cCharaBase::ShiftKeyCursors(InputStates.At(0), cursors, INT_MIN);
    for (const cKeyCursor& c : cursors) EXPECT_EQ(c.k, 31);
    cCharaBase::ShiftKeyCursors(InputStates.At(0), cursors, INT_MAX);
    for (const cKeyCursor& c : cursors) EXPECT_GE(c.k, 0);

    // Hold times from a damaged file.
    cKeyCond odd = Pressed(kKeyDown, INT16_MIN, INT16_MAX);
    odd.m_bAnyHold = 0;
    odd.m_nMode = 9;
    InstallKeys({odd, odd}, INT8_MAX);
    Matches();
}

TEST(FirstPressedKey, TheFirstPressedDirection)
{
    cInputState in;
    EXPECT_EQ(FirstPressedKey(in), 0);
    in.m_nDir = kPadDown | kPadLeft;
    in.UpdateTimelines();
    EXPECT_EQ(FirstPressedKey(in), 6);
    in.m_nDir = kPadUp;
    in.UpdateTimelines();
    EXPECT_EQ(FirstPressedKey(in), 3);
}

}  // namespace
