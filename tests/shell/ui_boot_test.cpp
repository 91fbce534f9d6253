/*
 * Runs the boot dialog on scripted input and checks its result, the two record fields it edits and
 * the bytes of Boot.dat. Keys are queued, or answers set, before Run, because Run returns only
 * when the dialog has ended. Run gives the dialog pointers into the fixture's record and a save
 * callback, which notes the texts while the dialog is open and then writes the file. When the
 * callback is not called, the file reads as empty and the noted texts keep their old values.
 */
#include <gtest/gtest.h>

#include "base/record.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "shell/ui/boot_dlg.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"
#include "ui_test_support.h"

namespace {

// The boot record as start-up keeps it: two int32 fields.
class cBootRec : public cRecord {
public:
    cBootRec()
    {
        Field(m_nMode);
        Field(m_bDoNotAsk);
    }
    int32_t m_nMode = 1;
    int32_t m_bDoNotAsk = 0;
};

class BootDialog : public test::UiTest {
protected:
    int Run(bool english = false)
    {
        cBootDlgArgs a;
        a.pnMode = &rec.m_nMode;
        a.pbDoNotAsk = &rec.m_bDoNotAsk;
        a.save = [this] {
            // Seen while the dialog is still open.
            HWND dlg = ui::ActiveDialog();
            title = plat::SjisToUtf8(ui::GetDlgTitle(dlg));
            group = plat::SjisToUtf8(ui::GetDlgItem(dlg, 1006)->text);
            for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006}) texts[id] = ui::GetDlgItem(dlg, id)->text;
            rec.SaveFile("user_data\\Boot.dat");
        };
        a.strTitle = SJ("テストゲーム");
        a.bEnglish = english;
        return RunBootDialog(a);
    }
    std::string BootFile() { return test::ReadFile("user_data/Boot.dat"); }
    static std::string Image(int32_t mode, int32_t doNotAsk)
    {
        // The 786 matches the nCurVersion set by the base fixture. The length is passed explicitly
        // because the numbers hold zero bytes: read as a C string, 786 (12 03 00 00 in
        // little-endian hex) would end after two bytes instead of the full 20.
        int32_t v[5] = {786, 2, mode, doNotAsk, 0};
        return std::string(reinterpret_cast<const char*>(v), sizeof v);
    }

    cBootRec rec;
    // Runs as a member initializer, after the base fixture is set up and before the test body, so
    // the folder exists when the save callback writes into it.
    bool made_ = std::filesystem::create_directories("user_data");
    std::string title, group;
    std::map<int, std::string> texts;  // Shift-JIS, by item id
};

// Nobody answered it: the run starts with the defaults, and no choice is
// written for the player's later starts.
TEST_F(BootDialog, HeadlessItStartsWithTheDefaultsAndWritesNoBootDat)
{
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(rec.m_nMode, 1);
    EXPECT_EQ(BootFile(), "");
    // Naming the mode it has already is an answer: that choice is kept.
    Answers({{"Direct3D", "on"}});
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(BootFile(), Image(1, 0));
    EXPECT_EQ(title, "テストゲーム");
    EXPECT_EQ(group, "描画モード");
}

TEST_F(BootDialog, AnswersChooseTheModeAndTheCheckBox)
{
    struct Case {
        std::map<std::string, std::string> answers;
        int result;
        int32_t mode, doNotAsk;
    } cases[] = {
        {{{"描画モード", "DirectDraw"}}, IDOK, 0, 0},
        {{{"DirectDraw", "on"}, {"次回から", "on"}}, IDOK, 0, 1},
        {{{"Direct3D", "on"}}, IDOK, 1, 0},
        {{{"ゲーム中止", "press"}, {"描画モード", "DirectDraw"}}, 0, 1, 0},
    };
    for (auto& c : cases) {
        // Record and file are reset for each case, so a Boot.dat from an earlier one cannot pass
        // for this one's. The last case picks DirectDraw and also cancels: the mode has to stay 1
        // and no file may appear.
        rec = cBootRec();
        std::filesystem::remove("user_data/Boot.dat");
        Answers(c.answers);
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(rec.m_nMode, c.mode);
        EXPECT_EQ(rec.m_bDoNotAsk, c.doNotAsk);
        EXPECT_EQ(BootFile(), c.result ? Image(c.mode, c.doNotAsk) : "");
    }
}

TEST_F(BootDialog, KeysChooseDirectDrawAndReturnPressesStart)
{
    // Focus starts on "ゲーム開始"; Tab reaches "ゲーム中止", then the checked radio.
    Key(ui::VK_TAB);
    Key(ui::VK_TAB);
    // Moves the check from Direct3D to DirectDraw, so the mode goes from 1 to 0; Return then
    // starts although the focus is on a radio button.
    Key(ui::VK_RIGHT);
    Key(ui::VK_RETURN);
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(BootFile(), Image(0, 0));
}

TEST_F(BootDialog, EscapeDoesNothingAndTheCloseBoxCancels)
{
    rec.m_nMode = 0;
    Key(ui::VK_ESCAPE);
    Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BootFile(), "");
    EXPECT_EQ(rec.m_nMode, 0);
}

TEST_F(BootDialog, StoredDirectDrawIsPreselectedAndTheCheckBoxStaysOff)
{
    rec.m_nMode = 0;
    Key(ui::VK_RETURN);  // the player starts with what the dialog shows
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(BootFile(), Image(0, 0));
}

TEST_F(BootDialog, TextsInBothLanguages)
{
    Answers({{"Direct3D", "on"}});  // an answer, so that the choice is saved and the texts seen
    EXPECT_EQ(Run(), IDOK);
    std::map<int, std::string> ja = {
        {1000, "\x83\x51\x81\x5b\x83\x80\x8a\x4a\x8e\x6e"},  // ゲーム開始
        {1001, "\x83\x51\x81\x5b\x83\x80\x92\x86\x8e\x7e"},  // ゲーム中止
        {1002, "Direct3D"},
        {1003, "DirectDraw"},
        {1004, plat::Utf8ToSjis("次回からこのダイアログを表示しない")},
        {1005, plat::Utf8ToSjis("詳細な設定は環境設定ファイル「System.ini」で行って下さい。")},
        {1006, "\x95\x60\x89\xe6\x83\x82\x81\x5b\x83\x68"},  // 描画モード
    };
    EXPECT_EQ(texts, ja);

    // The answers still apply, so this run saves too and overwrites all seven noted texts.
    EXPECT_EQ(Run(true), IDOK);
    std::map<int, std::string> en = {
        {1000, "Start"},
        {1001, "Cancel"},
        {1002, "Direct3D"},
        {1003, "DirectDraw"},
        {1004, "Do not ask this dialog again"},
        {1005, "Configure the detail settings at \"System.ini\"."},
        {1006, "Drawing mode"},
    };
    EXPECT_EQ(texts, en);
    EXPECT_EQ(title, "テストゲーム");
}

TEST_F(BootDialog, QuitEndsItWithCancelAndStaysQueued)
{
    // Queued before the dialog opens: its loop must end with 0 but leave the quit, with exit code
    // 3, for the program's outer loop.
    PostQuitMessage(3);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BootFile(), "");
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
