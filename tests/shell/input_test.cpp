/*
 * Checks the path from keys and joysticks to the input state that menus and play read, and the
 * KeyConfig.dat file that maps them. A poll writes the direction and button words; RepeatDir() and
 * EdgeButtons() then thin those words in place, while PushHistory() and UpdateTimelines() record
 * them. Because the words are overwritten, a test has to poll or set them again before each
 * simulated frame. InputTest drives scripted keys through the scene manager, and PollTest puts
 * fake keys and joysticks under the poll functions.
 */
#include <cstring>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

class InputTest : public test::ShellTest {
protected:
    // The fixture creates a single input state, with an auto-repeat of 18 frames and then 6.
    cInputState& St() { return InputStates.At(0); }
    // One frame of polling as the frame driver does it, with the scripted keys of frame f.
    void PollFrame(uint64_t f)
    {
        // The timeline moves first, so a key scripted for frame f is already seen by the poll of
        // frame f.
        plat::KeysAdvanceTo(f);
        SceneManager.UpdateInput(InputStates);
    }
};

// A menu that reads the auto-repeated direction once per frame, fed by a key timeline.
TEST_F(InputTest, MenuAutoRepeatFromScriptedTimeline)
{
    // Key and action names are accepted in either case, as the last line of the script shows.
    ASSERT_TRUE(plat::KeysParseTimeline("1 Left down\n41 Left up\n43 left DOWN\n", nullptr));
    std::vector<int> passes;
    for (uint64_t f = 1; f <= 45; ++f) {
        PollFrame(f);
        St().RepeatDir();
        if (St().m_nDir & kPadLeft) passes.push_back(static_cast<int>(f));
    }
    // Held from frame 1: the press, then the 18th, 24th, 30th, 36th frame after; again at once on the new press.
    EXPECT_EQ(passes, (std::vector<int>{1, 19, 25, 31, 37, 43}));
}

TEST_F(InputTest, AxesRepeatIndependently)
{
    // RepeatDir() clears a held direction from the word, so left is set again before each call.
    // The sixth call is still inside left's delay of 18 frames, while up is a new press on its own
    // axis and passes at once.
    St().m_nDir = kPadLeft;
    for (int i = 0; i < 5; ++i) {
        St().m_nDir = kPadLeft;
        St().RepeatDir();
    }
    St().m_nDir = kPadLeft | kPadUp;
    St().RepeatDir();
    EXPECT_EQ(St().m_nDir, kPadUp);  // up is new, left still held
}

TEST_F(InputTest, PressHistoryFromScriptedTimeline)
{
    ASSERT_TRUE(plat::KeysParseTimeline("5 Z down\n15 Z up\n", nullptr));
    for (uint64_t f = 1; f <= 20; ++f) {
        PollFrame(f);
        St().PushHistory();
    }
    // Frame 20 now; button 1 was held on frames 5 to 14.
    EXPECT_EQ(St().InputAgo(1, 0), 0);
    // An age of n looks at frame 20 - n: 5 is frame 15, where the key went up, 6 is frame 14, the
    // last one held, 15 is frame 5, the first one held, and 16 is frame 4.
    EXPECT_EQ(St().InputAgo(1, 5), 0);
    EXPECT_EQ(St().InputAgo(1, 6), 1);
    EXPECT_EQ(St().InputAgo(1, 15), 1);
    EXPECT_EQ(St().InputAgo(1, 16), 0);
}

TEST_F(InputTest, LongRunStaysInItsRing)
{
    // The first argument 0 asks for the direction word. After 40 pushes, age 39 is the oldest of
    // them and must still be there.
    St().m_nDir = kPadRight;
    for (int i = 0; i < 40; ++i) St().PushHistory();
    EXPECT_EQ(St().InputAgo(0, 0), kPadRight);
    EXPECT_EQ(St().InputAgo(0, 39), kPadRight);
    St().ClearHistory();
    EXPECT_EQ(St().InputAgo(0, 0), 0);
}

TEST_F(InputTest, TimelinesRecordPressesAndReset)
{
    auto frames = [&](int16_t dir, int16_t buttons, int n) {
        for (int i = 0; i < n; ++i) {
            St().m_nDir = dir;
            St().m_nButtons = buttons;
            St().UpdateTimelines();
        }
    };
    frames(0, 0, 3);
    frames(kPadUp | kPadLeft, 4, 10);
    // Event 0 is the current state with its length in frames, and event 1 the state before it: 10
    // frames held after 3 frames idle. The list stays at 32 events when a new one enters at the
    // front.
    const cTimeline& upLeft = St().m_vDirTimelines.At(5);
    EXPECT_EQ(upLeft.At(0).nState, 1);
    EXPECT_EQ(upLeft.At(0).nFrames, 10);
    EXPECT_EQ(upLeft.At(1).nState, 0);
    EXPECT_EQ(upLeft.At(1).nFrames, 3);
    EXPECT_EQ(upLeft.size(), 32u);
    EXPECT_EQ(St().m_vDirTimelines.At(3).At(0).nState, 0);  // up alone: not exactly the word
    EXPECT_EQ(St().m_vDirTimelines.At(9).At(0).nState, 1);  // any direction
    // The button word 4 is bit 2, which timeline 3 follows.
    EXPECT_EQ(St().m_vButtonTimelines.At(3).At(0).nState, 1);
    EXPECT_EQ(St().m_vButtonTimelines.At(0).At(0).nState, 0);

    // A reset zeroes the events but keeps all 32, so the lists can be indexed straight afterwards.
    St().ResetTimelines();
    for (const cVecChk<cTimeline>* group : {&St().m_vDirTimelines, &St().m_vButtonTimelines})
        for (const cTimeline& t : *group) {
            ASSERT_EQ(t.size(), 32u);
            for (const cTimelineEvent& e : t) EXPECT_TRUE(e.nState == 0 && e.nFrames == 0);
        }
}

TEST_F(InputTest, EdgeButtonsReportOnePressUntilAllReleased)
{
    std::vector<int16_t> seen;
    auto frame = [&](int16_t held) {
        St().m_nButtons = held;
        St().EdgeButtons(0);
        seen.push_back(St().m_nButtons);
    };
    // The first frame reports button 1 and the next nine report nothing. Button 2 is also
    // swallowed while button 1 is down; only after a frame with no button does a press count
    // again.
    for (int i = 0; i < 10; ++i) frame(1);
    frame(3);  // button 2 while 1 is still held
    frame(0);
    frame(2);
    EXPECT_EQ(seen, (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

// The poll takes plain functions, which carry no state of their own, so the fakes read these
// globals and SetUp() clears them for each test.
bool gKeys[256];
bool FakeKeys(int vk) { return vk >= 0 && vk < 256 && gKeys[vk]; }

plat::JoyPos gJoy[8];
bool gJoyOk[8];
int gJoyReads[8];
bool FakeJoy(int n, plat::JoyPos* pos)
{
    // Failed reads are counted too, which lets the tests see when a joystick is left alone. The
    // number indexes the arrays directly and must be 0 to 7.
    ++gJoyReads[n];
    *pos = gJoy[n];
    return gJoyOk[n];
}

class PollTest : public InputTest {
protected:
    void SetUp() override
    {
        // The base goes first: it installs its own joystick function and a blank KeyConfig, which
        // would otherwise replace the fakes and the default keys set below.
        InputTest::SetUp();
        std::memset(gKeys, 0, sizeof gKeys);
        for (auto& j : gJoy) j = plat::JoyPos{32768, 32768, 0};
        std::memset(gJoyOk, 0, sizeof gJoyOk);
        std::memset(gJoyReads, 0, sizeof gJoyReads);
        SetKeyHeldFunc(FakeKeys);
        SetJoyReadFunc(FakeJoy);
        DefaultKeyConfig(KeyConfig);
    }
    void TearDown() override
    {
        // The base restores the joystick function but not this one.
        SetKeyHeldFunc(nullptr);
        InputTest::TearDown();
    }
    // Mode 1 turns PollPads() on and makes PollPadSimple() return 0; in mode 0 it is the other way
    // round.
    void Configured() { KeyConfig.nInputMode = 1; }
};

TEST_F(PollTest, SimplePollCombinesKeysAndJoystickReplacesThem)
{
    // A centred joystick without buttons leaves the keyboard's result standing. Left and right
    // together stay in the word, but the digit is 5, as with no direction.
    gKeys[VK_LEFT] = gKeys[VK_RIGHT] = gKeys['X'] = true;
    gJoyOk[0] = true;  // centred, no buttons
    EXPECT_EQ(St().PollPadSimple(0, 3, 60), 1);
    EXPECT_EQ(St().m_nDir, kPadLeft | kPadRight);
    EXPECT_EQ(St().m_nDigit, 5);
    EXPECT_EQ(St().m_nButtons, 2);
    EXPECT_EQ(St().PollPads(1, 60), 0);  // the configured poll is off

    gKeys[VK_LEFT] = false;
    gJoy[0].dwXpos = 0;
    gJoy[0].dwButtons = 1 << 2;
    St().PollPadSimple(0, 3, 60);
    EXPECT_EQ(St().m_nDir, kPadLeft);  // the joystick's left, not the keyboard's right
    EXPECT_EQ(St().m_nDigit, 4);
    EXPECT_EQ(St().m_nButtons, 1 << 2);
}

TEST_F(PollTest, ConfiguredPollPrefersLeftAndUp)
{
    Configured();
    gKeys[VK_LEFT] = gKeys[VK_RIGHT] = gKeys[VK_UP] = gKeys[VK_DOWN] = true;
    // F is entry 11 of the default keys. The four directions come first, so it is button bit 11 -
    // 4 = 7.
    gKeys['F'] = true;
    EXPECT_EQ(St().PollPadSimple(0, 3, 60), 0);
    EXPECT_EQ(St().PollPads(1, 60), 1);
    EXPECT_EQ(St().m_nDir, kPadLeft | kPadUp);
    EXPECT_EQ(St().m_nDigit, 1);
    EXPECT_EQ(St().m_nButtons, 1 << 7);
}

TEST_F(PollTest, ConfiguredJoystickEntries)
{
    Configured();
    KeyConfig.nJoysticks = 2;
    KeyConfig.Keys[1] = {1, 512, 0};       // right: joystick 1 X high
    // Code 256 has two meanings. Joystick 1 is pushed right, so X low does not hold, but its
    // button bit 8 is also 256 and presses button 1.
    KeyConfig.Keys[4] = {1, 256, 0};       // button 1: X low, or joystick button 9
    KeyConfig.Keys[5] = {3, 1, 0};         // button 2: joystick 3, not polled
    KeyConfig.Keys[6] = {0, 4, 0};         // button 3: joystick 0 button mask
    gJoyOk[0] = gJoyOk[1] = gJoyOk[3] = true;
    gJoy[1].dwXpos = 65535;
    gJoy[1].dwButtons = 1 << 8;
    gJoy[3].dwButtons = 0xFFFF;
    gJoy[0].dwButtons = 4;
    St().PollPads(1, 60);
    EXPECT_EQ(St().m_nDir, kPadRight);
    EXPECT_EQ(St().m_nButtons, 1 | 4);
    EXPECT_EQ(gJoyReads[3], 0);
}

TEST_F(PollTest, CountsFromTheFileAreClamped)
{
    Configured();
    // The last entry, F, still works and joystick 7 is read once, so oversized counts are cut to
    // what exists.
    KeyConfig.nEntries = 1000;
    KeyConfig.nJoysticks = 1000;
    gKeys['F'] = true;
    gJoyOk[7] = true;
    St().PollPads(1, 60);
    EXPECT_EQ(St().m_nButtons, 1 << 7);
    EXPECT_EQ(gJoyReads[7], 1);

    // Four directions and two buttons make 6 entries, so F, though still held, no longer counts
    // and Z gives bit 0. A negative joystick count reads none.
    KeyConfig.nEntries = 6;  // two buttons in use
    KeyConfig.nJoysticks = -3;
    gKeys['Z'] = true;
    St().PollPads(1, 60);
    EXPECT_EQ(St().m_nButtons, 1);
    EXPECT_EQ(gJoyReads[7], 1);
}

TEST_F(PollTest, JoystickThatFailsWaitsAlonePerRetryCountdown)
{
    Configured();
    KeyConfig.nJoysticks = 2;
    gJoyOk[0] = true;
    gJoyOk[1] = false;
    // The first poll fails and the next 120 skip joystick 1, which makes 121; the poll after the
    // loop is the first to try it again. Joystick 0 is read every time.
    for (int f = 0; f < 121; ++f) St().PollPads(1, 60);
    EXPECT_EQ(gJoyReads[0], 121);
    EXPECT_EQ(gJoyReads[1], 1);  // then waits 2 x 60 frames
    gJoyOk[1] = true;
    St().PollPads(1, 60);
    EXPECT_EQ(gJoyReads[1], 2);
    EXPECT_EQ(St().m_bJoyGood[1], 1);
}

TEST_F(PollTest, DirDigitOfWords)
{
    // Digits run in rows of three from the top left: left takes 1 from 5 and up takes 3, so left
    // with up is 1. With all four held, left and up win.
    const struct {
        int16_t dir;
        int digit;
    } cases[] = {{0, 5}, {kPadLeft, 4}, {kPadRight, 6}, {kPadUp, 2}, {kPadDown, 8}, {kPadLeft | kPadUp, 1},
                 {kPadRight | kPadDown, 9}, {kPadLeft | kPadRight | kPadUp | kPadDown, 1}};
    for (const auto& c : cases) EXPECT_EQ(cInputState::DirDigit(c.dir), c.digit) << c.dir;
}

// --- KeyConfig.dat ---

std::string Le(uint32_t v, int bytes)
{
    std::string s;
    // Lowest byte first, whatever the host's byte order: Le(0x0201, 2) gives the bytes 01 02.
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

TEST_F(InputTest, KeyConfigMissingGivesDefaults)
{
    // A missing file only returns 0; the caller fills in the defaults itself.
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", KeyConfig), 0);
    DefaultKeyConfig(KeyConfig);
    // The four arrows, then Z X C V A S D F, all on device 8, the keyboard.
    const uint16_t codes[12] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(KeyConfig.Keys[i].nDevice, 8);
        EXPECT_EQ(KeyConfig.Keys[i].nCode, codes[i]);
    }
    EXPECT_EQ(KeyConfig.nEntries, 12);
    EXPECT_EQ(KeyConfig.nJoysticks, 1);
    EXPECT_EQ(KeyConfig.nInputMode, 0);
}

TEST_F(InputTest, KeyConfigFileIsReadLittleEndian)
{
    std::string bytes;
    // Each entry takes 8 bytes: device, code and two more bytes. Twelve of them and three 4-byte
    // counts make 12 * 8 + 12 = 108. Entry 11 has device 11 % 9 = 2.
    for (int i = 0; i < 12; ++i) bytes += Le(i % 9, 4) + Le(0x100 + i, 2) + Le(0xBEEF, 2);
    bytes += Le(12, 4) + Le(3, 4) + Le(1, 4);
    ASSERT_EQ(bytes.size(), 108u);
    test::WriteFile("user_data/KeyConfig.dat", bytes);
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", KeyConfig), 1);
    EXPECT_EQ(KeyConfig.Keys[11].nDevice, 2);
    EXPECT_EQ(KeyConfig.Keys[11].nCode, 0x10B);
    EXPECT_EQ(KeyConfig.nJoysticks, 3);
    EXPECT_EQ(KeyConfig.nInputMode, 1);
}

TEST_F(InputTest, DamagedTenByteKeyConfigKeepsWhatItLacks)
{
    // Ten bytes hold the whole of entry 0 and the low half of entry 1's device. The short file
    // still counts as read.
    test::WriteFile("user_data/KeyConfig.dat", Le(8, 4) + Le('Q', 2) + Le(0, 2) + Le(0x0201, 2));
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", KeyConfig), 1);
    EXPECT_EQ(KeyConfig.Keys[0].nDevice, 8);
    EXPECT_EQ(KeyConfig.Keys[0].nCode, 'Q');
    EXPECT_EQ(KeyConfig.Keys[1].nDevice, 0x0201);  // low half from the file, high half as it was (0)
    EXPECT_EQ(KeyConfig.Keys[2].nDevice, 0);
    EXPECT_EQ(KeyConfig.nEntries, 0);
    EXPECT_EQ(KeyConfig.nInputMode, 0);

    // The simple poll still serves the keyboard.
    plat::KeySet(VK_DOWN, true);
    // The input mode was not in the file and stays 0, which keeps the simple poll on.
    SceneManager.UpdateInput(InputStates);
    EXPECT_EQ(St().m_nDir, kPadDown);

    // Over a block that held values, the missing bytes keep them.
    DefaultKeyConfig(KeyConfig);
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", KeyConfig), 1);
    EXPECT_EQ(KeyConfig.Keys[1].nDevice, 0x0201);  // the high half of the default 8 is 0 too
    EXPECT_EQ(KeyConfig.Keys[1].nCode, VK_RIGHT);
    EXPECT_EQ(KeyConfig.nEntries, 12);
}

}  // namespace
