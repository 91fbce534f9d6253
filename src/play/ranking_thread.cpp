// The ranking display after an entry: while the game thread waits, this
// thread presents the frozen stage under the ranking table, one kind at a
// time, until confirm.
#include "base/box.h"
#include "base/thread.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "screens/rank_set.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"

namespace {

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeKind = 6;
constexpr int32_t kButtonConfirm = 1;
constexpr int32_t kButtonKind = 8;
constexpr int32_t kTableX = 184;
constexpr int32_t kTableY = 64;

}  // namespace

unsigned RankingThreadProc(void* arg)
{
    cSceneGame& game = *static_cast<cSceneGame*>(arg);
    const int32_t mode = SceneManager.m_nPlayMode;
    SaveData.StepRankKind(mode, 0);
    plat::SetFrameThread(true);
    // The one input state: the game thread's edge filter must see the press
    // that closes the table, or that press would also leave the clear screen.
    cInputState& input = InputStates.At(0);
    input.ClearDir();
    input.ClearButtons();
    // The kind key acts once per press: the edge filter covers confirm and cancel only.
    int32_t kindHeld = 1;

    bool confirmed = false;
    while (!confirmed) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            continue;
        }
        if (plat::StopRequested()) break;
        if (!bActiveApp) {
            Sleep(1);
            continue;
        }
        if (RestAtFrameLimit()) continue;
        WaitFrameTime();
        if (!SceneManager.RestoreLostSurfaces()) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        SceneManager.UpdateInput(InputStates);
        const int32_t kindNow = input.m_nButtons & kButtonKind;
        input.EdgeButtons(3);
        input.RepeatDir();
        if (input.m_nButtons & kButtonConfirm) {
            confirmed = true;
            break;
        }
        if (kindNow && !kindHeld && SysData.CountRankKinds(mode) > 1) {
            RequestSe(kSeKind);
            SaveData.StepRankKind(mode, 1);
        }
        kindHeld = kindNow;
        game.Draw(0, 1, 0, 1);
        const int32_t kind = SaveData.m_nRankKind;
        const int32_t highlight = game.m_vRankPos.InRange(kind) ? game.m_vRankPos.At(kind) : -1;
        RankSet.Draw(&BackBuffer, kTableX, kTableY, kind, highlight);
        SceneManager.PresentFrame();
    }
    plat::SetFrameThread(false);
    if (confirmed) RequestSe(kSeConfirm);
    return 1;
}
