// Variable escapes of message texts, without graphics.
#include "objects/msg_escape.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "../support/test_support.h"
#include "base/number_text.h"
#include "graphics/dd_sjis.h"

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

// The expansion as first written: each escape replaced in place, the rest of
// the text moved behind it.
void ReplaceInPlace(std::string& text, const cVecChk<int32_t>& common, const cVecChk<int32_t>& stage)
{
    std::string number;
    size_t i = 0;
    while (i < text.size()) {
        if (IsDbcsChar(text.c_str() + i)) {
            i += 2;
            continue;
        }
        if (text[i] != '#') {
            ++i;
            continue;
        }
        int32_t num = 0, width = 0;
        bool isC = false, isS = false, plus = false, zero = false, format = false;
        size_t end = i + 1;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (c >= '0' && c <= '9') {
                if (format) width = c - '0';
                else num = num > 1000 ? 1001 : num * 10 + (c - '0');
            } else if (c == '_') {
                format = true;
            } else if (!format && (c == 'C' || c == 'c')) {
                isC = true;
            } else if (!format && (c == 'S' || c == 's')) {
                isS = true;
            } else if (format && (c == 'P' || c == 'p')) {
                plus = true;
            } else if (format && (c == 'Z' || c == 'z')) {
                zero = true;
            } else {
                break;
            }
        }
        if (end < text.size() && text[end] == '.') ++end;
        const cVecChk<int32_t>* vars = isC && num >= 1 && num <= 1000 ? &common
                                       : isS && num >= 1 && num <= 999  ? &stage
                                                                        : nullptr;
        if (!vars) {
            ++i;
            continue;
        }
        FormatNumber(number, vars->At(num), width, zero, plus);
        text.replace(i, end - i, number);
        i += number.size();
    }
}

// Random texts of escape parts, full-width characters, lone lead and trail
// bytes and plain text, often ending inside an escape or a character: the
// one-pass expansion is the in-place one, byte for byte.
TEST_F(MsgEscape, OnePassExpandsAsTheInPlaceReplacement)
{
    for (int32_t i = 1; i <= 1000; ++i) m_common.At(i) = i * 7919 - 3000000;
    for (int32_t i = 1; i < 1000; ++i) m_stage.At(i) = (i % 3 == 0 ? -i : i) * 31;
    m_common.At(8) = INT_MIN;
    static const char* const kParts[] = {
        "#", "#C", "#c", "#S", "#s", "C", "S", "_", "P", "p", "Z", "z", ".", "..", "0", "1", "5", "12", "999", "1000",
        "1001", "_4", "_9PZ", "a", " ", "\n", "\x81", "\x82\xA0", "\x83S", "\x81#", "\x9F\x40", "\xE0\x5C",
        "\xFC\xFC", "\xA0", "\x7F", "#C5_", "#S12.", "##",
    };
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> part(0, std::size(kParts) - 1);
    size_t changed = 0;
    for (int n = 0; n < 5000; ++n) {
        std::string text;
        for (int k = std::uniform_int_distribution<int>(0, 24)(rng); k > 0; --k) text += kParts[part(rng)];
        // A lead byte or a cut escape at the very end.
        if (n % 4 == 1) text += '\x81';
        if (n % 4 == 2) text += "#C1_";
        std::string want = text;
        ReplaceInPlace(want, m_common, m_stage);
        EXPECT_EQ(Expand(text), want) << "text: " << text;
        if (want != text) ++changed;
    }
    EXPECT_GT(changed, 2500u);
    EXPECT_EQ(m_env->Closes(), 0);
}

// 400,000 escapes between full-width characters, a text of 2.4 MB: replaced
// in place, each escape moved the rest of the text once more.
TEST_F(MsgEscape, ALargeTextExpandsInOnePass)
{
    m_common.At(5) = 42;
    m_stage.At(7) = -3;
    constexpr size_t kEscapes = 400000;
    std::string text, want;
    for (size_t i = 0; i < kEscapes / 2; ++i) {
        text += "#C5\x82\xA0#S7_3Z.";
        want += "42\x82\xA0-003";
    }
    // How long it takes is measured by bench/msg_escape.
    EXPECT_EQ(Expand(text), want);
}

}  // namespace
