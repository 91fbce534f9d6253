/*
 * Runs the map menu as a table of handlers over one shared cursor stack. Enter collects the
 * enabled entries of the world-map command list into m_nRowKind, and StateMenu turns the kind of
 * the chosen row into the number of the state that serves it. The save, auto-save and title states
 * set themselves up in sub-state 0 on a cursor level pushed for them, and pop it when they return
 * to the menu. With no work surface to copy from, the drawing goes straight to the back buffer
 * after a full clear.
 */
#include "screens/scene_map_menu.h"

#include <algorithm>
#include <string>

#include "base/number_text.h"
#include "globals.h"
#include "graphics/dd.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "project/save_slots.h"
#include "project/sysdata.h"
#include "project/systext.h"
#include "screens/cursor.h"
#include "screens/slot_save.h"
#include "shell/input.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"

namespace {

// These numbers are positions in the handler table, where 0 is the fade-in. StateMenu reaches 2 to
// 5 by adding 2 to a menu kind (kind 0 gives 2, save; kind 3 gives 5, title), so the order here,
// in SetHandlers and in the command list must stay the same.
enum : int32_t { kStateMenu = 1, kStateSave = 2, kStateAutoSave = 3, kStateBackToMap = 4, kStateToTitle = 5 };

constexpr int32_t kPicWindow = 45;
constexpr int32_t kPicAccessory = 49;
constexpr int32_t kPicSymbol = 50;

constexpr int32_t kMenuX = 264;
constexpr int32_t kMenuY = 192;
constexpr int32_t kRowH = 16;
constexpr int32_t kCentreX = 320;
constexpr int32_t kScoreY = 260;
constexpr int32_t kSlotX = 152;
constexpr int32_t kSlotY = 160;
constexpr int32_t kSlotPage = 10;
constexpr int32_t kSaveConfirmY = 400;
constexpr int32_t kAutoSaveY = 224;
constexpr int32_t kNoticeY = 232;
constexpr int32_t kTitleConfirmY = 224;

// Save, auto-save and to-title each name the first of two consecutive texts, such as 12 and 13;
// the first of a pair is the choice that acts. The no-slot notice at 16 is a single text.
constexpr int32_t kTextTotal = 4;
constexpr int32_t kTextSave = 12;
constexpr int32_t kTextAutoSave = 14;
constexpr int32_t kTextNoSlot = 16;
constexpr int32_t kTextToTitle = 17;

// Bits of m_nButtons. Where both are set in one frame, the handlers below let confirm win.
constexpr int32_t kButtonConfirm = 1;
constexpr int32_t kButtonCancel = 2;

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeCancel = 2;
constexpr int32_t kSeSaved = 5;

constexpr DWORD kBlank = 16;
constexpr DWORD kFrameColour = 240;

DDSURFACEDATA& Picture(int32_t n) { return SysBitmapSDs[n]; }

const std::string& SysText(int32_t n)
{
    // Static, because a reference to it is returned and must outlive the call.
    static const std::string kNone;
    return SysData.m_vSysTexts.InRange(n) ? SysData.m_vSysTexts[static_cast<size_t>(n)] : kNone;
}

void Blank() { DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlank); }

void DrawListCursor()
{
    // The position is the one the last cursor move worked out, so a handler moves the cursor
    // before it draws it.
    const cCursor& c = MenuCursor.Cur();
    DDBlt(&BackBuffer, c.m_nX, c.m_nY, 16, 16, &Picture(kPicAccessory), 64, 0, 1);
}

// A last slot from another project's file may lie outside the slots: it
// counts as no slot used, so nothing is saved outside them.
bool HasLastSlot() { return SaveSlots.InRange(SaveData.m_nLastSlot); }

// Moves the cursor of a two-item choice of consecutive system texts at y;
// the left edge of its box.
int32_t Choice(int32_t first, int32_t y)
{
    const cInputState& in = InputStates.At(0);
    const int32_t x = CenterSysTextX(kCentreX, first, 2, true);
    MenuCursor.MoveGrid(in.m_nDir, x, y, 0, kRowH, 1, 2);
    PlayCursorSound(in.m_nDir, 2, 0);
    return x;
}

}  // namespace

cSceneMapMenu::cSceneMapMenu() : cScene(kSceneMapMenu, {kPicWindow, kPicSymbol, kPicAccessory})
{
    m_bOwnsScreenSDs = false;
    // The handlers take states 1 to 5 in this order, between the fade-in at 0 and the leave at 6.
    SetHandlers({&Call<cSceneMapMenu, &cSceneMapMenu::StateMenu>, &Call<cSceneMapMenu, &cSceneMapMenu::StateSave>,
                 &Call<cSceneMapMenu, &cSceneMapMenu::StateAutoSave>,
                 &Call<cSceneMapMenu, &cSceneMapMenu::StateBackToMap>,
                 &Call<cSceneMapMenu, &cSceneMapMenu::StateToTitle>});
}

void cSceneMapMenu::Enter()
{
    EnterScreen(1);
    const cCmd& menu = SysData.m_cmdWorldMap;
    m_nRows = 0;
    // Bounded by the list and by kMaxRows, which is both the array's size and the number of kinds
    // that have a state. With kinds 0, 1 and 3 enabled the rows hold 0, 1, 3, so row 2 leads to
    // kind 3.
    for (int32_t kind = 0; kind < std::min(menu.Count(), kMaxRows); ++kind)
        if (menu[static_cast<size_t>(kind)].m_bEnabled) m_nRowKind[m_nRows++] = kind;
    // With nothing enabled, kind 0 is still offered. m_nRows is thus at least 1, which the clamp
    // in StateMenu needs for a valid upper bound.
    if (m_nRows == 0) {
        m_nRowKind[0] = 0;
        m_nRows = 1;
    }
    m_nSubState = 0;
}

void cSceneMapMenu::DrawMenu()
{
    Blank();
    const cCmd& menu = SysData.m_cmdWorldMap;
    Font& common = Fonts[1];
    int32_t longest = 0;
    // The box is as wide as the longest label plus one 16-dot cell on the left, where the cursor
    // stands. A longest label of 5 characters and 3 rows give a box of 96 by 48.
    for (int32_t i = 0; i < m_nRows; ++i)
        if (menu.InRange(m_nRowKind[i]))
            longest = std::max(longest, CountChars(menu[static_cast<size_t>(m_nRowKind[i])].m_strLabel.c_str()));
    DDWindow(&BackBuffer, kMenuX, kMenuY, (longest + 1) * kRowH, m_nRows * kRowH, &Picture(kPicWindow), 1,
             kFrameColour);
    for (int32_t i = 0; i < m_nRows; ++i)
        if (menu.InRange(m_nRowKind[i]))
            common.DrawText(&BackBuffer, kMenuX + 16, kMenuY + kRowH * i,
                            menu[static_cast<size_t>(m_nRowKind[i])].m_strLabel.c_str(), 0);
    // Label and number are centred as one string of 16-dot cells: 5 characters and the total 1200
    // make 9 cells, 144 dots, starting at x 248. A total of 0 is not shown.
    const int32_t total = SaveData.m_nBestSum;
    if (SysData.m_bMapMenuShowTotal && total > 0) {
        const std::string& label = SysText(kTextTotal);
        const int32_t w = (CountChars(label.c_str()) + CountDigits(total)) * 16;
        common.DrawTextBoxF(&BackBuffer, kCentreX - w / 2, kScoreY, w, 16, "%s%d", label.c_str(), total);
    }
    AnimatePalette();
}

void cSceneMapMenu::FadeIn()
{
    DrawMenu();
    // EnterScreen has reset the cursor and no move has placed it yet, so it is drawn at the first
    // row's fixed position.
    DDBlt(&BackBuffer, kMenuX, kMenuY, 16, 16, &Picture(kPicAccessory), 64, 0, 1);
    // Comes after the drawing, since outside palette mode the fade works on the pixels just drawn.
    FadeInStep();
}

void cSceneMapMenu::Leave()
{
    if (!FadeOutStep()) return;
    FinishLeave();
    // Back to the value that stands for a scene not yet entered.
    m_nState = -1;
}

int32_t cSceneMapMenu::StateMenu()
{
    // Run has already cut confirm and cancel down to the frame they go down, so a button still
    // held does not act again in the state it opened.
    const cInputState& in = InputStates.At(0);
    MenuCursor.MoveGrid(in.m_nDir, kMenuX, kMenuY, 0, kRowH, 1, m_nRows);
    PlayCursorSound(in.m_nDir, 2, 0);
    if (in.m_nButtons & kButtonConfirm) {
        RequestSe(kSeConfirm);
        // Keeps the index inside the filled part of m_nRowKind, whatever row the cursor reports.
        const int32_t row = std::clamp(MenuCursor.Cur().m_nRow, 0, m_nRows - 1);
        GoToState(m_nRowKind[row] + 2);
        // The next state works on its own level, so the menu's row is still there when that state
        // pops it.
        MenuCursor.Push(0);
        return 0;
    }
    if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
        GoToState(kStateBackToMap);
        return 0;
    }
    DrawMenu();
    DrawListCursor();
    return 0;
}

int32_t cSceneMapMenu::StateBackToMap()
{
    // Reached by cancel and by menu kind 2. The second way leaves a pushed level behind, which
    // FinishLeave's cursor reset takes care of.
    LeaveTo(kSceneWorldMap);
    return 0;
}

int32_t cSceneMapMenu::StateSave()
{
    const cInputState& in = InputStates.At(0);
    // Sub-state 0 prepares the list and falls through to 1 in the same frame; 2 is the save
    // question laid over the list.
    if (m_nSubState == 0) {
        MenuCursor.Cur() = cCursor{};
        MenuCursor.Cur().m_nRow = SaveData.m_nLastSlot;
        ScanStorySlots(SaveSlots);
        // The rows on the page, at most 10; MoveList also gets the full slot count for scrolling.
        m_nSlotRows = std::min(SaveSlots.Count(), kSlotPage);
        m_nSlotTop = SaveData.m_nLastSlot;
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        MenuCursor.MoveList(in.m_nDir, 1, m_nSlotTop, kSlotY, kRowH, kSlotX, m_nSlotRows, SaveSlots.Count(), 1);
        PlayCursorSound(in.m_nDir, 3, 0);
        if (in.m_nButtons & kButtonConfirm) {
            RequestSe(kSeConfirm);
            MenuCursor.Push(0);
            // The question starts on its second item, which does not save, so pressing confirm
            // twice in a row overwrites nothing.
            MenuCursor.Cur().m_nRow = 1;
            m_nSubState = 2;
            return 0;
        }
        if (in.m_nButtons & kButtonCancel) {
            RequestSe(kSeCancel);
            // Drops the level StateMenu pushed, which brings back the menu's row.
            MenuCursor.Pop(1);
            GoToState(kStateMenu);
            return 0;
        }
        Blank();
        DrawSlotList(&BackBuffer, kSlotX, kSlotY, SaveSlots, m_nSlotTop, m_nSlotRows);
        DrawListCursor();
        return 0;
    }
    // The cursor moves before the buttons are read, so a confirm applies to the row reached in
    // this frame.
    const int32_t x = Choice(kTextSave, kSaveConfirmY);
    if (in.m_nButtons & (kButtonConfirm | kButtonCancel)) {
        // Only the first item with confirm can save, and ConfirmSaveOverSlot must agree as well.
        // The slot is the row of the level below, because the current level belongs to the
        // question.
        if (!(in.m_nButtons & kButtonConfirm)) {
            RequestSe(kSeCancel);
        } else if (MenuCursor.Cur().m_nRow == 0 && !ConfirmSaveOverSlot(MenuCursor.Prev()->m_nRow)) {
            RequestSe(kSeCancel);
        } else if (MenuCursor.Cur().m_nRow == 0) {
            RequestSe(kSeSaved);
            const int32_t slot = MenuCursor.Prev()->m_nRow;
            const int32_t before = SaveData.m_nLastSlot;
            // Set before the save, so the progress already names its new slot while it is being
            // saved.
            SaveData.m_nLastSlot = slot;
            // A save that failed leaves the progress pointing where it did.
            if (!SaveSlotOrReport(slot)) SaveData.m_nLastSlot = before;
        } else {
            RequestSe(kSeConfirm);
        }
        // Saved, refused or cancelled, each way ends the question and returns to the list, not to
        // the menu.
        MenuCursor.Pop(1);
        m_nSubState = 1;
        return 0;
    }
    Blank();
    DrawSlotList(&BackBuffer, kSlotX, kSlotY, SaveSlots, m_nSlotTop, m_nSlotRows);
    DrawSysTexts(x, kSaveConfirmY, kTextSave, 2, true);
    const cCursor* slot = MenuCursor.Prev();
    // The chosen slot keeps a marker, the cell at 80, while the moving cursor, the cell at 64, is
    // on the question.
    if (slot) DDBlt(&BackBuffer, slot->m_nX, slot->m_nY, 16, 16, &Picture(kPicAccessory), 80, 0, 1);
    DrawListCursor();
    return 0;
}

int32_t cSceneMapMenu::StateAutoSave()
{
    const cInputState& in = InputStates.At(0);
    if (m_nSubState == 0) {
        MenuCursor.Cur() = cCursor{};
        // Starts on the present setting: row 0 is on, row 1 is off.
        MenuCursor.Cur().m_nRow = SaveData.m_bAutoSave ? 0 : 1;
        // Switching on saves at once into the last used slot, so without such a slot the choice is
        // not offered.
        m_nSubState = HasLastSlot() ? 1 : 2;
    }
    if (m_nSubState == 2) {
        // No slot to save to yet: only the notice.
        const int32_t x = CenterSysTextX(kCentreX, kTextNoSlot, 1, false);
        if (in.m_nButtons & (kButtonConfirm | kButtonCancel)) {
            // Both buttons close the notice; only the sound differs.
            RequestSe(in.m_nButtons & kButtonConfirm ? kSeConfirm : kSeCancel);
            MenuCursor.Pop(1);
            GoToState(kStateMenu);
            return 0;
        }
        Blank();
        DrawSysTexts(x, kNoticeY, kTextNoSlot, 1, false);
        return 0;
    }
    const int32_t x = Choice(kTextAutoSave, kAutoSaveY);
    if (in.m_nButtons & kButtonConfirm) {
        RequestSe(kSeConfirm);
        if (MenuCursor.Cur().m_nRow == 0) {
            // Switched on before the save, so the slot keeps auto-save on.
            SaveData.m_bAutoSave = 1;
            SaveSlotOrReport(SaveData.m_nLastSlot);
        } else {
            // Switching off changes the live data only; no slot is written here.
            SaveData.m_bAutoSave = 0;
        }
    } else if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
    } else {
        Blank();
        DrawSysTexts(x, kAutoSaveY, kTextAutoSave, 2, true);
        DrawListCursor();
        return 0;
    }
    // Reached by confirm and cancel alike; a frame without either has returned above.
    MenuCursor.Pop(1);
    GoToState(kStateMenu);
    return 0;
}

int32_t cSceneMapMenu::StateToTitle()
{
    const cInputState& in = InputStates.At(0);
    if (m_nSubState == 0) {
        MenuCursor.Cur() = cCursor{};
        // Starts on the second item, which stays, so a stray confirm does not leave the map.
        MenuCursor.Cur().m_nRow = 1;
        m_nSubState = 1;
    }
    const int32_t x = Choice(kTextToTitle, kTitleConfirmY);
    if (in.m_nButtons & kButtonConfirm) {
        RequestSe(kSeConfirm);
        if (MenuCursor.Cur().m_nRow == 0) {
            // Returns without a pop, because FinishLeave resets the whole cursor once the fade-out
            // is done.
            LeaveTo(kSceneTitle);
            return 0;
        }
    } else if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
    } else {
        Blank();
        DrawSysTexts(x, kTitleConfirmY, kTextToTitle, 2, true);
        DrawListCursor();
        return 0;
    }
    MenuCursor.Pop(1);
    GoToState(kStateMenu);
    return 0;
}
