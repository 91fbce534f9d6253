#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/joystick.h"
#include "platform/keys.h"

namespace {

// Scancodes are the keyboard's USB usage ids.
constexpr int kScanZ = 29, kScan0 = 39, kScanRight = 79, kScanLShift = 225, kScanRShift = 229;

class KeysTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
    }
};

TEST_F(KeysTest, NamesAndCodes)
{
    const struct {
        const char* name;
        int vk;
    } cases[] = {{"Z", 'Z'}, {"z", 'Z'}, {"5", '5'}, {"65", 65}, {"Left", VK_LEFT}, {"ESCAPE", VK_ESCAPE},
                 {"F12", VK_F1 + 11}, {"F13", 0}, {"256", 0}, {"Shift", VK_SHIFT}, {"nope", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(plat::VkFromName(c.name), c.vk) << c.name;
}

TEST_F(KeysTest, TimelinePlaysByFrameInFileOrderAndReportsBadLines)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(plat::KeysParseTimeline("# menu\n3 X down\r\n2 Left down\n3 X up\n\n5 Left up\nten Z down\n4 Q sideways\n4 Q\n",
                                        &errors));
    EXPECT_EQ(errors.size(), 3u);
    plat::KeysAdvanceTo(1);
    EXPECT_FALSE(plat::KeyHeld(VK_LEFT));
    plat::KeysAdvanceTo(2);
    EXPECT_TRUE(plat::KeyHeld(VK_LEFT));
    plat::KeysAdvanceTo(3);
    EXPECT_FALSE(plat::KeyHeld('X'));  // down, then up, in the same frame
    plat::KeysAdvanceTo(9);
    EXPECT_FALSE(plat::KeyHeld(VK_LEFT));
}

TEST_F(KeysTest, ScancodesHoldTheirKeyAndBothShiftsTheGenericOne)
{
    EXPECT_EQ(plat::VkFromScancode(kScanZ), 'Z');
    EXPECT_EQ(plat::VkFromScancode(kScan0), '0');
    EXPECT_EQ(plat::VkFromScancode(kScanRight), VK_RIGHT);
    plat::KeyEventScancode(kScanLShift, true);
    plat::KeyEventScancode(kScanRShift, true);
    plat::KeyEventScancode(kScanLShift, true);  // a repeat
    plat::KeyEventScancode(kScanLShift, false);
    EXPECT_TRUE(plat::KeyHeld(VK_SHIFT));
    EXPECT_FALSE(plat::KeyHeld(VK_LSHIFT));
    plat::KeyEventScancode(kScanRShift, false);
    EXPECT_FALSE(plat::KeyHeld(VK_SHIFT));
    EXPECT_FALSE(plat::KeyHeld(-1));
    EXPECT_FALSE(plat::KeyHeld(300));
}

TEST_F(KeysTest, WindowEventsHoldKeysUntilReleasedOrFocusIsLost)
{
    plat::DisplayEvent e;
    e.kind = plat::DisplayEvent::kKeyDown;
    e.nScancode = kScanZ;
    plat::KeysOnDisplayEvent(e);
    plat::KeySet(VK_LEFT, true);  // the timeline's keys are not the window's
    EXPECT_TRUE(plat::KeyHeld('Z'));
    e.kind = plat::DisplayEvent::kFocusLost;
    plat::KeysOnDisplayEvent(e);
    EXPECT_FALSE(plat::KeyHeld('Z'));
    EXPECT_TRUE(plat::KeyHeld(VK_LEFT));
    e.kind = plat::DisplayEvent::kKeyDown;
    plat::KeysOnDisplayEvent(e);
    e.kind = plat::DisplayEvent::kKeyUp;
    plat::KeysOnDisplayEvent(e);
    EXPECT_FALSE(plat::KeyHeld('Z'));
}

// The trace sees each press and release of the window's keys once, when the
// key state already holds it; a repeat, the timeline and direct sets are not
// the window's.
std::vector<std::string> gTraced;

TEST_F(KeysTest, TheWindowsPressesAndReleasesAreTracedWhenTheStateHoldsThem)
{
    gTraced.clear();
    plat::SetKeyTrace([](int vk, bool down) {
        gTraced.push_back(std::to_string(vk) + (down ? " down" : " up") + (plat::KeyHeld(vk) == down ? "" : " unheld"));
    });
    plat::KeyEventScancode(kScanZ, true);
    plat::KeyEventScancode(kScanZ, true);
    plat::KeySet(VK_LEFT, true);
    plat::KeyEventScancode(kScanRShift, true);
    plat::KeyEventScancode(kScanZ, false);
    plat::KeyEventScancode(kScanZ, false);
    plat::SetKeyTrace(nullptr);
    plat::KeyEventScancode(kScanRShift, false);
    EXPECT_EQ(gTraced, (std::vector<std::string>{"90 down", "161 down", "90 up"}));
}

// A dialog that holds the input plays the timeline on frame by frame past the
// frames presented; the frames it took are not played again.
TEST_F(KeysTest, TheTimelinePlaysOnFrameByFrameAndNothingTwice)
{
    ASSERT_TRUE(plat::KeysParseTimeline("2 F1 down\n5 F1 up\n5 Z down\n8 Z up\n", nullptr));
    plat::KeysAdvanceTo(3);
    EXPECT_TRUE(plat::KeyHeld(VK_F1));
    std::vector<std::string> got;
    auto note = [&](int vk, bool down) { got.push_back(std::to_string(vk) + (down ? " down" : " up")); };
    EXPECT_TRUE(plat::KeysPlayNextFrame(note));  // 4
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(plat::KeysPlayNextFrame(note));  // 5
    EXPECT_EQ(got, (std::vector<std::string>{"112 up", "90 down"}));
    EXPECT_FALSE(plat::KeyHeld(VK_F1));
    EXPECT_TRUE(plat::KeyHeld('Z'));
    plat::KeysAdvanceTo(4);  // the presented frames catch up: nothing again
    EXPECT_TRUE(plat::KeyHeld('Z'));
    plat::KeysAdvanceTo(8);
    EXPECT_FALSE(plat::KeyHeld('Z'));
    EXPECT_FALSE(plat::KeysPlayNextFrame(note));
}

// The key a press opened a dialog with, told from the keys held from before:
// the held keys that went down last, those of one timeline frame together.
TEST_F(KeysTest, TheKeysPressedLastAreTheHeldOnesThatWentDownLast)
{
    const struct {
        const char* name;
        const char* timeline;
        uint64_t frame;
        std::vector<int> keys;
    } cases[] = {
        {"nothing held", "1 Right down\n4 Right up\n", 9, {}},
        {"a walk, then F1", "1 Right down\n170 F1 down\n", 170, {VK_F1}},
        {"F1 released: the walk", "1 Right down\n170 F1 down\n173 F1 up\n", 173, {VK_RIGHT}},
        {"one frame's presses", "1 Right down\n5 Z down\n5 F1 down\n", 9, {'Z', VK_F1}},
        {"a held key's second down is no press", "1 Right down\n5 F1 down\n6 Right down\n", 9, {VK_F1}},
        {"the last press released", "1 Right down\n5 Z down\n6 F1 down\n7 F1 up\n", 9, {'Z'}},
    };
    for (const auto& c : cases) {
        plat::KeysReleaseAll();
        ASSERT_TRUE(plat::KeysParseTimeline(c.timeline, nullptr)) << c.name;
        plat::KeysAdvanceTo(c.frame);
        EXPECT_EQ(plat::KeysPressedLast(), c.keys) << c.name;
    }
    // A frame the dialog plays on, and the window's keyboard, press keys too.
    plat::KeysReleaseAll();
    ASSERT_TRUE(plat::KeysParseTimeline("1 Right down\n3 Z down\n", nullptr));
    plat::KeysAdvanceTo(2);
    EXPECT_TRUE(plat::KeysPlayNextFrame(nullptr));
    EXPECT_EQ(plat::KeysPressedLast(), std::vector<int>{'Z'});
    plat::KeyEventScancode(kScanLShift, true);
    EXPECT_EQ(plat::KeysPressedLast(), (std::vector<int>{VK_SHIFT, VK_LSHIFT}));
}

TEST(Joystick, AxesSpanTheRuntimeRange)
{
    EXPECT_EQ(plat::JoyAxisFromSdl(-32768), 0u);
    EXPECT_EQ(plat::JoyAxisFromSdl(0), 32768u);
    EXPECT_EQ(plat::JoyAxisFromSdl(32767), 65535u);
}

}  // namespace
