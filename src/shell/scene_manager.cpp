#include "shell/scene_manager.h"

#include <atomic>
#include <chrono>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/box.h"
#include "base/log.h"
#include "base/strformat.h"
#include "base/timing.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "screens/scene.h"
#include "shell/frame_gfx.h"
#include "shell/ini.h"
#include "shell/input.h"
#include "shell/key_config.h"
#include "shell/main_wnd.h"
#include "shell/shell_state.h"
#include "shell/threads.h"

cSceneManager SceneManager;
cScene* lpSceneGame = nullptr;
int32_t nFrameCount = 0;

namespace {

constexpr int kFpsRing = 16;
constexpr UINT WM_RESTORE_DEVICE = WM_USER + 100;

SceneMaker gMakers[kSceneCount] = {};
GameFpsFunc gGameFps = nullptr;
std::atomic<PresentHook> gPresentHook{nullptr};
StageFpsFunc gStageFps = nullptr;

struct FrameDriver {
    int32_t ms[kFpsRing] = {};
    int32_t pos = 0;
    int32_t average = 0;
    uint64_t presented = 0;
    bool bLimitPosted = false;
};
FrameDriver gDriver;

bool StageAbove60() { return lpSceneGame && gStageFps && gStageFps() > 60; }

}  // namespace

void SetSceneMaker(int32_t id, SceneMaker maker)
{
    if (id >= 0 && id < kSceneCount) gMakers[id] = maker;
}
void SetGameFpsFunc(GameFpsFunc func) { gGameFps = func; }
void SetPresentHook(PresentHook hook) { gPresentHook = hook; }
void SetStageFpsFunc(StageFpsFunc func) { gStageFps = func; }

cScene*& cSceneManager::Slot(int32_t id)
{
    switch (id) {
    case kSceneTitle: return m_pTitle;
    case kSceneWorldMap: return m_pWorldMap;
    case kSceneMapMenu: return m_pMapMenu;
    case kSceneStageSelect: return m_pStageSelect;
    case kSceneGame: return m_pGame;
    default: return m_pOption;
    }
}

cScene* cSceneManager::Scene(int32_t id) const
{
    if (id < 0 || id >= kSceneCount) return nullptr;
    return const_cast<cSceneManager*>(this)->Slot(id);
}

void cSceneManager::SwitchScene(int32_t id)
{
    if (!m_bKeepScenes) {
        static const int32_t kOrder[kSceneCount] = {kSceneTitle,       kSceneMapMenu, kSceneWorldMap,
                                                    kSceneStageSelect, kSceneGame,    kSceneOption};
        for (int32_t other : kOrder) {
            if (other == id) continue;
            cScene*& slot = Slot(other);
            if (!slot) continue;
            cScene* old = slot;
            slot = nullptr;
            if (other == kSceneGame) lpSceneGame = nullptr;
            delete old;
        }
    }
    if (id < 0 || id >= kSceneCount) return;
    cScene*& slot = Slot(id);
    if (slot || !gMakers[id]) return;
    try {
        slot = gMakers[id]();
    } catch (const std::bad_alloc&) {
        slot = nullptr;
        OutOfMemory();
    }
    if (id == kSceneGame) lpSceneGame = slot;
}

void cSceneManager::DestroyAll()
{
    for (int32_t id = 0; id < kSceneCount; ++id) {
        cScene* old = Slot(id);
        Slot(id) = nullptr;
        delete old;
    }
    lpSceneGame = nullptr;
}

void WaitFrameTime()
{
    if (!FrameGfx().IsDirect3D()) PaceFrameDD(SceneManager.m_nTargetFps);
}

int cSceneManager::RestoreLostSurfaces()
{
    const cFrameGfx& g = FrameGfx();
    if (g.IsDirect3D() || !g.PrimaryLost()) return 1;
    if (!g.DDRestore()) return 0;
    return g.RestoreSurfaceTables() ? 1 : 0;
}

void cSceneManager::UpdateInput(cVecChk<cInputState>& states)
{
    // The scripted keys of the frame about to be presented, which reach the
    // main window as the keyboard's do (Escape there ends the run).
    std::vector<plat::KeyEvent> keys;
    plat::KeysAdvanceTo(gDriver.presented + 1, &keys);
    for (const plat::KeyEvent& k : keys)
        PostMessageA(hWndMain, k.down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(k.vk), k.down ? 1 : 0xC0000001);
    if (KeyConfig.nInputMode != 0) states.At(0).PollPads(1, 60);
    else states.At(0).PollPadSimple(0, kUseJoystick | kUseKeyboard, 60);
}

void cSceneManager::ShowFps(int32_t fps, int32_t ms)
{
    FrameDriver& d = gDriver;
    d.ms[d.pos++] = ms;
    if (d.pos >= kFpsRing) {
        int64_t sum = 0;
        for (int32_t v : d.ms) sum += v;
        d.average = static_cast<int32_t>(sum / kFpsRing);
        d.pos = 0;
    }
    std::string text = StrPrintf("FPS%2d(%2d)", fps, d.average);
    FrameGfx().DrawFpsText(IniValues.ShowFps == 2 ? 1 : 0, text.c_str());
}

namespace {

// On the virtual clock a frame takes no time, so on a busy machine any number
// of frames would pass before the user-interface thread takes up a close the
// game asked for: the next frame waits until OnClose has settled it. The bound
// only keeps a close that never reaches OnClose from stopping the frames for
// good.
void AwaitClosesAskedFor()
{
    if (!plat::IsVirtualClock()) return;
    const uint64_t posted = plat::FrameThreadClosesPosted();
    if (MainWnd.m_nClosesTaken.load() >= posted) return;  // every frame but the one after a close
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (MainWnd.m_nClosesTaken.load() < posted && !thGame.StartsBarred() && !plat::StopRequested() &&
           std::chrono::steady_clock::now() < giveUp) {
        // A thread that sent to this one meanwhile goes on.
        if (!plat::ServeSentMessages()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void cSceneManager::PresentFrame()
{
    // A frame finished after the run's last is not shown: the close that the
    // last one asks for may end a halt or the ranking table on another thread,
    // and the game thread then completes the frame it was in.
    if (FrameLimitReached()) return;
    const cFrameGfx& g = FrameGfx();
    if (g.IsDirect3D()) {
        if (!g.PresentD3D(m_nTargetFps) && bWindowed) SendMessageA(hWndMain, WM_RESTORE_DEVICE, 0, 0);
    } else if (bWindowed) {
        if (!StageAbove60()) g.WaitVBlank();
        g.FlipPrimary(1);
    } else {
        g.FlipPrimary(bDDNoFlip || StageAbove60() ? 1 : 0);
    }
    ++gDriver.presented;
    if (PresentHook hook = gPresentHook) hook(gDriver.presented);
    FrameLimitReached();
}

int cSceneManager::Frame()
{
    // No frame starts once the close has begun: the game thread only waits
    // for its Exit then. The frame that asked for the close was the last.
    AwaitClosesAskedFor();
    if (thGame.StartsBarred()) {
        plat::WaitMessageFor(10);
        return 1;
    }
    WaitFrameTime();
    ++nFrameCount;
    FrameStartTime();
    if (!FrameGfx().IsDirect3D() && !RestoreLostSurfaces()) return 0;
    UpdateInput(InputStates);
    try {
        SwitchScene(m_nSceneCur);
    } catch (const std::string& text) {
        ErrLogClose(hWndMain, "%s", text.c_str());
    } catch (const char* text) {
        ErrLogClose(hWndMain, "%s", text ? text : "");
    }
    if (cScene* scene = Scene(m_nSceneCur)) scene->Run();
    const int32_t fps = CountFps(1);
    const int32_t ms = FrameTime(1);
    if (lpSceneGame && gGameFps) gGameFps(lpSceneGame, fps);
    if (IniValues.ShowFps != 0) ShowFps(fps, ms);
    PresentFrame();
    return 1;
}

uint64_t FramesPresented() { return gDriver.presented; }

bool FrameLimitReached()
{
    const int64_t limit = plat::RunOptions().nFrames;
    if (limit < 0 || gDriver.presented < static_cast<uint64_t>(limit)) return false;
    if (!gDriver.bLimitPosted) {
        gDriver.bLimitPosted = true;
        RunLog("Frames : %llu (%llu ms)", static_cast<unsigned long long>(gDriver.presented),
               static_cast<unsigned long long>(plat::RunMs()));
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    }
    return true;
}

bool RestAtFrameLimit()
{
    if (!FrameLimitReached()) return false;
    plat::WaitMessageFor(10);
    return true;
}

void ResetFrameDriver() { gDriver = FrameDriver{}; }
