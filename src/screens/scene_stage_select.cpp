/*
 * Shows the challenge stages as a scrolling list with an optional ranking panel, and starts the
 * chosen one. Enter takes the row and scroll position back from SceneManager, Draw paints list and
 * panel into a work surface, and StateList handles input and copies that surface to the back
 * buffer with the cursor on top. Moving in the list also makes the stage current in SaveData,
 * which the ranking is loaded from, so selecting comes before drawing. Rows and records count from
 * 0, stage numbers from 1.
 */
#include "screens/scene_stage_select.h"

#include <algorithm>

#include "base/box.h"
#include "base/number_text.h"
#include "base/strformat.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "platform/text.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "screens/cursor.h"
#include "screens/game_start.h"
#include "screens/rank_set.h"
#include "screens/start_from_file.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kPicWindow = 45;
constexpr int32_t kPicAccessory = 49;

// Ten rows of 32 dots from y 160 end at 480, the bottom of the screen.
constexpr int32_t kPage = 10;
constexpr int32_t kRowX = 64;
constexpr int32_t kRowY = 160;
constexpr int32_t kRowH = 32;
constexpr int32_t kCursorX = 32;
constexpr int32_t kPanelX = 292;
constexpr int32_t kPanelY = 108;

constexpr int32_t kTextRow = 0;
constexpr int32_t kTextValueHeading = 3;
constexpr int32_t kTextTotal = 4;

constexpr int32_t kButtonConfirm = 1;
constexpr int32_t kButtonCancel = 2;
// Run filters only confirm and cancel to their first frame; these two bits are filtered here with
// m_nExtraHeld.
constexpr int32_t kButtonPanel = 4;
constexpr int32_t kButtonKind = 8;

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeCancel = 2;
constexpr int32_t kSeRefused = 3;
constexpr int32_t kSeRanking = 6;

const std::string& SysText(int32_t n)
{
    static const std::string kNone;
    return SysData.m_vSysTexts.InRange(n) ? SysData.m_vSysTexts[static_cast<size_t>(n)] : kNone;
}

bool RankingEnabled() { return SysData.m_vRankModes.At(kPlayChallenge).m_bRanking != 0; }

}  // namespace

std::string ChallengeStageFile(int32_t n)
{
    std::string name;
    // At least two digits: 3 gives c03-1.stg4, 12 gives c12-1.stg4 and 100 gives c100-1.stg4.
    StrFormat(name, "%s%02d-1.%s", "data\\stg4\\c", n, "stg4");
    return name;
}

cSceneStageSelect::cSceneStageSelect() : cScene(kSceneStageSelect, {kPicAccessory, kPicWindow})
{
    SetHandlers({&Call<cSceneStageSelect, &cSceneStageSelect::StateList>});
}

void cSceneStageSelect::Recount()
{
    // A list never runs past the project's challenge stages (a project with
    // none lists none, though a new challenge opens one).
    const int32_t stages = std::max(0, SysData.m_nChallengeStages);
    // The upper bound was raised to at least 0 above, as clamp needs. With 20 stages and 13 open,
    // 13 are listed.
    m_nListed = SysData.m_bChallengeAllOpen ? stages : std::clamp(SaveData.m_nChallengeOpen, 0, stages);
    // The rows from the top one on, at most a page: 13 listed with top 5 leaves 8. A top past the
    // end gives 0.
    m_nVisible = std::clamp(m_nListed - m_nTop, 0, kPage);
}

void cSceneStageSelect::SelectStage(int32_t n)
{
    // Set first, because the ranking below is loaded for SaveData.m_strStage.
    SaveData.SetCurrentStage(ChallengeStageFile(n), 0, 0, 0);
    if (SceneManager.m_bRankingOn) LoadRankSet(RankSet, kPlayChallenge, SaveData.m_strStage, 0, 0, 0);
}

// Only bit 0 is the panel switch. It has no effect while the challenge mode has no ranking.
bool cSceneStageSelect::PanelShown() const { return RankingEnabled() && (SaveData.m_bShowRanking & 1) != 0; }

void cSceneStageSelect::Enter()
{
    EnterScreen(2);
    // Must follow EnterScreen, which resets the cursor.
    MenuCursor.Cur().m_nRow = SceneManager.m_nStageSelRow;
    m_nTop = SceneManager.m_nStageSelTop;
    SelectStage(MenuCursor.Cur().m_nRow + 1);
    ClearScreenSDs();
    if (!DDAddSurface(ScreenSDs, ScreenSDInfo, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr))
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    else
        Draw();
    // Buttons held on entering act only once released and pressed again.
    m_nExtraHeld = InputStates.At(0).m_nButtons & (kButtonPanel | kButtonKind);
    m_nSubState = 0;
}

void cSceneStageSelect::Draw()
{
    if (ScreenSDs.empty()) return;
    DDSURFACEDATA* sd = &ScreenSDs.At(0);
    Font& large = Fonts[2];
    Font& common = Fonts[1];
    large.DrawWindow(sd, 1, 1, 638, 478);
    const cCmd& menu = SysData.m_cmdTitle;
    // A title menu without this entry leaves the screen without a heading.
    if (menu.InRange(kTitleItemChallenge)) {
        const std::string& heading = menu[static_cast<size_t>(kTitleItemChallenge)].m_strLabel;
        large.DrawText(sd, 320 - 16 * CountChars(heading.c_str()), 32, heading.c_str(), 0);
    }
    if (SysData.m_bListShowTotal && SaveData.m_nBestSum > 0) {
        const std::string& label = SysText(kTextTotal);
        // Label and number are centred together in 16-dot cells: 5 characters and 4 digits are 144
        // dots wide and start at x 248.
        const int32_t width = 16 * (CountChars(label.c_str()) + CountDigits(SaveData.m_nBestSum));
        common.DrawTextF(sd, 320 - width / 2, 88, "%s%d", label.c_str(), SaveData.m_nBestSum);
    }
    if (!PanelShown() && SysData.m_bListShowHighScore)
        large.DrawTextF(sd, 32, 128, "         %s", SysText(kTextValueHeading).c_str());

    // Counted here too, because Enter draws before StateList has run.
    Recount();
    const std::string& rowText = SysText(kTextRow);
    const int32_t c = CountChars(rowText.c_str());
    for (int32_t i = 0; i < m_nVisible; ++i) {
        const int32_t n = m_nTop + i + 1;
        const int32_t y = kRowY + kRowH * i;
        large.DrawTextF(sd, kRowX, y, "%s%d", rowText.c_str(), n);
        // The list can be longer than the records, for example with all stages open; such a row
        // shows its name only.
        if (!SaveData.m_vChallenge.InRange(n - 1)) continue;
        const cChallengeStageRec& rec = SaveData.m_vChallenge[static_cast<size_t>(n - 1)];
        // The row starts at 64, two 32-dot cells in; c cells of text and two for the number put
        // the mark at cell c + 4. With c = 2 it is at x 192, and the score at 256 leaves one cell
        // between them.
        if (rec.m_bCleared) DDBlt(sd, 32 * (c + 4), y, 32, 32, &SysBitmapSDs[kPicAccessory], 96, 0, 1);
        if (SysData.m_bListShowHighScore) large.DrawTextF(sd, 32 * c + 192, y, "%d", rec.m_nBest);
    }
    // Painted last, so it lies over the rows.
    if (PanelShown()) RankSet.Draw(sd, kPanelX, kPanelY, SaveData.m_nRankKind, -1);
}

void cSceneStageSelect::FadeIn()
{
    if (PaletteMode()) Draw();
    // The list alone; the cursor first appears in StateList.
    if (!ScreenSDs.empty()) DDBlt(&BackBuffer, 0, 0, 640, 480, &ScreenSDs.At(0), 0, 0, 0);
    FadeInStep();
}

void cSceneStageSelect::Leave()
{
    if (!FadeOutStep()) return;
    FinishLeave();
}

void cSceneStageSelect::RankingKeys(int32_t pressed)
{
    if (pressed & kButtonPanel) {
        if (RankingEnabled()) {
            RequestSe(kSeRanking);
            SaveData.m_bShowRanking ^= 1;
            Draw();
        } else {
            // Without a ranking the switch is forced off, with no sound or redraw.
            SaveData.m_bShowRanking &= ~1;
        }
    }
    if ((pressed & kButtonKind) && RankingEnabled()) {
        // With a single kind there is nothing to step to.
        if (SysData.CountRankKinds(kPlayChallenge) >= 2) {
            RequestSe(kSeRanking);
            SaveData.StepRankKind(kPlayChallenge, 1);
        }
        Draw();
    }
}

int32_t cSceneStageSelect::StateList()
{
    const cInputState& in = InputStates.At(0);
    const int32_t extra = in.m_nButtons & (kButtonPanel | kButtonKind);
    // Bits that are down now and were not in the last frame: 4 held and 8 added gives 12 & ~4 = 8.
    const int32_t pressed = extra & ~m_nExtraHeld;
    m_nExtraHeld = extra;

    // MoveList needs the current counts, worked out from the top row of the last frame.
    Recount();
    MenuCursor.MoveList(in.m_nDir, 1, m_nTop, kRowY, kRowH, kCursorX, m_nVisible, m_nListed, 1);
    PlayCursorSound(in.m_nDir, 3, 0);
    const int32_t row = MenuCursor.Cur().m_nRow;
    // Every step re-selects, also at the list's ends where the row stays.
    if (in.m_nDir != 0) {
        SelectStage(row + 1);
        // The new selection may have brought another ranking, which the panel has to show.
        Draw();
    }
    if (in.m_nButtons & kButtonConfirm) {
        // With no stage listed there is nothing to start.
        if (row >= m_nListed) {
            RequestSe(kSeRefused);
            return 0;
        }
        const std::string file = ChallengeStageFile(row + 1);
        // Loaded before the play data is set up, so a file that fails leaves the list running as
        // it was.
        if (!LoadStageFile(file, 1, &StageLoaded)) {
            RequestSe(kSeRefused);
            ErrBoxF(SJ("ステージファイル %s が読み込めません！"), file.c_str());
            return 0;
        }
        RequestSe(kSeConfirm);
        SaveData.SetCurrentStage(Stage.m_strFile, 0, 0, 0);
        SaveData.m_nStageNo = row + 1;
        SaveData.m_nPart = 1;
        // The stage number and part are set by now; this prepares the lives for the challenge
        // mode.
        SetStartLives(SaveData, kPlayChallenge, false);
        bStageFromList = 1;
        // Enter reads these back, so the list opens again at the stage that was played. Cancel
        // does not store them.
        SceneManager.m_nStageSelRow = row;
        SceneManager.m_nStageSelTop = m_nTop;
        SceneManager.m_nScenePrev = kSceneStageSelect;
        LeaveTo(kSceneGame);
        return 0;
    }
    if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
        SceneManager.m_nScenePrev = kSceneStageSelect;
        LeaveTo(kSceneTitle);
        return 0;
    }
    // Handled before the copy below, so a switched panel shows in the same frame.
    RankingKeys(pressed);
    if (!ScreenSDs.empty()) {
        DDSURFACEDATA& list = ScreenSDs.At(0);
        if (TakeLostFlag(list)) Draw();
        DDBlt(&BackBuffer, 0, 0, 640, 480, &list, 0, 0, 0);
    }
    AnimatePalette();
    const cCursor& c = MenuCursor.Cur();
    // Drawn on the back buffer, not on the list surface, so moving it leaves nothing to erase
    // there.
    DDBlt(&BackBuffer, c.m_nX, c.m_nY, 32, 32, &SysBitmapSDs[kPicAccessory], 0, 0, 1);
    return 0;
}
