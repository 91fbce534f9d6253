// The main window's name-entry request, answered headless from --answer: what
// string it edits, and the three-byte name it stores.
#include <gtest/gtest.h>

#include <string>

#include "../shell/ui_test_support.h"
#include "globals.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "screens/dlg_name.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

namespace {

class NameEntryTest : public test::UiTest {
protected:
    NameEntryTest()
    {
        Answers({});
        ShellServices() = DefaultShellServices();
        ShellServices().DDSetDialogMode = [](int32_t) {};
        EXPECT_TRUE(MainWnd.Create());
        MainWnd.Attach();
        SceneManager.m_nTitleItem = 0;
        OptionData.m_strRankName = "aaa";
    }
    ~NameEntryTest() override
    {
        pRankNameTarget = nullptr;
        SceneManager.m_nTitleItem = 0;
        OptionData.m_strRankName = "aaa";
        if (MainWnd.m_hWnd) DestroyWindow(MainWnd.m_hWnd);
        // The window's end posts WM_QUIT, which would end the next test's dialogs.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        hWndMain = env_hWnd;
        ShellServices() = DefaultShellServices();
    }
    // Headless, with these answers: the main window and the dialog stay unseen.
    void Answers(std::map<std::string, std::string> answers)
    {
        plat::Options o;
        o.bHeadless = true;
        o.answers = std::move(answers);
        plat::SetRunOptions(o);
    }
    // The request as the game thread sends it; the done flag is set after it.
    void Request()
    {
        bNameEntryDone = 0;
        SendMessageA(MainWnd.m_hWnd, WM_USER_NAME_ENTRY, 0, 0);
        EXPECT_EQ(bNameEntryDone, 1);
    }
    HWND env_hWnd = hWndMain;
};

TEST_F(NameEntryTest, TypedNameGoesIntoTheScenesNameCutToThreeWholeBytes)
{
    struct Case {
        const char* typed;  // UTF-8
        const char* stored;
    } cases[] = {
        {"ABC", "ABC"},
        {"ABCD", "ABC"},
        {"ＡＢ", "Ａ"},    // the second full-width character does not fit whole
        {"AＢ", "AＢ"},    // three bytes
        {"ABＣ", "AB"},
    };
    for (const Case& c : cases) {
        std::string name = "old";
        pRankNameTarget = &name;
        Answers({{"登録名", c.typed}});
        Request();
        EXPECT_EQ(plat::SjisToUtf8(name), c.stored) << c.typed;
        EXPECT_EQ(OptionData.m_strRankName, "aaa");
    }
    // The cursor is put on the dialog at (240, 220) + (80, 65).
    EXPECT_EQ(ui::CursorX(), 320);
    EXPECT_EQ(ui::CursorY(), 285);
}

TEST_F(NameEntryTest, OptionsItemEditsTheRegisteredNameAndNeitherEditsAScratchString)
{
    std::string scene = "scn";
    pRankNameTarget = &scene;
    SceneManager.m_nTitleItem = 5;
    Answers({{"登録名", "XYZ"}});
    Request();
    EXPECT_EQ(OptionData.m_strRankName, "XYZ");
    EXPECT_EQ(scene, "scn");

    SceneManager.m_nTitleItem = 3;
    pRankNameTarget = nullptr;
    OptionData.m_strRankName = "aaa";
    Request();
    EXPECT_EQ(OptionData.m_strRankName, "aaa");
    EXPECT_EQ(*NameEntryTarget(), "");  // nothing kept
}

TEST_F(NameEntryTest, ClosingOrNoAnswerKeepsTheName)
{
    std::string name = "ABCDE";
    pRankNameTarget = &name;
    Close();
    Request();
    EXPECT_EQ(name, "ABCDE");  // closed: nothing stored

    Key(ui::VK_ESCAPE);
    Request();
    EXPECT_EQ(name, "ABCDE");

    Request();  // OK without typing: the shown name, cut to three bytes
    EXPECT_EQ(name, "ABC");
}

}  // namespace
