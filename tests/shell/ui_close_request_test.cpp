// A dialog that waits for the player ends with its cancel answer once the
// program is asked to close from outside, and a dialog opened after that ends
// at once: no dialog holds up the shutdown.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/canvas.h"
#include "platform/close_request.h"
#include "ui_test_support.h"

namespace {

using DialogClose = test::UiTest;

TEST_F(DialogClose, ACloseRequestEndsAWaitingDialogWithItsCancelAnswer)
{
    // Drawn somewhere: the box waits for input, none comes.
    plat::SetUiPresenter([](const plat::cCanvas&, int, int) {});
    std::atomic<bool> answered{false};
    std::thread outside([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::RequestClose();
        // Were the request ignored, Return would take the box's default, Yes.
        for (int i = 0; i < 2000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!answered) plat::PushUiKey(13);
    });
    int answer = plat::ShowBox("restart?", "caption", MB_YESNO);
    answered = true;
    outside.join();
    plat::ClearUiEvents();
    if (answer != IDNO) plat::ResetCloseRequest();
    ASSERT_EQ(answer, IDNO);
    // Later dialogs do not wait either.
    EXPECT_EQ(plat::ShowBox("ok", "caption", MB_OK), IDOK);
    EXPECT_EQ(plat::ShowBox("ok?", "caption", MB_OKCANCEL), IDCANCEL);
    plat::ResetCloseRequest();
}

}  // namespace
