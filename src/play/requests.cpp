// The game thread's requests to the user-interface thread: sounds and music
// are played there.
#include "base/box.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "shell/main_wnd.h"

namespace {
// The music slot that plays a record of the Bgm database.
constexpr WPARAM kStageMusicSlot = 4;
constexpr int32_t kSystemSounds = 16;
}  // namespace

LRESULT RequestSe(int32_t n) { return SendMessageA(hWndMain, WM_USER_PLAY_SE, static_cast<WPARAM>(n), 0); }

void RequestSeOpt(int32_t n)
{
    const int16_t record = static_cast<int16_t>(n);
    if (record != 0) SendMessageA(hWndMain, WM_USER_PLAY_SE, static_cast<WPARAM>(record + kSystemSounds), 0);
}

void RequestBgm(int32_t n, int32_t loop)
{
    SaveData.m_bBgmLoop = loop;
    SendMessageA(hWndMain, WM_USER_BGM, kStageMusicSlot, static_cast<LPARAM>(n));
}
