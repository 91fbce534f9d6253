// The boot dialog drawn over the game's window (SDL's off-screen driver, or a
// real display when RT_UI_SHOT names a PNG to write of it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/display.h"
#include "platform/png.h"
#include "platform/text.h"
#include "platform/canvas.h"
#include "shell/ui/boot_dlg.h"
#include "shell/ui/drawn_box.h"
#include "shell/ui/file_dlg.h"
#include "shell/ui/metrics.h"
#include "ui_test_support.h"

namespace {

// Runs the drawn dialogs with nobody at the keyboard: a test gives the key presses first, then
// calls the dialog, which runs until those keys answer it, and checks the answer and the picture.
// The boot dialog goes through a display window, read back while it is open and again after it
// closes; this fixture destroys that display so that the next test starts without it. The message
// box and the file chooser go to a presenter that keeps the last picture instead.
class UiWindow : public test::UiTest {
protected:
    ~UiWindow() override
    {
        plat::DisplayDestroy();
        plat::DisplayResetFrames();
    }
};

TEST_F(UiWindow, BootDialogIsDrawnOverTheLastFrame)
{
    const char* shot = std::getenv("RT_UI_SHOT");
    // SDL picks its driver when video starts, so the override has to be in place before
    // DisplayCreate; the optional holds it until the test ends.
    std::optional<test::ScopedEnv> driver;
    if (!shot) driver.emplace("SDL_VIDEODRIVER", "dummy");
    if (!plat::DisplayCreate(SJ("テストゲーム"), 640, 480, false)) GTEST_SKIP() << "no video driver";
    plat::DisplayShow(true);
    std::vector<uint32_t> frame(640 * 480, 0x204060);
    plat::DisplayPresent(frame.data(), 640, 480, 640, nullptr);

    int32_t mode = 1, doNotAsk = 0;
    std::vector<uint32_t> seen;
    int32_t w = 0, h = 0;
    cBootDlgArgs a;
    a.pnMode = &mode;
    a.pbDoNotAsk = &doNotAsk;
    a.strTitle = SJ("テストゲーム");
    // Runs while the dialog is still on the window, so the read holds its pixels. If it never ran,
    // w and h stay 0 and the size checks stop the test before seen is indexed.
    a.save = [&] {
        ASSERT_TRUE(plat::DisplayReadWindow(seen, w, h));
        if (shot) plat::WritePng(shot, w, h, seen.data(), w);
    };
    Key(ui::VK_TAB);
    Key(ui::VK_TAB);
    Key(ui::VK_RIGHT);
    Key(ui::VK_RETURN);
    EXPECT_EQ(RunBootDialog(a), IDOK);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // The frame around, the caption bar and the dialog's face.
    const int x = 320 - 187, y = 240 - 136;
    EXPECT_EQ(seen[0], 0x204060u);
    EXPECT_EQ(seen[(y + ui::kDlgFrameH + 2) * 640 + x + 200], 0x0A246Au);
    // With x = 133 and y = 104 this is column 137 of row 164, index 105097; the same pixel is read
    // again after the close.
    EXPECT_EQ(seen[(y + 60) * 640 + x + 4], 0xECE9D8u);
    // Once it has closed the frame shows again.
    std::vector<uint32_t> after;
    ASSERT_TRUE(plat::DisplayReadWindow(after, w, h));
    EXPECT_EQ(after[(y + 60) * 640 + x + 4], 0x204060u);
}

// A presenter of our own: the box is interactive and its last picture kept.
class DrawnBox : public test::UiTest {
protected:
    DrawnBox()
    {
        plat::SetUiPresenter([this](const plat::cCanvas& c, int, int) {
            // A canvas of zero width is skipped, so last keeps the latest picture that has
            // content.
            if (c.Width()) last = c;
        });
    }
    plat::cCanvas last;
};

TEST_F(DrawnBox, KeysAnswerAndEscapeGivesTheCancelAnswer)
{
    struct Case {
        UINT type;
        std::vector<int> keys;
        int answer;
    } cases[] = {
        {MB_YESNO, {ui::VK_RETURN}, IDYES},
        {MB_YESNO, {ui::VK_TAB, ui::VK_RETURN}, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, {ui::VK_RETURN}, IDNO},
        {MB_YESNO, {ui::VK_ESCAPE}, IDNO},
        {MB_OKCANCEL, {ui::VK_ESCAPE}, IDCANCEL},
        {MB_OK, {ui::VK_ESCAPE}, IDOK},
        {MB_YESNOCANCEL, {ui::VK_RIGHT, ui::VK_RIGHT, ui::VK_SPACE}, IDCANCEL},
    };
    // Each box has to use up its own keys, since one left over would reach the next case. In the
    // last case two steps right go from the first button to the third, so Space gives IDCANCEL.
    for (auto& c : cases) {
        for (int k : c.keys) Key(k);
        EXPECT_EQ(DrawnMessageBox(SJ("上書きしますか？"), SJ("確認"), c.type), c.answer) << c.type;
    }
    EXPECT_GT(last.Width(), 0);
    if (const char* dir = std::getenv("RT_UI_SHOT_DIR")) {
        std::vector<uint32_t> rgb(last.Pixels(), last.Pixels() + last.Width() * last.Height());
        plat::WritePng(std::string(dir) + "/box.png", last.Width(), last.Height(), rgb.data(), last.Width());
    }
}

TEST_F(DrawnBox, FileChooserShowsTheFolder)
{
    for (const char* f : {"data/stg4/a.stg4_000", "data/stg4/b.stg4_001", "data/stg4/sub/c.stg4_000"}) test::WriteFile(f, "x");
    // Given before the chooser opens, so that the call ends, with 0 for a cancel. The listing
    // itself is not compared, only that something was drawn.
    Key(ui::VK_ESCAPE);
    std::string name;
    EXPECT_EQ(OpenFileDlg(nullptr, &name, 260, "data\\stg4\\", SJ("ステージファイルの読み込み"),
                          "StageFile ( *.stg4_*;*.rpl4_* )", "*.stg4_*;*.rpl4_*", "stg4_*;rpl4_*", false, nullptr),
              0);
    EXPECT_GT(last.Width(), 0);
    if (const char* dir = std::getenv("RT_UI_SHOT_DIR")) {
        std::vector<uint32_t> rgb(last.Pixels(), last.Pixels() + last.Width() * last.Height());
        plat::WritePng(std::string(dir) + "/file.png", last.Width(), last.Height(), rgb.data(), last.Width());
    }
}

}  // namespace
