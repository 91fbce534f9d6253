/*
 * Runs the title as two states: a menu whose rows are the enabled entries of System.dat, and a
 * list of story slots. Enter maps rows to item kinds and pre-draws the menu on work surface 0,
 * which DrawFrame copies over the title picture before it adds the cursor. On confirm, StateMenu
 * hands the row's kind to StartItem, which sets the play mode and next scene where the item needs
 * them; the screen is left only when it returns true. The slot list works on a cursor of its own,
 * pushed over the menu's and taken off again on cancel.
 */
#include "screens/scene_title.h"

#include <algorithm>

#include "base/box.h"
#include "globals.h"
#include "graphics/dd.h"
#include "graphics/dd_sjis.h"
#include "platform/msgqueue.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "project/save_slots.h"
#include "project/sysdata.h"
#include "screens/cursor.h"
#include "screens/game_start.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"

namespace {

// The numbers follow the order of the handlers given in the constructor, so both must change
// together.
enum : int32_t { kStateMenu = 1, kStateSlots = 2 };

constexpr int32_t kPicWindow = 45;
constexpr int32_t kPicTitle = 47;
constexpr int32_t kPicGameMode = 48;
constexpr int32_t kPicAccessory = 49;

constexpr int32_t kMenuX = 192;
constexpr int32_t kMenuY = 240;
// Centres picture strips on the 640 wide screen, as they start 32 into the surface: a strip 200
// wide gives x 288 - 100 = 188, is drawn from 220 to 420, and so has its middle at 320.
constexpr int32_t kMenuPictureCentre = 288;
constexpr int32_t kRowH = 32;
constexpr int32_t kSlotX = 160;
constexpr int32_t kSlotY = 160;
constexpr int32_t kSlotRowH = 16;
constexpr int32_t kSlotPage = 10;

constexpr int32_t kButtonConfirm = 1;
constexpr int32_t kButtonCancel = 2;

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeCancel = 2;
constexpr int32_t kSeRefused = 3;

constexpr DWORD kClearColour = 0;
constexpr DWORD kFrameColour = 240;

bool PictureMode() { return SysData.m_bTitleMenuPictures != 0; }

DDSURFACEDATA& Picture(int32_t n) { return SysBitmapSDs[n]; }

// Rankings of a play mode are on where System.dat enables them.
void SetPlayMode(int32_t mode)
{
    SceneManager.m_nPlayMode = mode;
    SceneManager.m_bRankingOn = SysData.m_vRankModes.At(mode).m_bRanking;
}

}  // namespace

cSceneTitle::cSceneTitle() : cScene(kSceneTitle, {kPicTitle, kPicGameMode, kPicAccessory, kPicWindow})
{
    SetHandlers({&Call<cSceneTitle, &cSceneTitle::StateMenu>, &Call<cSceneTitle, &cSceneTitle::StateSlots>});
}

void cSceneTitle::Enter()
{
    EnterScreen(0);
    // Only the seven item kinds have a meaning; further entries are never shown.
    const cCmd& menu = SysData.m_cmdTitle;
    m_nRows = 0;
    // Disabled kinds leave no gap: with only kinds 0, 2 and 5 enabled, m_nRowKind starts 0, 2, 5
    // and m_nRows is 3. The kMaxRows bound keeps the writes inside the array.
    for (int32_t kind = 0; kind < std::min(menu.Count(), kMaxRows); ++kind)
        if (menu[static_cast<size_t>(kind)].m_bEnabled) m_nRowKind[m_nRows++] = kind;
    // At least one row must exist, because StateMenu clamps the cursor to 0..m_nRows - 1 and
    // BuildMenuSurface reads m_nRowKind[0].
    if (m_nRows == 0) {
        m_nRowKind[0] = kTitleItemNewGame;
        m_nRows = 1;
    }
    // A last kind that has no row keeps its number; the first move wraps it.
    int32_t row = SceneManager.m_nTitleItem;
    for (int32_t i = 0; i < m_nRows; ++i)
        if (m_nRowKind[i] == SceneManager.m_nTitleItem) row = i;
    MenuCursor.Cur().m_nRow = row;
    m_nMenuX = PictureMode() ? kMenuPictureCentre - Picture(kPicGameMode).nWidth / 2 : kMenuX;
    BuildMenuSurface();
    m_nSubState = 0;
}

void cSceneTitle::BuildMenuSurface()
{
    ClearScreenSDs();
    // With no entry enabled the one row of kind 0 still shows its label.
    const cCmd& menu = SysData.m_cmdTitle;
    int32_t longest = cCmd::LongestLabel(menu);
    if (longest == 0 && menu.InRange(m_nRowKind[0]))
        longest = CountChars(menu[static_cast<size_t>(m_nRowKind[0])].m_strLabel.c_str());
    // The left 32 pixels are kept free for the cursor. A longest label of 5 characters gives 5 *
    // 32 + 34 = 194, and three rows give a height of 98.
    const int32_t width = PictureMode() ? Picture(kPicGameMode).nWidth + 32 : longest * 32 + 34;
    const int32_t height = m_nRows * kRowH + 2;
    if (!DDAddSurface(ScreenSDs, ScreenSDInfo, width, height, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr)) {
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        return;
    }
    DrawMenuSurface();
}

void cSceneTitle::DrawMenuSurface()
{
    // The surface may be missing after a failed DDAddSurface, while frames can still be drawn
    // before the posted WM_CLOSE is handled.
    if (ScreenSDs.empty()) return;
    DDSURFACEDATA* sd = &ScreenSDs.At(0);
    DDFillSurface(sd, kClearColour);
    if (PictureMode()) {
        DDSURFACEDATA& strips = Picture(kPicGameMode);
        // The picture stacks one 32 pixel strip per kind, so the source row comes from the kind
        // and the target row from i: kind 5 is read from y 160 even when it is the second row.
        for (int32_t i = 0; i < m_nRows; ++i)
            DDBlt(sd, 32, kRowH * i, strips.nWidth, kRowH, &strips, 0, m_nRowKind[i] * kRowH, 1);
        return;
    }
    DDWindow(sd, 1, 1, sd->nWidth - 2, sd->nHeight - 2, &Picture(kPicWindow), 1, kFrameColour);
    const cCmd& menu = SysData.m_cmdTitle;
    for (int32_t i = 0; i < m_nRows; ++i) {
        const int32_t kind = m_nRowKind[i];
        if (menu.InRange(kind)) Fonts[2].DrawText(sd, 32, kRowH * i, menu[static_cast<size_t>(kind)].m_strLabel.c_str(), 0);
    }
}

void cSceneTitle::DrawFrame(bool bCursor)
{
    DDBlt(&BackBuffer, 0, 0, 640, 480, &Picture(kPicTitle), 0, 0, 0);
    if (!ScreenSDs.empty()) {
        DDSURFACEDATA& menu = ScreenSDs.At(0);
        // A surface that lost its contents is drawn again before it is copied.
        if (TakeLostFlag(menu)) DrawMenuSurface();
        DDBlt(&BackBuffer, m_nMenuX, kMenuY, menu.nWidth, menu.nHeight, &menu, 0, 0, 1);
    }
    AnimatePalette();
    if (bCursor) {
        const cCursor& c = MenuCursor.Cur();
        DDBlt(&BackBuffer, c.m_nX, c.m_nY, 32, 32, &Picture(kPicAccessory), 0, 0, 1);
    }
}

void cSceneTitle::FadeIn()
{
    if (PaletteMode()) DrawMenuSurface();
    DrawFrame(false);
    FadeInStep();
}

void cSceneTitle::Leave()
{
    if (!FadeOutStep()) return;
    FinishLeave();
}

int32_t cSceneTitle::StateMenu()
{
    const cInputState& in = InputStates.At(0);
    MenuCursor.MoveGrid(in.m_nDir, m_nMenuX, kMenuY, 0, kRowH, 1, m_nRows);
    PlayCursorSound(in.m_nDir, 2, 0);
    // Cancel has no meaning on the title.
    if (!(in.m_nButtons & kButtonConfirm)) {
        DrawFrame(true);
        return 0;
    }
    RequestSe(kSeConfirm);
    // Enter can leave a row number past the end when the last kind has no row. Confirming before
    // any move then takes the last row: 5 with three rows becomes 2.
    const int32_t row = std::clamp(MenuCursor.Cur().m_nRow, 0, m_nRows - 1);
    const int32_t kind = m_nRowKind[row];
    // The kind is stored rather than the row, because rows shift when other entries are enabled or
    // disabled.
    SceneManager.m_nTitleItem = kind;
    // A false result must not touch the state here, since the continue item has already switched
    // to the slot list.
    if (StartItem(kind)) GoToState(LastState());
    return 0;
}

bool cSceneTitle::StartItem(int32_t kind)
{
    switch (kind) {
    case kTitleItemNewGame:
        SetPlayMode(kPlayStory);
        NewStoryGame();
        SceneManager.m_nSceneNext = kSceneWorldMap;
        return true;
    case kTitleItemContinue:
        SetPlayMode(kPlayStory);
        // The slot list gets its own cursor, which leaves the menu's row intact beneath it for a
        // cancel.
        MenuCursor.Push(0);
        GoToState(kStateSlots);
        return false;
    case kTitleItemChallenge:
        SetPlayMode(kPlayChallenge);
        // No challenge save yet (or an unreadable one): a fresh challenge.
        if (!SaveData.LoadChallenge()) {
            SaveData.Reset();
            // One blank record per challenge stage. The max keeps a negative count from turning
            // into a huge size_t.
            SaveData.m_vChallenge.assign(static_cast<size_t>(std::max(0, SysData.m_nChallengeStages)),
                                         cChallengeStageRec());
        }
        SceneManager.m_nSceneNext = kSceneStageSelect;
        return true;
    case kTitleItemFreePlay:
        SetPlayMode(kPlayFree);
        // The next scene is set only after the request succeeds, so a false result keeps the menu
        // running.
        if (!RequestStageFileDialog()) return false;
        SceneManager.m_nSceneNext = kSceneGame;
        return true;
    case kTitleItemReplay:
        SetPlayMode(kPlayReplay);
        if (!RequestLoadReplay()) return false;
        SceneManager.m_nSceneNext = kSceneGame;
        return true;
    case kTitleItemOption:
        SceneManager.m_nSceneNext = kSceneOption;
        return true;
    default:
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        return false;
    }
}

int32_t cSceneTitle::StateSlots()
{
    // The first pass clears the pushed cursor and scans the slots before anything below reads
    // their count.
    if (m_nSubState == 0) {
        MenuCursor.Cur() = cCursor{};
        m_nSlotTop = 0;
        ScanStorySlots(SaveSlots);
        m_nSubState = 1;
    }
    const int32_t total = SaveSlots.Count();
    m_nSlotRows = std::min(total, kSlotPage);
    const cInputState& in = InputStates.At(0);
    MenuCursor.MoveList(in.m_nDir, 1, m_nSlotTop, kSlotY, kSlotRowH, kSlotX, m_nSlotRows, total, 1);
    PlayCursorSound(in.m_nDir, 3, 0);
    // The row is used directly as a slot index, not as an offset from m_nSlotTop. The range test
    // must come before At, and LoadSlot is tried only on a used slot.
    const int32_t slot = MenuCursor.Cur().m_nRow;
    if (in.m_nButtons & kButtonConfirm) {
        // A slot changed or damaged since the scan is refused like an unused one.
        if (!SaveSlots.InRange(slot) || !SaveSlots.At(slot).m_bUsed || !SaveData.LoadSlot(slot)) {
            RequestSe(kSeRefused);
            return 0;
        }
        RequestSe(kSeConfirm);
        SceneManager.m_nSceneNext = kSceneWorldMap;
        GoToState(LastState());
        return 0;
    }
    if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
        MenuCursor.Pop(1);
        GoToState(kStateMenu);
        return 0;
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, &Picture(kPicTitle), 0, 0, 0);
    AnimatePalette();
    DrawSlotList(&BackBuffer, kSlotX, kSlotY, SaveSlots, m_nSlotTop, m_nSlotRows);
    const cCursor& c = MenuCursor.Cur();
    DDBlt(&BackBuffer, c.m_nX, c.m_nY, 16, 16, &Picture(kPicAccessory), 64, 0, 1);
    return 0;
}
