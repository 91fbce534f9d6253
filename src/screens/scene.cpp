/*
 * Runs a screen as a list of state handlers: fade-in first, the screen's own next, leaving last.
 * Each Run prepares the input, enters the screen if its state is still -1, and calls the current
 * state's handler. LeaveTo notes the next screen and jumps to the last state; FinishLeave then
 * makes that screen the current one in the scene manager. Pictures loaded on entering are released
 * by the destructor at the latest.
 */
#include "screens/scene.h"

#include "base/box.h"
#include "base/log.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/msgqueue.h"
#include "screens/cursor.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/services.h"

namespace {
// The colour a screen leaves behind on the back buffer.
constexpr DWORD kLeaveColour = 16;
}  // namespace

cScene::cScene(int32_t id, std::initializer_list<int32_t> pictures) : m_nSceneId(id), m_vPictures(pictures)
{
    SetHandlers({});
}

cScene::~cScene() { ReleaseScreenSurfaces(); }

// The screen's own handlers take the states from 1 on: two of them become states 1 and 2, and
// leaving is state 3. The list is rebuilt on each call, so a later call replaces the constructor's
// default.
void cScene::SetHandlers(std::initializer_list<Handler> own)
{
    m_vHandlers.clear();
    m_vHandlers.push_back(&cScene::CallFadeIn);
    m_vHandlers.insert(m_vHandlers.end(), own.begin(), own.end());
    m_vHandlers.push_back(&cScene::CallLeave);
}

int32_t cScene::Run()
{
    cInputState& input = InputStates.At(0);
    input.RepeatDir();
    input.EdgeButtons(3);
    if (m_nState == -1) {
        // A screen whose entering fails half-way still fades in, with what it has.
        try {
            Enter();
        } catch (const char* text) {
            RunLog("%s", text ? text : "");
        }
        // Set whether Enter finished or threw, so it is not run again; a state chosen inside Enter
        // is overwritten.
        m_nState = 0;
    }
    return m_vHandlers.At(m_nState)(this);
}

int32_t cScene::CallFadeIn(cScene* scene)
{
    scene->FadeIn();
    return 0;
}

int32_t cScene::CallLeave(cScene* scene)
{
    scene->Leave();
    return 0;
}

void cScene::GoToState(int32_t state)
{
    m_nState = state;
    // A new state starts from its first sub-state, not where the old one stopped.
    m_nSubState = 0;
}

void cScene::LeaveTo(int32_t nextId)
{
    SceneManager.m_nSceneNext = nextId;
    GoToState(LastState());
}

void cScene::EnterScreen(int32_t musicSlot)
{
    // A negative slot leaves the music as it is.
    if (musicSlot >= 0) RequestScreenMusic(musicSlot);
    // A failed load only posts the close request, so the screen carries on until the window
    // handles it.
    if (!m_vPictures.empty() &&
        !DDLoadPictures(SysBitmapSDs, m_vPictures.data(), static_cast<int32_t>(m_vPictures.size())))
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    MenuCursor.Reset();
}

bool cScene::FadeInStep()
{
    const double step = SceneManager.m_nFadeSpeed;
    if (!DDFadeIn(PaletteCur, 0, 255, 0, 0, 0, step, PaletteFile, false)) return false;
    // State 1 is the screen's first own handler, or leaving when it has none.
    GoToState(1);
    return true;
}

bool cScene::FadeOutStep()
{
    const double step = SceneManager.m_nFadeSpeed;
    if (!DDFadeOut(PaletteCur, 0, 255, 0, 0, 0, step, PaletteFile, false)) return false;
    // Runs only once the fade is complete; until then the step returns false and has to be called
    // again.
    DDFillRect(&BackBuffer, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, kLeaveColour);
    return true;
}

void cScene::FinishLeave()
{
    MenuCursor.Reset();
    SceneManager.m_nScenePrev = m_nSceneId;
    SceneManager.m_nSceneCur = SceneManager.m_nSceneNext;
}

void cScene::ReleaseScreenSurfaces()
{
    for (int32_t n : m_vPictures)
        if (n >= 0 && n < kSysPictureCount) DDReleaseSurface(&SysBitmapSDs[n]);
    // Emptying the list keeps a second call from releasing the same pictures twice.
    m_vPictures.clear();
    if (m_bOwnsScreenSDs) ClearScreenSDs();
}

void RequestScreenMusic(int32_t slot)
{
    int32_t number = 0, loop = 0;
    ShellServices().ScreenBgm(slot, &number, &loop);
    // Music that is already current plays on without a restart. Number 0 is exempt, so its request
    // reaches the window every time.
    if (number != 0 && number == SceneManager.m_nBgmCur) return;
    SceneManager.m_nBgmCur = number;
    SendMessageA(hWndMain, WM_USER_BGM, static_cast<WPARAM>(slot), 0);
}

void ClearScreenSDs()
{
    // The surfaces are released while the list still holds them.
    DDReleaseSurfaceVec(ScreenSDs);
    ScreenSDs.clear();
    ScreenSDInfo.clear();
}

// Reading the flag clears it, so one loss is reported to one caller only.
bool TakeLostFlag(DDSURFACEDATA& sd)
{
    if (!sd.bLost) return false;
    sd.bLost = 0;
    return true;
}

bool PaletteMode() { return !lpDTCon && DDInitParams.nBpp == 8; }
