// Boot.dat and Window.dat images, the placement clamp and the sound slot count.
#include <gtest/gtest.h>

#include <cstring>

#include "../support/test_support.h"
#include "base/record_file.h"
#include "shell/boot_window_data.h"
#include "shell/startup.h"

namespace {

// Packs the values as 4-byte integers in the machine's own byte order, with no padding, so a whole
// file compares byte for byte; five values make 20 bytes.
std::string Image(std::initializer_list<int32_t> values)
{
    std::string b;
    for (int32_t v : values) b.append(reinterpret_cast<const char*>(&v), 4);
    return b;
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { nCurVersion = 786; }
    test::TempDir dir_;
};

TEST_F(RecordsTest, BootDatImageAndDefaults)
{
    cBootData b;
    EXPECT_EQ(b.m_nMode, 1);
    EXPECT_EQ(b.m_bDoNotAsk, 0);
    ASSERT_EQ(b.SaveFile("Boot.dat"), 1);
    // The third and fourth values are m_nMode and m_bDoNotAsk; the image loaded next swaps them to
    // 0 and 1, so neither can pass on its default.
    EXPECT_EQ(test::ReadFile("Boot.dat"), Image({786, 2, 1, 0, 0}));
    test::WriteFile("Boot.dat", Image({786, 2, 0, 1, 0}));
    ASSERT_EQ(b.LoadFile("Boot.dat"), 1);
    EXPECT_EQ(b.m_nMode, 0);
    EXPECT_EQ(b.m_bDoNotAsk, 1);
}

TEST_F(RecordsTest, NewerBootDatKeepsTheDefaults)
{
    // 787 is one above nCurVersion, so LoadFile returns 0 and the file's 0 and 1 must not reach
    // the fields.
    test::WriteFile("Boot.dat", Image({787, 2, 0, 1, 0}));
    cBootData b;
    EXPECT_EQ(b.LoadFile("Boot.dat"), 0);
    EXPECT_EQ(b.m_nMode, 1);
    EXPECT_EQ(b.m_bDoNotAsk, 0);
}

TEST_F(RecordsTest, WindowDatCornerIsClampedToTheDesktop)
{
    SetFullScreenMetrics(1280, 1000);
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // Both upper bounds are inclusive: x = 1281 becomes 1280 and y = 100000 becomes 1000, while
    // negative corners become 0.
    const Case cases[] = {{-50, 100000, 0, 1000}, {1281, -1, 1280, 0}, {300, 200, 300, 200}};
    for (const auto& c : cases) {
        test::WriteFile("Window.dat", Image({786, 5, c.x, c.y, 9999, -3, 1, 0}));
        cWindowData w;
        ASSERT_EQ(w.LoadFile("Window.dat"), 1);
        EXPECT_EQ(w.m_nX, c.wantX);
        EXPECT_EQ(w.m_nY, c.wantY);
        EXPECT_EQ(w.m_nW, 9999);  // the size is not checked
        EXPECT_EQ(w.m_nH, -3);
        EXPECT_EQ(w.m_bMaximised, 1);
    }
    // The metrics are global and outlive this test.
    SetFullScreenMetrics(1920, 1080);
}

TEST_F(RecordsTest, WindowDatRoundTrip)
{
    cWindowData w;
    w.Set(1, 2, 640, 480, 1);
    ASSERT_EQ(w.SaveFile("Window.dat"), 1);
    EXPECT_EQ(test::ReadFile("Window.dat"), Image({786, 5, 1, 2, 640, 480, 1, 0}));
}

TEST(SoundSlots, AnEmptySoundDatabaseStillHasTheSystemSounds)
{
    // An empty database counts as one entry: 0 and 1 both give 17, and 5 gives 17 + 4 = 21.
    EXPECT_EQ(SoundSlotCount(0), 17);
    EXPECT_EQ(SoundSlotCount(1), 17);
    EXPECT_EQ(SoundSlotCount(5), 21);
}

}  // namespace
