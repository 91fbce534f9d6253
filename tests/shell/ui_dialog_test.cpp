/*
 * Checks the dialog classes by running small dialogs modally on scripted input, and the window
 * class and message names directly. A test queues its keys or answers first, since DoModal returns
 * only when the dialog has ended; once the input runs out, the undrawn dialog takes its default,
 * OK, so some tests push no Return. OK copies the controls into the bound variables, which are
 * then compared. AllKeys is called after DoModal because it also empties the message queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "shell/ui/dlgbox_impl.h"
#include "shell/ui/hook.h"
#include "shell/ui/msg_name.h"
#include "ui_test_dialogs.h"
#include "ui_test_support.h"

namespace {

using Keys = std::vector<std::pair<UINT, int>>;

class Dialog : public test::UiTest {};

// Only a checked radio writes its value (5 or 7) to the shared choice. In the last case the choice
// starts at 5; turning on "seven" has to uncheck "five", so 7 is read back.
TEST_F(Dialog, DataExchangeOfCheckBoxAndRadioButtons)
{
    struct Case {
        int32_t check, choice;
        std::map<std::string, std::string> answers;
        int32_t checkOut, choiceOut;
    } cases[] = {
        {1, 7, {}, 1, 7},
        {0, 9, {}, 0, 9},  // no radio stands for 9: unchecked buttons leave it
        {0, 9, {{"seven", "on"}}, 0, 7},
        {1, 5, {{"tick", "off"}, {"seven", "on"}}, 0, 7},
    };
    for (auto& c : cases) {
        Answers(c.answers);
        int32_t check = c.check, choice = c.choice;
        test::cChoiceDlg dlg(&check, &choice);
        EXPECT_EQ(dlg.DoModal(0), IDOK);
        EXPECT_EQ(check, c.checkOut);
        EXPECT_EQ(choice, c.choiceOut);
    }
}

TEST_F(Dialog, SpaceTicksTheFocusedCheckBox)
{
    Key(ui::VK_SPACE);
    int32_t check = 0, choice = 5;
    test::cChoiceDlg dlg(&check, &choice);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(check, 1);
}

// Unseen, a dialog holds the input as a shown one does: the key timeline
// plays on into it until the key that opened it is released, so its release
// and the keys meanwhile reach the dialog, and later keys are the game's.
TEST_F(Dialog, AnUnseenDialogTakesTheTimelineUntilTheKeyThatOpenedItIsReleased)
{
    // F1 is down when the dialog opens at frame 1. The dialog plays on through frames 3 and 5
    // itself and stops where F1 is released, so the Space of frame 9 is still to come when DoModal
    // returns.
    ASSERT_TRUE(plat::KeysParseTimeline("1 F1 down\n3 Space down\n3 Space up\n5 F1 up\n9 Space down\n", nullptr));
    plat::KeysAdvanceTo(1);
    int32_t check = 0, choice = 5;
    test::cChoiceDlg dlg(&check, &choice);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(check, 1);  // ticked once, by the Space of frame 3
    EXPECT_FALSE(plat::KeyHeld(VK_F1));
    EXPECT_FALSE(plat::KeyHeld(VK_SPACE));
    plat::KeysAdvanceTo(9);
    EXPECT_TRUE(plat::KeyHeld(VK_SPACE));
    // The timeline and the held keys are global state, and Space is still down from frame 9; left
    // alone, it would stay held for later tests.
    plat::KeysClearTimeline();
    plat::KeysReleaseAll();
}

TEST_F(Dialog, HookForwardsKeysToTheDialog)
{
    Key(ui::VK_LEFT);   // forwarded as the hook's message, then sent on as a key press
    Key('A');           // an ordinary key: a key press
    Key(ui::VK_TAB);    // only moves the focus
    Key(ui::VK_RETURN);
    cEditDesc d;
    std::string name = "AB";
    d.Set(test::kEditId, &name, 3, 1);
    test::cEditDlg dlg(d);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    // Tab leaves only its release, because its press moves the focus instead of reaching the
    // dialog. Return leaves only its press, because handling it ends the dialog.
    Keys want = {{WM_HOOKKEY, ui::VK_LEFT}, {WM_KEYDOWN, ui::VK_LEFT}, {WM_KEYUP, ui::VK_LEFT},
                 {WM_KEYDOWN, 'A'},         {WM_KEYUP, 'A'},          {WM_KEYUP, ui::VK_TAB},
                 {WM_KEYDOWN, ui::VK_RETURN}};
    EXPECT_EQ(dlg.AllKeys(), want);
}

TEST_F(Dialog, ReturnFinishesACompositionWithoutReachingTheDialog)
{
    plat::UiEvent e;
    e.kind = plat::UiEvent::Editing;
    e.text = SJ("か");
    plat::PushUiEvent(e);
    Key(ui::VK_RETURN);  // the input method takes it
    Text("火");           // what it commits
    Key(ui::VK_RETURN);  // now OK
    cEditDesc d;
    std::string name;
    d.Set(test::kEditId, &name, 3, 1);
    test::cEditDlg dlg(d);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(plat::SjisToUtf8(name), "火");
    Keys want = {{WM_KEYUP, ui::VK_RETURN}, {WM_KEYDOWN, ui::VK_RETURN}};
    EXPECT_EQ(dlg.AllKeys(), want);
}

TEST_F(Dialog, ForwardedKeysArePlainKeyPressesWhileComposing)
{
    plat::UiEvent e;
    e.kind = plat::UiEvent::Editing;
    e.text = SJ("か");
    plat::PushUiEvent(e);
    Key(ui::VK_LEFT);  // the input method's: a key press, not the hook's message
    e.text = "";
    plat::PushUiEvent(e);  // the composition is given up
    Key(ui::VK_LEFT);
    Key(ui::VK_RETURN);
    cEditDesc d;
    std::string name;
    d.Set(test::kEditId, &name, 3, 1);
    test::cEditDlg dlg(d);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    // The first Left has no WM_HOOKKEY because a composition is open. The empty Editing text
    // closes it, so the second Left arrives as WM_HOOKKEY followed by the ordinary press and
    // release.
    Keys want = {{WM_KEYDOWN, ui::VK_LEFT}, {WM_KEYUP, ui::VK_LEFT},   {WM_HOOKKEY, ui::VK_LEFT},
                 {WM_KEYDOWN, ui::VK_LEFT}, {WM_KEYUP, ui::VK_LEFT},   {WM_KEYDOWN, ui::VK_RETURN}};
    EXPECT_EQ(dlg.AllKeys(), want);
}

TEST_F(Dialog, CtrlIsSeenHeldByTheHook)
{
    // Bound to the dialog like its other controls, so the hook hands it keys along with the Ctrl
    // state. The -1 tells "never called" apart from "called without Ctrl", which would give 0.
    struct cSpy : cCtrl {
        cSpy() : cCtrl(kText) {}
        void OnKey(WPARAM vk, LPARAM, int ctrl) override
        {
            if (vk == 'C') seen = ctrl;
        }
        int seen = -1;
    };
    struct cSpyDlg : test::cChoiceDlg {
        using cChoiceDlg::cChoiceDlg;
        int OnInitDialog(WPARAM w, LPARAM l) override
        {
            test::cChoiceDlg::OnInitDialog(w, l);
            Bind(&spy);
            return 1;
        }
        cSpy spy;
    };
    // Ctrl is pushed as separate press and release events around C, since Key pushes a whole key
    // stroke and Ctrl would be up again before C. The release also brings bCtrlHeld back to 0.
    plat::UiEvent e;
    e.vk = ui::VK_CONTROL;
    plat::PushUiEvent(e);
    Key('C');
    e.kind = plat::UiEvent::KeyUp;
    plat::PushUiEvent(e);
    int32_t check = 0, choice = 5;
    cSpyDlg dlg(&check, &choice);
    dlg.DoModal(0);
    EXPECT_EQ(dlg.spy.seen, 1);
    EXPECT_EQ(bCtrlHeld, 0);
}

TEST_F(Dialog, PageUpScrollsTheDialogsOwnBarOnePage)
{
    struct cBarDlg : test::cChoiceDlg {
        cBarDlg(int32_t* a, int32_t* b) : cChoiceDlg(a, b) { SetLayout(0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0, 2); }
        int OnInitDialog(WPARAM w, LPARAM l) override
        {
            test::cChoiceDlg::OnInitDialog(w, l);
            // Set after the base class has initialised the dialog. Two Page Up presses at 10 per
            // page then take it from 50 to 40 to 30.
            m_scrollV.m_pItem->nPos = 50;
            return 1;
        }
        void OnCommand(WPARAM w, LPARAM l) override
        {
            if (ui::LoWord(w) == test::kOkId) pos = m_scrollV.m_pItem->nPos;
            test::cChoiceDlg::OnCommand(w, l);
        }
        int pos = -1;
    };
    Key(ui::VK_PRIOR);
    Key(ui::VK_PRIOR);
    int32_t check = 0, choice = 5;
    cBarDlg dlg(&check, &choice);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(dlg.pos, 30);
}

TEST_F(Dialog, MessagesSentByAnotherThreadAreServedWhileItRuns)
{
    // Static so that the window procedure, a lambda without captures, and the local class can use
    // them. Statics keep their values if the test is repeated, hence the reset of served.
    static std::atomic<bool> served{false};
    static bool inDialog = false;
    served = false;
    HWND target = CreateWindowPlat("Target", "", [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER + 7) {
            inDialog = ui::ActiveDialog() != nullptr;
            served = true;
        }
        return 0;
    });
    std::thread sender;
    struct cWaitDlg : test::cChoiceDlg {
        using cChoiceDlg::cChoiceDlg;
        std::function<void()> onInit;
        int OnInitDialog(WPARAM w, LPARAM l) override
        {
            test::cChoiceDlg::OnInitDialog(w, l);
            onInit();
            return 1;
        }
        void OnCommand(WPARAM w, LPARAM l) override
        {
            // OK only once the send was served; until then ask again.
            if (ui::LoWord(w) == test::kOkId && !served) {
                plat::PushUiKey(ui::VK_RETURN);
                return;
            }
            test::cChoiceDlg::OnCommand(w, l);
        }
    };
    int32_t check = 0, choice = 5;
    cWaitDlg dlg(&check, &choice);
    // Started only from OnInitDialog, so the send arrives while the dialog is up. SendMessageA
    // blocks the sender until the thread that made the target has run its procedure, which here
    // means from inside the dialog's loop.
    dlg.onInit = [&] { sender = std::thread([&] { SendMessageA(target, WM_USER + 7, 0, 0); }); };
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    sender.join();
    EXPECT_TRUE(inDialog);
    DestroyWindow(target);
}

// Where one number has two names a fixed one is given: 256 is also WM_KEYDOWN and 512 also
// WM_MOUSEMOVE. A number without a name comes back as its decimal text, as 1025 does.
TEST(MsgName, NamesAndNumbers)
{
    EXPECT_STREQ(MsgName(256), "WM_KEYFIRST");
    EXPECT_STREQ(MsgName(271), "WM_IME_COMPOSITION");
    EXPECT_STREQ(MsgName(512), "WM_MOUSEFIRST");
    EXPECT_STREQ(MsgName(1024), "WM_USER");
    EXPECT_STREQ(MsgName(32768), "WM_APP");
    EXPECT_STREQ(MsgName(1025), "1025");
    EXPECT_STREQ(MsgName(2), "WM_DESTROY");
    // The trace's table of 192 names, the two-name numbers counted twice.
    EXPECT_EQ(MsgNameCount(), 192u);
}

TEST(Wnd, PlaceWindowKeepsItInsideTheScreen)
{
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {-1000, -1000, -1000, -1000},  // no stored position: not moved
        {-5, 10, 0, 10},
        {640 - 106, 480 - 91, 640 - 106, 480 - 91},  // exactly fitting still counts as reaching the edge
        {600, 470, 640 - 106, 480 - 91},
        {20, 30, 20, 30},
    };
    for (auto& c : cases) {
        cWnd w;
        // A 100 by 63 client area with a caption becomes 106 by 91 outside, and that outer size is
        // what must fit. For {600, 470}, 600 + 106 is past 640 and 470 + 91 past 480, so the
        // window moves to 534, 389.
        w.SetLayout(100, 63, 0, 0, 640, 480, ui::WS_CAPTION, 0, 0, 0, 0, 0);
        w.m_nX = c.x;
        w.m_nY = c.y;
        w.PlaceWindow();
        EXPECT_EQ(w.m_nX, c.wantX) << c.x;
        EXPECT_EQ(w.m_nY, c.wantY) << c.y;
    }
}

TEST(Wnd, FrameOfTheMainWindowLayout)
{
    cWnd w;
    w.SetLayout(640, 480, 640, 480, 640, 480, ui::WS_CAPTION, 0, 0, 0, 0, 0);
    EXPECT_EQ(w.m_nOuterW, 640 + 2 * ui::kDlgFrameW);
    EXPECT_EQ(w.m_nOuterH, 480 + ui::kCaptionH + 2 * ui::kDlgFrameH);
    MINMAXINFO mm;
    w.OnGetMinMaxInfo(&mm);
    EXPECT_EQ(mm.ptMinTrackX, w.m_nOuterW);
    EXPECT_EQ(mm.ptMaxTrackY, w.m_nOuterH);
}

TEST(Wnd, MouseEdgesOnceAndOutsideLeavesTheState)
{
    cWnd w;
    w.SetLayout(640, 480, 0, 0, 640, 480, 0, 0, 0, 0, 0, 0);
    // The steps share one window, so each depends on the state left by the one before. The fifth
    // is outside and leaves m_bLeft at 0, which is why the sixth, with always set, counts as a new
    // press.
    struct Step {
        int x;
        bool down, always;
        int updated, left, press, release, mouseX;
    } steps[] = {
        {10, true, false, 1, 1, 1, 0, 10},
        {11, true, false, 1, 1, 0, 0, 11},   // held: no second press
        {12, false, false, 1, 0, 0, 1, 12},  // let go: one release
        {13, false, false, 1, 0, 0, 0, 13},
        {700, true, false, 0, 0, 0, 0, 13},  // outside: the state stays
        {700, true, true, 1, 1, 1, 0, 700},  // unless asked for always
    };
    for (auto& s : steps) {
        ui::NoteMouse(s.x, 20, 1, s.down);
        EXPECT_EQ(w.UpdateCursor(s.always, 7), s.updated) << s.x;
        EXPECT_EQ(w.m_mouse.m_bLeft, s.left) << s.x;
        EXPECT_EQ(w.m_mouse.m_bLeftPress, s.press) << s.x;
        EXPECT_EQ(w.m_mouse.m_bLeftRelease, s.release) << s.x;
        EXPECT_EQ(w.m_mouse.m_nX, s.mouseX) << s.x;
    }
    ui::NoteMouse(0, 0, 1, false);
}

}  // namespace
