#include "project/systext.h"

#include <vector>

#include "platform/text.h"
#include "sysdata_fixture.h"

namespace {

struct BoxCall {
    int32_t x, y, w, h;
    std::string text;
};
std::vector<BoxCall>& Calls()
{
    static std::vector<BoxCall> calls;
    return calls;
}
void RecordBox(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text) { Calls().push_back({x, y, w, h, text}); }

// Works on the global record, as the screens do, and puts it back afterwards.
class SysTextTest : public test::SysDataTest {
protected:
    void SetUp() override
    {
        SysDataTest::SetUp();
        saved_ = SysData;
        Calls().clear();
        SetSysTextBoxDrawer(&RecordBox);
    }
    void TearDown() override
    {
        SetSysTextBoxDrawer(nullptr);
        SysData = saved_;
        SysDataTest::TearDown();
    }
    cSysData saved_;
};

TEST_F(SysTextTest, CountsCharactersNotBytes)
{
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {SJ("ステージに挑む"), 7},
        {std::string(SJ("あ")) + "a\nb", 3},  // a line feed takes no column
        {"%d%%", 4},
        {"a\x82", 2},  // a lead byte cut off at the end still counts
    };
    for (auto& [text, n] : cases) EXPECT_EQ(CountSysTextChars(text), n) << plat::SjisToUtf8(text);
}

TEST_F(SysTextTest, CentresOnTheWidestText)
{
    EXPECT_EQ(CenterSysTextX(320, 10, 2, true), 256);
    EXPECT_EQ(CenterSysTextX(320, 10, 2, false), 264);
    EXPECT_EQ(CenterSysTextX(320, 10, 0, false), 320);
    EXPECT_EQ(CenterSysTextX(320, 10, 0, true), 312);
    EXPECT_EQ(CenterSysTextX(320, 10, -3, false), 320);
    // Texts 14 and 16: "オートセーブＯＮ" (8) and the 23-character message.
    EXPECT_EQ(CenterSysTextX(0, 14, 3, false), -23 * 8);
}

TEST_F(SysTextTest, DrawsOneBoxOfTheTexts)
{
    DrawSysTexts(100, 50, 10, 2, true);
    ASSERT_EQ(Calls().size(), 1u);
    const BoxCall& c = Calls()[0];
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 50);
    EXPECT_EQ(c.w, 8 * 16);
    EXPECT_EQ(c.h, 2 * 16);
    EXPECT_EQ(c.text, std::string(" ") + SJ("ステージに挑む") + "\n " + SJ("やっぱりやめる") + "\n");

    Calls().clear();
    SysData.m_vSysTexts.At(16) = "100% %s";  // drawn as it stands
    DrawSysTexts(0, 0, 16, 1, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "100% %s\n");
    EXPECT_EQ(Calls()[0].w, 7 * 16);
    EXPECT_EQ(Calls()[0].h, 16);
}

TEST_F(SysTextTest, NoBoxForNoTexts)
{
    DrawSysTexts(0, 0, 10, 0, true);
    DrawSysTexts(0, 0, 10, -1, false);
    EXPECT_TRUE(Calls().empty());
    SetSysTextBoxDrawer(nullptr);
    DrawSysTexts(0, 0, 10, 2, false);  // unbound: nothing to draw with
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SysTextTest, TextOutsideTheListIsAFatalError)
{
    int before = env_.Closes();
    EXPECT_EQ(CenterSysTextX(320, 28, 2, false), 320 - CountSysTextChars(SysData.m_vSysTexts.At(28)) * 8);
    EXPECT_GT(env_.Closes(), before);
    EXPECT_NE(env_.Log().find("err V[29]"), std::string::npos);
}

TEST_F(SysTextTest, StatusLowByLimitOrPercentage)
{
    struct Case {
        int32_t limit, percent, value, max, low;
    };
    const Case cases[] = {
        {33, 1, 33, 100, 1},   // the limits an old file is upgraded to
        {33, 1, 34, 100, 0},
        {33, 1, 1, 3, 0},      // 33.3 percent is above a limit of 33
        {0, 0, 0, 100, 1},
        {0, 0, 1, 100, 0},
        {-5, 0, -5, 0, 1},
        {33, 1, 0, 0, 0},      // 0 / 0: never low
        {33, 1, 5, 0, 0},      // +inf
        {33, 1, -1, 0, 1},     // -inf
        {33, 1, 30000000, 100000000, 1},  // value * 100 would overflow an int
        {33, 1, -10, 100, 1},
        {33, 1, 50, -100, 1},  // a negative maximum gives a negative share
    };
    for (const Case& c : cases) {
        cSysStatusItem& item = SysData.m_vStatusItems.At(2);
        item.m_nLowLimit = c.limit;
        item.m_bLowPercent = c.percent;
        EXPECT_EQ(IsStatusLow(2, c.value, c.max), c.low) << c.limit << " " << c.percent << " " << c.value << "/" << c.max;
    }
}

TEST_F(SysTextTest, StatusOfAnUpgradedOldProject)
{
    cSysData old;
    ASSERT_EQ(old.SaveFileAtVersion("System.dat", 500), 1);
    ASSERT_EQ(SysData.Load("System.dat", 0), 1);
    EXPECT_EQ(IsStatusLow(2, 33, 100), 1);
    EXPECT_EQ(IsStatusLow(3, 34, 100), 0);
    // The score and lives items keep a limit of 0 and no percentage.
    EXPECT_EQ(IsStatusLow(4, 0, 100), 1);
    EXPECT_EQ(IsStatusLow(4, 1, 100), 0);
}

}  // namespace
