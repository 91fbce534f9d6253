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

TEST(Joystick, AxesSpanTheRuntimeRange)
{
    EXPECT_EQ(plat::JoyAxisFromSdl(-32768), 0u);
    EXPECT_EQ(plat::JoyAxisFromSdl(0), 32768u);
    EXPECT_EQ(plat::JoyAxisFromSdl(32767), 65535u);
}

}  // namespace
