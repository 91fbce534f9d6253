// Variable escapes of message texts, without graphics.
#include "objects/msg_escape.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "../support/test_support.h"

namespace {

class MsgEscape : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<test::LogAndWindow>();
        m_common.assign(1001, 0);
        m_stage.assign(1000, 0);
    }
    std::string Expand(std::string text, bool withStage = true)
    {
        ExpandEscapes(text, &m_common, withStage ? &m_stage : nullptr);
        return text;
    }
    cVecChk<int32_t> m_common, m_stage;
    std::unique_ptr<test::LogAndWindow> m_env;
};

TEST_F(MsgEscape, Table)
{
    m_common.At(5) = 42;
    m_common.At(1) = 1;
    m_common.At(1000) = 77;
    m_common.At(7) = -7;
    m_common.At(8) = INT_MIN;
    m_common.At(9) = 123;
    m_stage.At(12) = 5;
    m_stage.At(999) = 9;
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"#C5", "42"},
        {"#C5_4.", "  42"},
        {"#C5_4Z.", "0042"},
        {"#C5_4P.", "+  42"},
        {"#C7_3Z", "-007"},
        {"#c5 and #s12", "42 and 5"},
        {"#C0", "#C0"},
        {"#C1000", "77"},
        {"#C1001", "#C1001"},
        {"#S1000", "#S1000"},
        {"#S999", "9"},
        {"#X5", "#X5"},
        {"#5", "#5"},
        {"#C", "#C"},
        {"#S12", "5"},
        {"#S12.", "5"},
        {"#S12abc", "5abc"},
        {"#S12..", "5."},
        {"#C9_1", "123"},   // a width below the digits prints them all
        {"#C9_0", "123"},   // width 0 is no width
        {"#C5_38", "      42"},  // a later digit replaces the width
        {"#C7_5", "-    7"},    // the sign before the spaces
        {"#C7_5Z", "-00007"},
        {"#C8", "-2147483648"},
        {"#C8_9PZ", "-2147483648"},
        {"#C1_9PZ", "+000000001"},
        {"#CS12", "0"},  // both marks: the common variable
        {"#S5_4S", "   0S"},  // S after the format part ends the escape
        {"#000000000005C", "42"},
        {"#C000000000005", "42"},
        {"#C100000000005", "#C100000000005"},  // saturates, never wraps into range
        {"#C4294967301", "#C4294967301"},      // 2^32 + 5
        {"##C5", "#42"},
        {"#C5#C5", "4242"},
        {"#C5_", "42"},
        {"#C5__4", "  42"},
        {"\x81#C5", "\x81" "42"},  // a lone lead byte: "#" is no trail byte
        {"#C5\x82\xA0", "42\x82\xA0"},  // a full-width character ends the escape
        {"\x82#C5", "\x82" "42"},
        {"\x83S#S12", "\x83S5"},  // a trail byte that looks like a mark
        {"#C5\x81", "42\x81"},    // a lead byte at the end
        {"#", "#"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.want) << "text: " << c.text;
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(MsgEscape, WithoutAStageItsEscapesStay)
{
    m_common.At(3) = 6;
    EXPECT_EQ(Expand("#S3 #C3", false), "#S3 6");
}

TEST_F(MsgEscape, InsertedTextIsNotScannedAgain)
{
    // A value's text never forms a new escape with what follows.
    m_common.At(2) = 12;
    EXPECT_EQ(Expand("#C2#C2_2"), "1212");
}

}  // namespace
