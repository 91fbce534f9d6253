#include <gtest/gtest.h>

#include "platform/text.h"
#include "shell/ui/ctrl_edit.h"
#include "ui_test_dialogs.h"
#include "ui_test_support.h"

namespace {

using ui::VK_BACK;
using ui::VK_DELETE;
using ui::VK_HOME;
using ui::VK_RIGHT;

class Edit : public test::UiTest {
protected:
    // Runs the name entry's edit (one line of 3 characters, double-byte
    // counting) on name, with the scripted input already pushed.
    std::string Name(std::string name)
    {
        cEditDesc d;
        d.Set(test::kEditId, &name, 3, 1);
        test::cEditDlg dlg(d);
        EXPECT_EQ(dlg.DoModal(0), IDOK);
        return plat::SjisToUtf8(name);
    }
    std::string Run(cEditDesc d, std::string text)
    {
        d.m_nId = test::kEditId;
        d.m_pText = &text;
        test::cEditDlg dlg(d, d.m_nLines != 1);
        EXPECT_EQ(dlg.DoModal(0), IDOK);
        return plat::SjisToUtf8(text);
    }
};

TEST_F(Edit, NameTakesThreeLettersAndRefusesAFourth)
{
    Text("ABC");
    Text("D");
    Key(VK_BACK);  // the caret stayed at the end: this removes C
    Text("x");
    EXPECT_EQ(Name(""), "ABx");
}

TEST_F(Edit, NameTakesThreeFullWidthCharactersAndRefusesAFourthOfEitherWidth)
{
    Text("アイウ");
    Text("エ");
    Text("a");
    EXPECT_EQ(Name(""), "アイウ");
}

TEST_F(Edit, MixedWidthsCountCharacters)
{
    Text("Aア");
    Text("b");
    Text("c");
    EXPECT_EQ(Name(""), "Aアb");
}

TEST_F(Edit, CharactersShiftJisCannotHoldAreRefused)
{
    Text("A😀B");
    EXPECT_EQ(Name(""), "AB");
}

TEST_F(Edit, FocusSelectsTheTextSoTypingReplacesIt)
{
    Text("Q");
    EXPECT_EQ(Name("XYZ"), "Q");
}

TEST_F(Edit, ABoundTextLongerThanTheLimitIsCutWithoutSplittingACharacter)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"ABCDE", "ABC"}, {"アイウエオ", "アイウ"}, {"AイウエB", "Aイウ"}, {"ab", "ab"}};
    for (auto& c : cases) EXPECT_EQ(Name(plat::Utf8ToSjis(c.in)), c.out) << c.in;
}

TEST_F(Edit, NameAnswerIsTypedIntoTheEdit)
{
    Answers({{"登録名", "テスト名前"}});
    EXPECT_EQ(Name(""), "テスト");
}

cEditDesc TwoLines()
{
    cEditDesc d;
    d.m_nCharsPerLine = 4;
    d.m_nLines = 2;
    d.m_bDoubleByte = 1;
    return d;
}

TEST_F(Edit, AFifthCharacterMovesToTheNextLineAndTheCaretFollows)
{
    Text("abcde");
    Text("Z");
    EXPECT_EQ(Run(TwoLines(), ""), "abcd\r\neZ");
}

TEST_F(Edit, InsertingInAFullLinePushesItsEndIntoTheNextLine)
{
    Key(VK_HOME);  // line 2 starts after the caret's line: Home then Up is line 1
    Key(ui::VK_UP);
    Key(VK_RIGHT);
    Text("X");
    Text("Y");
    EXPECT_EQ(Run(TwoLines(), "abcd\r\nef"), "aXYb\r\ncdef");
}

TEST_F(Edit, OverflowingTheLastLineIsUndone)
{
    Text("abcdefgh");
    Text("i");
    Text("アイ");
    EXPECT_EQ(Run(TwoLines(), ""), "abcd\r\nefgh");
}

TEST_F(Edit, BackspaceOverAWrapAfterAFullLineIsUndone)
{
    Key(ui::VK_END);
    Key(VK_BACK);  // the caret is at the end of "ef": remove f
    Key(VK_HOME);
    Key(VK_BACK);  // joining "abcd" and "e" would overflow line 1: undone, caret after d
    Key(ui::VK_LEFT);
    Text("Z");
    EXPECT_EQ(Run(TwoLines(), "abcd\r\nef"), "abcZ\r\nde");
}

TEST_F(Edit, BackspaceJoinsLinesWhenTheFirstHasRoom)
{
    Key(VK_HOME);
    Key(VK_BACK);
    EXPECT_EQ(Run(TwoLines(), "ab\r\ncd"), "abcd");
}

TEST_F(Edit, ReadingBackStopsAtTheBufferWithoutHalfACharacter)
{
    cEditDesc bytes;
    bytes.m_nBufSize = 4;
    bytes.m_nLines = 1;
    EXPECT_EQ(Run(bytes, "ABCDEF"), "ABC");

    cEditDesc wide = bytes;
    wide.m_bDoubleByte = 1;  // 2 x 4 - 1 bytes: six, a character never split
    EXPECT_EQ(Run(wide, SJ("アイウエ")), "アイウ");
    EXPECT_EQ(Run(wide, SJ("Aアイウ")), "Aアイ");
}

TEST_F(Edit, DeleteAndCaretMovesStepOverDoubleByteCharacters)
{
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_DELETE);
    EXPECT_EQ(Name(SJ("アイウ")), "アウ");
}

TEST(EditLength, CountsCharactersOrBytes)
{
    EXPECT_EQ(EditTextLength(SJ("アイ"), true), 2);
    EXPECT_EQ(EditTextLength(SJ("アイ"), false), 4);
    EXPECT_EQ(EditTextLength("a\r\nb", true), 3);  // the line feed counts 0
    EXPECT_EQ(EditTextLength("a\x83", true), 2);   // a lead byte alone counts 1
    EXPECT_EQ(EditLineCount("a\r\nb\r\n"), 3);
}

}  // namespace
