/*
 * Lists the enabled entries of the options menu and edits their values directly in OptionData.
 * Enter builds the rows and a single 640x480 work surface; Draw paints the rows into it, and
 * DrawFrame copies it to the back buffer and puts the cursors on top. A changed value therefore
 * needs Draw before it shows. StateMenu goes from choosing a row (sub-state 1) to editing its
 * value (2), where StartEdit must first have set the value's pointer and range. The music switch
 * and the file are dealt with in Leave, after the fade-out.
 */
#include "screens/scene_option.h"

#include <string>

#include "base/box.h"
#include "base/log.h"
#include "base/number_text.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "project/option_data.h"
#include "project/paths.h"
#include "project/player_file.h"
#include "project/save_slots.h"
#include "project/sysdata.h"
#include "screens/cursor.h"
#include "screens/plain_text.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "sound/ds.h"

namespace {

// Option kinds: the entry indices of System.dat's options menu.
enum : int32_t { kColourSet = 0, kMusic = 1, kVolume = 2, kRankMode = 3, kName = 4, kBack = 5 };

constexpr int32_t kMusicSlot = 3;
// The heading is the label of this entry in the title menu.
constexpr int32_t kOptionsTitleItem = 5;
constexpr int32_t kWindowPicture = 45, kAccessoryPicture = 49;
constexpr int32_t kSeConfirm = 1, kSeCancel = 2;

constexpr int32_t kRowX = 64, kRowY = 96, kRowStep = 16, kValueX = 208;
// Each cursor is 16 dots wide and ends where its text begins: 48 + 16 is the label column at 64,
// and 192 + 16 is the value column at 208.
constexpr int32_t kCursorX = 48, kEditCursorX = 192;
constexpr int32_t kHeadingY = 32, kHeadingCell = 16;

void RequestSound(int32_t slot) { SendMessageA(hWndMain, WM_USER_PLAY_SE, static_cast<WPARAM>(slot), 0); }

// The cursor and the edited row's marker are 16-dot cells of the accessory sheet.
void DrawSprite(int32_t x, int32_t y, int32_t srcX)
{
    DDBlt(&BackBuffer, x, y, 16, 16, &SysBitmapSDs[kAccessoryPicture], srcX, 0, 1);
}
void DrawCursor(int32_t x, int32_t y) { DrawSprite(x, y, 64); }
void DrawMarker(int32_t x, int32_t y) { DrawSprite(x, y, 80); }

struct cRange {
    int32_t* pValue;
    int32_t nMax;
};

// The value a kind edits and its maximum (every minimum is 0).
cRange RangeOf(int32_t kind)
{
    // The maximum is inclusive, hence the count minus 1. The name and back entries have no number
    // to edit and give a null pointer, so they must not reach StartEdit.
    switch (kind) {
    case kColourSet: return {&OptionData.m_nColorSet, kColorSetCount - 1};
    case kMusic: return {&OptionData.m_bBgm, 1};
    case kVolume: return {&OptionData.m_nSeVolume, kSeVolumeSteps - 1};
    case kRankMode: return {&OptionData.m_nRankEntryMode, kRankEntryModes - 1};
    default: return {nullptr, 0};
    }
}

// A changed value takes effect at once where it can be seen or heard.
void ApplyOption(int32_t kind)
{
    // The music switch is missing here on purpose of timing: ApplyBgm acts on it when the screen
    // is left.
    if (kind == kColourSet) ShellServices().LoadHbtPalette(OptionData.m_nColorSet);
    else if (kind == kVolume) ApplySeVolume(OptionData.m_nSeVolume);
}

std::string ValueText(int32_t kind)
{
    std::string text;
    switch (kind) {
    case kColourSet: FormatNumber(text, OptionData.m_nColorSet, 0, 0, 0); break;
    case kMusic: text = OptionData.m_bBgm ? "ON" : "OFF"; break;
    case kVolume: FormatNumber(text, OptionData.m_nSeVolume, 0, 0, 0); break;
    case kRankMode:
        // A mode without a text leaves the value empty, and Draw then shows the label alone.
        if (SysData.m_vRankModeTexts.InRange(OptionData.m_nRankEntryMode))
            text = SysData.m_vRankModeTexts[static_cast<size_t>(OptionData.m_nRankEntryMode)];
        break;
    case kName: text = OptionData.m_strRankName; break;
    default: break;
    }
    return text;
}

const std::string& MenuLabel(const cCmd& cmd, int32_t index)
{
    // Static, so that the returned reference stays valid when the index has no entry.
    static const std::string none;
    return cmd.InRange(index) ? cmd[static_cast<size_t>(index)].m_strLabel : none;
}

}  // namespace

void ApplySeVolume(int32_t step)
{
    // The options record holds a step of the volume scale, which has to be converted before the
    // sound slots can take it.
    const int32_t volume = SeVolumeOfStep(step);
    for (cSoundEntry& slot : SoundSlots) DSSetVolume(slot, 0, volume, 0);
}

cSceneOption::cSceneOption() : cScene(kSceneOption, {kAccessoryPicture, kWindowPicture})
{
    // The screen has one state of its own, so it runs as state 1 and the leave is state 2;
    // choosing and editing are sub-states.
    SetHandlers({&Call<cSceneOption, &cSceneOption::StateMenu>});
}

void cSceneOption::BuildRows()
{
    m_nRows = 0;
    const cCmd& menu = SysData.m_cmdOption;
    // Rows hold entry indices, not positions: with entries 0, 2 and 5 enabled they are 0, 2, 5,
    // and choosing row 1 edits kind 2, the volume. kMaxRows is the array's size.
    for (int32_t i = 0; i < menu.Count() && i < kMaxRows; ++i)
        if (menu[static_cast<size_t>(i)].m_bEnabled) m_nRowKinds[m_nRows++] = i;
    // With every entry switched off the colour set is still offered.
    if (m_nRows == 0) {
        m_nRowKinds[0] = kColourSet;
        m_nRows = 1;
    }
}

void cSceneOption::Enter()
{
    EnterScreen(kMusicSlot);
    // Must come before Draw, which walks the rows.
    BuildRows();
    // Emptied first, so the new surface becomes element 0, the one Draw and DrawFrame use.
    ClearScreenSDs();
    // On failure the window is asked to close. The message is only posted, so the code runs on,
    // and Draw and DrawFrame both check that the surface exists.
    if (!DDAddSurface(ScreenSDs, ScreenSDInfo, 640, 480, 0, 0, 0, nullptr)) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    Draw();
    m_nSubState = 0;
}

void cSceneOption::Draw()
{
    if (ScreenSDs.Count() < 1) return;
    DDSURFACEDATA* sd = &ScreenSDs.At(0);
    Font& large = Fonts[2];
    Font& common = Fonts[1];
    large.DrawWindow(sd, 1, 1, 638, 478);
    const std::string& heading = MenuLabel(SysData.m_cmdTitle, kOptionsTitleItem);
    // Half of a 32-dot character per character, which centres the heading: 6 characters start at
    // 320 - 96 = 224.
    large.DrawText(sd, 320 - kHeadingCell * CountChars(heading.c_str()), kHeadingY, heading.c_str(), 0);
    for (int32_t i = 0; i < m_nRows; ++i) {
        const int32_t kind = m_nRowKinds[i];
        const int32_t y = kRowY + kRowStep * i;
        common.DrawText(sd, kRowX, y, MenuLabel(SysData.m_cmdOption, kind).c_str(), 0);
        const std::string value = ValueText(kind);
        if (value.empty()) continue;
        // The typed name is drawn as in the rankings, without bitmap letters.
        if (kind == kName) DrawPlainText(sd, kValueX, y, value);
        else common.DrawText(sd, kValueX, y, value.c_str(), 0);
    }
}

void cSceneOption::DrawFrame()
{
    if (ScreenSDs.Count() >= 1) {
        DDSURFACEDATA& sd = ScreenSDs.At(0);
        if (TakeLostFlag(sd)) Draw();
        DDBlt(&BackBuffer, 0, 0, 640, 480, &sd, 0, 0, 0);
    }
    AnimatePalette();
    // Sub-state 0, which includes the fade-in, shows no cursor.
    if (m_nSubState == 1) {
        const cCursor& c = MenuCursor.Cur();
        DrawCursor(c.m_nX, c.m_nY);
    } else if (m_nSubState == 2) {
        // While a value is edited, the row's cursor is one level down. Its row gets the marker and
        // the cursor stands beside the value at the same height.
        if (const cCursor* row = MenuCursor.Prev()) {
            DrawMarker(row->m_nX, row->m_nY);
            DrawCursor(kEditCursorX, row->m_nY);
        }
    }
}

void cSceneOption::FadeIn()
{
    if (PaletteMode()) Draw();
    DrawFrame();
    FadeInStep();
}

int32_t cSceneOption::StateMenu()
{
    const cInputState& in = InputStates.At(0);
    switch (m_nSubState) {
    case 0:
        // Done once after the fade-in; this frame draws nothing.
        MenuCursor.Cur() = cCursor{};
        m_nSubState = 1;
        break;
    case 1: ChooseRow(in.m_nDir, in.m_nButtons); break;
    case 2: EditValue(in.m_nDir, in.m_nButtons); break;
    default: break;
    }
    return 0;
}

void cSceneOption::ChooseRow(int16_t dir, int16_t buttons)
{
    MenuCursor.MoveGrid(dir, kCursorX, kRowY, 0, kRowStep, 1, m_nRows);
    PlayCursorSound(dir, 2, 0);
    // Tested before confirm, so cancel wins when both are pressed; EditValue does it the other way
    // round.
    if (buttons & 2) {
        RequestSound(kSeCancel);
        LeaveTo(kSceneTitle);
        return;
    }
    if (!(buttons & 1)) {
        DrawFrame();
        return;
    }
    RequestSound(kSeConfirm);
    const int32_t row = MenuCursor.Cur().m_nRow;
    // A row outside the list falls back to the colour set, a kind that can be edited.
    m_nEditKind = row >= 0 && row < m_nRows ? m_nRowKinds[row] : kColourSet;
    if (m_nEditKind == kName) RunNameEntry();
    else if (m_nEditKind == kBack) LeaveTo(kSceneTitle);
    else StartEdit(m_nEditKind);
}

void cSceneOption::StartEdit(int32_t kind)
{
    const cRange r = RangeOf(kind);
    m_pEditValue = r.pValue;
    // Kept for cancel, because the edit changes the live value itself.
    m_nEditOld = *r.pValue;
    m_nEditMin = 0;
    m_nEditMax = r.nMax;
    // The row's position stays on the level below, where DrawFrame finds it; EditValue pops this
    // level on either button.
    MenuCursor.Push(0);
    m_nSubState = 2;
}

void cSceneOption::RunNameEntry()
{
    // Cleared before the message goes out: a flag left from an earlier entry would end the wait at
    // once, and clearing it later could wipe out a finished one.
    bNameEntryDone = 0;
    SendMessageA(hWndMain, WM_USER_NAME_ENTRY, 0, 0);
    // A window that is gone, or a stop asked of this thread, never sets the flag.
    while (!bNameEntryDone && IsWindow(hWndMain) && !plat::StopRequested()) SleepPoll(1);
    // The surface still shows the name as it was before the entry, so it is painted again.
    Draw();
    DrawFrame();
}

void cSceneOption::EditValue(int16_t dir, int16_t buttons)
{
    // Refers to the field in OptionData, so each step is already the stored option.
    int32_t& value = *m_pEditValue;
    // Up and down are taken one after the other, so both at once leave the value.
    auto step = [&](int32_t by) {
        value += by;
        // Wraps at both ends: the music switch, 0 to 1, goes from 1 up to 2 and so to 0, and from
        // 0 down to -1 and so to 1. Only then is the value applied, so it is in range.
        if (value < m_nEditMin) value = m_nEditMax;
        else if (value > m_nEditMax) value = m_nEditMin;
        ApplyOption(m_nEditKind);
        Draw();
    };
    if (dir & kPadUp) step(1);
    if (dir & kPadDown) step(-1);
    PlayCursorSound(dir, 2, 0);
    // Nothing to store, as the value is already in place; only the cursor level is dropped.
    if (buttons & 1) {
        RequestSound(kSeConfirm);
        MenuCursor.Pop(1);
        m_nSubState = 1;
    } else if (buttons & 2) {
        RequestSound(kSeCancel);
        // Applied again after restoring, since a tried palette or volume is already in effect, and
        // drawn again so the row shows the old value.
        value = m_nEditOld;
        ApplyOption(m_nEditKind);
        MenuCursor.Pop(1);
        m_nSubState = 1;
        Draw();
    } else {
        DrawFrame();
    }
}

void cSceneOption::ApplyBgm()
{
    cShellServices& s = ShellServices();
    const bool on = OptionData.m_bBgm != 0;
    // The manager's state tells whether the switch changed: set up and on, or not set up and off,
    // both return without touching the music.
    if (s.BgmIsInit()) {
        if (on) return;
        s.BgmRelease();
    } else {
        if (!on) return;
        s.BgmRelease();
        s.BgmInit();
    }
    // Reached only after a change. With 0 as the playing number, the next screen's music does not
    // match it and is requested.
    SceneManager.m_nBgmCur = 0;
}

void cSceneOption::SaveOptions()
{
    const char* path = PathTable[PATH_OPTION];
    // Damaged or not to be opened: what the file held is kept beside the new one.
    cOptionData probe;
    // The check reads into a separate record, so the live options are not overwritten. A file that
    // cannot be opened skips the damage check and selects its own message.
    const bool unopened = CannotBeOpened(path);
    if (WriteKeepingDamaged(path, unopened || RecordFileDamaged(path, probe), [&] { return OptionData.SaveFile(path); },
                            unopened ? UnopenedKeptBox() : DamagedKeptBox()))
        return;
    // The old file stays whole; this run keeps the options as they are.
    RunLog(SJ("%s の保存に失敗しました！"), path);
    ErrBoxF(SJ("%s の保存に失敗しました！"), path);
}

void cSceneOption::Leave()
{
    if (!FadeOutStep()) return;
    // Comes before FinishLeave, so the next screen asks for its music with the manager already in
    // its new state.
    ApplyBgm();
    SaveOptions();
    FinishLeave();
}
