/*
 * Walks a cursor over the cells of the story map and starts the stage found under it. LookAtCursor
 * turns the cell into a node and the node into the entry that fits the progress, and m_pEntry then
 * drives the stage information, the stage menu and StartStage. StateMap moves the walker and opens
 * StateStage, which loads the stage file and either starts it or goes back to the map. The map is
 * pre-drawn on a picture for one camera position and built again when the camera moves; the
 * rankings are pre-drawn on work surface 0. SaveData carries position and facing between scenes.
 */
#include "screens/scene_world_map.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/box.h"
#include "base/number_text.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/systext.h"
#include "project/world_map.h"
#include "screens/rank_set.h"
#include "screens/slot_save.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "stage/stage_load.h"

namespace {

enum : int32_t { kStateMap = 1, kStateStage = 2 };

constexpr int32_t kPicWindow = 45;
constexpr int32_t kPicAccessory = 49;
constexpr int32_t kPicChips = 52;
constexpr int32_t kPicIcons = 53;
constexpr int32_t kPicBack = 54;
constexpr int32_t kPicMap = 67;

constexpr int32_t kCell = 32;
constexpr int32_t kViewCols = 20;
constexpr int32_t kViewRows = 15;
// The cursor's cell is always drawn here; the camera follows it.
constexpr int32_t kCursorX = 288;
constexpr int32_t kCursorY = 224;
// Whole cells between the view's edge and the walker. They must match the pixel position above: 9
// * 32 = 288 and 7 * 32 = 224.
constexpr int32_t kCursorCol = 9;
constexpr int32_t kCursorRow = 7;

constexpr int32_t kPanelX = 367;
constexpr int32_t kPanelY = 64;
constexpr int32_t kPanelW = 272;
constexpr int32_t kPanelH = 352;
// The middle of the walker's cell, 288 + 16. The title, the score and the stage menu are centred
// on it.
constexpr int32_t kInfoX = 304;
constexpr int32_t kTitleY = 204;
constexpr int32_t kTitleYWithScore = 184;
constexpr int32_t kMenuY = 260;

constexpr int32_t kTextScore = 2;
constexpr int32_t kTextStageMenu = 10;

constexpr int32_t kButtonConfirm = 1;
constexpr int32_t kButtonCancel = 2;
constexpr int32_t kButtonPanel = 4;
constexpr int32_t kButtonKind = 8;

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeCancel = 2;
constexpr int32_t kSeMapMenu = 4;
constexpr int32_t kSeRanking = 6;

// The camera of the last built map surface, whichever screen object built it.
int32_t gCamX = -1;
int32_t gCamY = -1;

// Shared by every draw of the walker: two frames of 40 frames each.
int32_t gCursorAnim = 0;

DDSURFACEDATA& Picture(int32_t n) { return SysBitmapSDs[n]; }

const std::string& SysText(int32_t n)
{
    // A static string, so that a number out of range can still return a valid reference.
    static const std::string kNone;
    return SysData.m_vSysTexts.InRange(n) ? SysData.m_vSysTexts[static_cast<size_t>(n)] : kNone;
}

bool RankingEnabled() { return SysData.m_vRankModes.At(kPlayStory).m_bRanking != 0; }

bool IsStage(const cWorldStageEntry* e) { return e && e->m_nKind == kWorldEntryStage; }

}  // namespace

// The right edge stays at 621 and the box grows to the left. Each digit takes 16 pixels and the
// icon another 16: 12 lives give n = 2, x = 573 and w = 48. The infinity sign counts as one
// character.
cLivesBox LivesBox(int32_t lives)
{
    const int32_t n = lives == kLivesInfinite ? 1 : CountDigits(lives);
    return {605 - 16 * n, (n + 1) * 16};
}

void WorldMapCamera(int32_t& x, int32_t& y)
{
    x = gCamX;
    y = gCamY;
}

void ResetWorldMapShared()
{
    gCamX = -1;
    gCamY = -1;
    gCursorAnim = 0;
}

cSceneWorldMap::cSceneWorldMap()
    : cScene(kSceneWorldMap, {kPicBack, kPicChips, kPicIcons, kPicAccessory, kPicWindow, kPicMap})
{
    SetHandlers({&Call<cSceneWorldMap, &cSceneWorldMap::StateMap>, &Call<cSceneWorldMap, &cSceneWorldMap::StateStage>});
}

const cWorldStageEntry* cSceneWorldMap::PickStageEntry(const cWorldNode* node)
{
    return node ? node->ChooseEntry(SaveData) : nullptr;
}

int32_t cSceneWorldMap::IsCleared(const cWorldStageEntry* entry)
{
    if (!entry || !SaveData.m_vClearFlags.InRange(entry->m_nClearFlag)) return 0;
    return SaveData.m_vClearFlags.At(entry->m_nClearFlag) != 0 ? 1 : 0;
}

int32_t cSceneWorldMap::NoAutoStart(const cWorldStageEntry* entry)
{
    if (!entry) return 0;
    return entry->m_bByChoice || IsCleared(entry) ? 1 : 0;
}

bool cSceneWorldMap::WaitsForConfirm(const cWorldStageEntry* entry) const
{
    return NoAutoStart(entry) || (entry && entry == m_pLoadFailed);
}

void cSceneWorldMap::LookAtCursor()
{
    const cCursor& c = MenuCursor.Cur();
    m_pNode = WorldMapData.FindNode(c.m_nCol, c.m_nRow);
    m_pEntry = PickStageEntry(m_pNode);
}

void cSceneWorldMap::FollowCursor()
{
    const cCursor& c = MenuCursor.Cur();
    // The camera is not clamped to the map. At column 3 it is 3 - 9 = -6, so the view begins six
    // cells left of the map.
    m_nCamX = c.m_nCol - kCursorCol;
    m_nCamY = c.m_nRow - kCursorRow;
    // Compared with the camera the picture was last built for, so a step stopped at the map's edge
    // costs no rebuild.
    if (m_nCamX != gCamX || m_nCamY != gCamY) BuildMapSurface();
}

void cSceneWorldMap::Enter()
{
    // The map names its own background picture.
    std::string& back = WorldMapData.m_strPicture;
    cPictureDef& def = BitmapFileTable[kPicBack];
    // A longer name is cut to leave room for the terminator.
    const size_t n = std::min(back.size(), sizeof def.szFile - 1);
    std::memcpy(def.szFile, back.data(), n);
    def.szFile[n] = '\0';
    EnterScreen(1);

    SaveData.SumMapScores();
    cCursor& c = MenuCursor.Cur();
    c.m_nCol = SaveData.m_nMapX;
    c.m_nRow = SaveData.m_nMapY;
    c.m_nX = kCursorX;
    c.m_nY = kCursorY;
    m_nCamX = c.m_nCol - kCursorCol;
    m_nCamY = c.m_nRow - kCursorRow;
    m_nDir = SaveData.m_nMapDir;
    LookAtCursor();
    // Without a step on this visit, the cell walked from is the one entered on.
    m_curBefore = c;

    ClearScreenSDs();
    if (!DDAddSurface(ScreenSDs, ScreenSDInfo, kPanelW, kPanelH, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr))
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    else
        DrawPanel();
    // Comes after the panel surface is added, because it may draw the stage's rankings on it.
    if (IsStage(m_pEntry)) RefreshStageInfo();

    // Only a return from the game saves here; arriving from the title or the map menu does not.
    if (SaveData.m_bAutoSave && SceneManager.m_nScenePrev == kSceneGame) SaveSlotOrReport(SaveData.m_nLastSlot);

    BuildMapSurface();
    // Buttons held on entering act only once released and pressed again.
    m_nExtraHeld = InputStates.At(0).m_nButtons & (kButtonPanel | kButtonKind);
    m_nSubState = 0;
}

// Needs a non-null m_pEntry, so callers test IsStage first. The current stage is set before the
// score and the rankings are looked up, as both lookups read their key from SaveData.
void cSceneWorldMap::RefreshStageInfo()
{
    const cWorldStageEntry& e = *m_pEntry;
    SaveData.SetCurrentStage(e.m_strFile, e.m_bSetVar, e.m_nSetVarNo, e.m_nSetVarValue);
    m_nBestScore = SaveData.GetStageScore(SaveData.m_strStageKey);
    const cCursor& c = MenuCursor.Cur();
    // Remembers the cell, so StateMap looks the stage up again only after the walker has reached
    // another one.
    m_curShown = c;
    if (!SceneManager.m_bRankingOn) return;
    const int32_t mode = SceneManager.m_nPlayMode;
    LoadRankSet(RankSet, mode, SaveData.m_strStage, e.m_bSetVar, e.m_nSetVarNo, e.m_nSetVarValue);
    SaveData.StepRankKind(mode, 0);
    DrawPanel();
}

void cSceneWorldMap::DrawPanel()
{
    if (ScreenSDs.empty()) return;
    DDSURFACEDATA* sd = &ScreenSDs.At(0);
    DDFillSurface(sd, 0);
    RankSet.Draw(sd, 0, 0, SaveData.m_nRankKind, -1);
}

// Only bit 0 of m_bShowRanking switches the panel; RankingKeys changes that bit alone.
bool cSceneWorldMap::PanelShown() const { return RankingEnabled() && (SaveData.m_bShowRanking & 1) != 0; }

void cSceneWorldMap::BuildMapSurface()
{
    const cWorldMapData& map = WorldMapData;
    DDSURFACEDATA* sd = &Picture(kPicMap);
    // Recorded with each build, since FollowCursor relies on these two to tell whether the picture
    // is still current.
    gCamX = m_nCamX;
    gCamY = m_nCamY;
    DDFillRect(sd, 0, 0, 640, 480, static_cast<DWORD>(map.m_nBackColour));
    // A negative camera moves the target and a positive one moves the source: x -6 places the
    // picture 192 pixels in from the left, x 5 starts reading it at 160.
    if (map.m_bBackPicture)
        DDBlt(sd, std::max(0, -m_nCamX) * kCell, std::max(0, -m_nCamY) * kCell, 640, 480, &Picture(kPicBack),
              std::max(0, m_nCamX) * kCell, std::max(0, m_nCamY) * kCell, 0);

    DDBeginBatch(0);
    for (int32_t row = 0; row < kViewRows; ++row)
        for (int32_t col = 0; col < kViewCols; ++col) {
            const int32_t x = m_nCamX + col, y = m_nCamY + row;
            // The view can reach past the map, and those cells keep the background already drawn.
            if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) continue;
            const cWorldTileKind* kind = map.TileKindAt(x, y);
            if (!kind) continue;
            const int32_t chip = kind->m_nChip;
            // The chip sheet holds five chips per row: chip 13 is column 3, row 2, read from (96,
            // 64).
            DDBlt(sd, kCell * col, kCell * row, kCell, kCell, &Picture(kPicChips), chip % 5 * kCell, chip / 5 * kCell,
                  1);
        }
    DDEndBatch();

    // Nodes come after the tiles so that their icons lie on top. A node with no entry for the
    // current progress draws nothing.
    DDBeginBatch(0);
    for (const cWorldNode& node : map.m_vecNode) {
        const cWorldStageEntry* e = PickStageEntry(&node);
        if (!e) continue;
        // The icon picks the row of the sheet and the cleared mark the column: icon 3 is read from
        // (0, 96), or from (32, 96) once cleared.
        DDBlt(sd, (node.m_nX - m_nCamX) * kCell, (node.m_nY - m_nCamY) * kCell, kCell, kCell, &Picture(kPicIcons),
              IsCleared(e) ? kCell : 0, e->m_nIcon * kCell, 1);
    }
    DDEndBatch();
}

void cSceneWorldMap::DrawFrame(bool bInfo)
{
    DDSURFACEDATA& map = Picture(kPicMap);
    if (TakeLostFlag(map)) BuildMapSurface();
    DDBlt(&BackBuffer, 0, 0, 640, 480, &map, 0, 0, 0);

    // The first walking frame for each facing, indexed by m_nDir (down, up, left, right). The
    // second frame lies 32 pixels to its right.
    static const int32_t kWalker[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    const int32_t dir = m_nDir >= 0 && m_nDir < 4 ? m_nDir : 0;
    // The counter runs from 1 to 80: 1 to 40 show the first frame, 41 to 80 the second.
    if (++gCursorAnim > 80) gCursorAnim = 1;
    const int32_t shift = gCursorAnim > 40 ? kCell : 0;
    DDBlt(&BackBuffer, kCursorX, kCursorY, kCell, kCell, &Picture(kPicAccessory), kWalker[dir][0] + shift,
          kWalker[dir][1], 1);

    Font& common = Fonts[1];
    if (SysData.m_bMapShowLives) {
        const int32_t lives = SaveData.m_nLives;
        const cLivesBox box = LivesBox(lives);
        common.DrawWindow(&BackBuffer, box.x, 17, box.w, 20);
        DDBlt(&BackBuffer, box.x, 19, 16, 16, &Picture(kPicAccessory), 0, 48, 1);
        if (lives == kLivesInfinite)
            common.DrawText(&BackBuffer, box.x + 16, 19, SJ("∞"), 0);
        else
            common.DrawTextF(&BackBuffer, box.x + 16, 19, "%d", lives);
    }

    if (!bInfo || !IsStage(m_pEntry)) return;
    if (PanelShown() && !ScreenSDs.empty()) {
        DDSURFACEDATA& panel = ScreenSDs.At(0);
        if (TakeLostFlag(panel)) DrawPanel();
        DDBlt(&BackBuffer, kPanelX, kPanelY, kPanelW, kPanelH, &panel, 0, 0, 1);
    }
    const std::string& title = m_pEntry->m_strTitle;
    const int32_t chars = CountChars(title.c_str());
    // An entry without a title shows no score either.
    if (chars <= 0) return;
    const bool score = SysData.m_bMapShowScore && m_nBestScore > 0;
    const int32_t y = score ? kTitleYWithScore : kTitleY;
    // A character is 16 wide, so half the text is 8 per character: ten characters run from 224 to
    // 384.
    common.DrawTextBox(&BackBuffer, kInfoX - 8 * chars, y, 16 * chars, 16, title.c_str(), 0);
    if (!score) return;
    const std::string& label = SysText(kTextScore);
    // Label and digits are measured as one line. A three character label with the score 1200 is 7
    // * 16 = 112 wide and starts at 304 - 56 = 248.
    const int32_t w = 16 * (CountChars(label.c_str()) + CountDigits(m_nBestScore));
    common.DrawTextBoxF(&BackBuffer, kInfoX - w / 2, y + 20, w, 16, "%s%d", label.c_str(), m_nBestScore);
}

// Call it only after LoadStageFile has succeeded, because the file name is taken from Stage and
// not from the entry.
void cSceneWorldMap::StartStage()
{
    const cWorldStageEntry& e = *m_pEntry;
    SaveData.m_pMapEntry = m_pEntry;
    SaveData.SetCurrentStage(Stage.m_strFile, e.m_bSetVar, e.m_nSetVarNo, e.m_nSetVarValue);
    SaveData.m_nStageNo = e.m_nClearFlag;
    SaveData.m_nPart = 1;
    // Unlimited story lives stay unlimited whether or not lives are carried.
    if (SysData.m_vLivesInfinite.At(kPlayStory))
        SaveData.m_nLivesStart = kLivesInfinite;
    else if (SysData.m_bCarryLives)
        SaveData.m_nLivesStart = SaveData.m_nLives + 1;
    else
        SaveData.m_nLivesStart = SysData.m_vLives.At(kPlayStory);
}

void cSceneWorldMap::FadeIn()
{
    if (PaletteMode()) DrawPanel();
    // After a stage was given up its information stays hidden, since the walker may be moved off
    // the node when the fade ends.
    DrawFrame(!SaveData.m_bLeftToMap);
    if (!FadeInStep() || !IsStage(m_pEntry)) return;
    if (SaveData.m_bLeftToMap) {
        // Back from a stage given up: off its node, so it does not start again.
        SaveData.m_bLeftToMap = 0;
        // A cleared stage does not start by itself, so there the walker can stay.
        if (!IsCleared(m_pEntry)) {
            cCursor& c = MenuCursor.Cur();
            c.m_nCol = SaveData.m_nMapMenuX;
            c.m_nRow = SaveData.m_nMapMenuY;
            m_nCamX = c.m_nCol - kCursorCol;
            m_nCamY = c.m_nRow - kCursorRow;
            BuildMapSurface();
            LookAtCursor();
        }
        return;
    }
    // What passes this test is an uncleared stage that needs no confirmation, and it starts
    // without its menu. After the map menu the choice is left to StateMap, which can open the
    // stage menu instead.
    if (SceneManager.m_nScenePrev == kSceneMapMenu || IsCleared(m_pEntry) || WaitsForConfirm(m_pEntry)) return;
    if (!LoadStageFile(m_pEntry->m_strFile, 1, &StageLoaded)) {
        // The map stays, as after a failed pick from its stage menu.
        ErrBoxF(SJ("ステージファイル %s が読み込めません！"), m_pEntry->m_strFile.c_str());
        // Makes WaitsForConfirm true for this entry; otherwise StateMap would open the stage at
        // once and report the same error again.
        m_pLoadFailed = m_pEntry;
        return;
    }
    StartStage();
    const cCursor& c = MenuCursor.Cur();
    // No step led to this start, so the stage's own cell is stored as the one to go back to if it
    // is given up.
    SaveData.m_nMapMenuX = c.m_nCol;
    SaveData.m_nMapMenuY = c.m_nRow;
    LeaveTo(kSceneGame);
}

void cSceneWorldMap::Leave()
{
    DrawFrame(true);
    if (!FadeOutStep()) return;
    FinishLeave();
}

// Takes one step at most, and left wins over right, up and down in that order: left and up
// together move only left.
void cSceneWorldMap::StepCursor(int32_t dir)
{
    if (dir == 0) return;
    cCursor& c = MenuCursor.Cur();
    // The old cell is kept before the move. It undoes a blocked step and is where a declined stage
    // menu sends the walker back to.
    m_curBefore = c;
    SaveData.m_nMapMenuX = c.m_nCol;
    SaveData.m_nMapMenuY = c.m_nRow;
    if (dir & kPadLeft) {
        m_nDir = 2;
        c.m_nCol = std::max(0, c.m_nCol - 1);
    } else if (dir & kPadRight) {
        m_nDir = 3;
        c.m_nCol = std::min(WorldMapData.m_nWidth - 1, c.m_nCol + 1);
    } else if (dir & kPadUp) {
        m_nDir = 1;
        c.m_nRow = std::max(0, c.m_nRow - 1);
    } else if (dir & kPadDown) {
        m_nDir = 0;
        c.m_nRow = std::min(WorldMapData.m_nHeight - 1, c.m_nRow + 1);
    }
    // The target is tested after the move. On a blocked cell the position is restored but the
    // walker stays turned that way, and m_nMapDir keeps the facing of the last step that was not
    // blocked.
    if (WorldMapData.IsBlocked(c.m_nCol, c.m_nRow, SaveData)) {
        c = m_curBefore;
    } else {
        SaveData.m_nMapDir = m_nDir;
        FollowCursor();
    }
    // The walker keeps its place on the screen whatever its cell; the map moves under it.
    c.m_nX = kCursorX;
    c.m_nY = kCursorY;
}

void cSceneWorldMap::RankingKeys(int32_t pressed)
{
    if (pressed & kButtonPanel) {
        if (RankingEnabled()) {
            RequestSe(kSeRanking);
            // Flips the shown bit without disturbing the others.
            SaveData.m_bShowRanking ^= 1;
            DrawPanel();
        } else if (SaveData.m_bShowRanking & 1) {
            // With rankings switched off, a shown bit left over in the save is cleared and no
            // sound is played.
            SaveData.m_bShowRanking &= ~1;
            DrawPanel();
        }
    }
    if ((pressed & kButtonKind) && RankingEnabled()) {
        if (SysData.CountRankKinds(kPlayStory) >= 2) {
            RequestSe(kSeRanking);
            SaveData.StepRankKind(kPlayStory, 1);
        }
        DrawPanel();
    }
}

int32_t cSceneWorldMap::StateMap()
{
    const cInputState& in = InputStates.At(0);
    const int32_t extra = in.m_nButtons & (kButtonPanel | kButtonKind);
    // Leaves only the buttons that were up last frame: with 4 held before and 12 now, pressed is
    // 12 & ~4 = 8.
    const int32_t pressed = extra & ~m_nExtraHeld;
    m_nExtraHeld = extra;

    StepCursor(in.m_nDir);
    PlayCursorSound(in.m_nDir, 3, 0);
    LookAtCursor();
    const cCursor& c = MenuCursor.Cur();
    const bool declined = c.m_nCol == m_curDeclined.m_nCol && c.m_nRow == m_curDeclined.m_nRow;
    if (!declined) m_curDeclined = {-1, -1, 0, 0};
    if (IsStage(m_pEntry)) {
        if (c.m_nCol != m_curShown.m_nCol || c.m_nRow != m_curShown.m_nRow) RefreshStageInfo();
        // An uncleared stage without confirmation opens its menu as soon as the walker stands on
        // it, except on the cell where that menu was just declined.
        bool open = !WaitsForConfirm(m_pEntry) && !declined;
        // A cleared stage is played again only where the entry allows it.
        if (!open && (in.m_nButtons & kButtonConfirm)) open = !IsCleared(m_pEntry) || m_pEntry->m_bReplay;
        if (open) {
            // The stage's cell goes into SaveData before the menu opens, so the next Enter puts
            // the walker back on it.
            SaveData.m_nMapX = c.m_nCol;
            SaveData.m_nMapY = c.m_nRow;
            MenuCursor.Push(0);
            GoToState(kStateStage);
            return 0;
        }
        RankingKeys(pressed);
    }
    if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeMapMenu);
        SaveData.m_nMapX = c.m_nCol;
        SaveData.m_nMapY = c.m_nRow;
        LeaveTo(kSceneMapMenu);
        return 0;
    }
    DrawFrame(true);
    AnimatePalette();
    return 0;
}

int32_t cSceneWorldMap::StateStage()
{
    const cInputState& in = InputStates.At(0);
    const int32_t extra = in.m_nButtons & (kButtonPanel | kButtonKind);
    const int32_t pressed = extra & ~m_nExtraHeld;
    m_nExtraHeld = extra;

    // The file is loaded when the menu opens, before any choice, so row 0 can start the stage
    // straight away.
    if (m_nSubState == 0) {
        RequestSe(kSeConfirm);
        m_bLoadFailed = LoadStageFile(m_pEntry->m_strFile, 1, &StageLoaded) ? 0 : 1;
        if (m_bLoadFailed) {
            ErrBoxF(SJ("ステージファイル %s が読み込めません！"), m_pEntry->m_strFile.c_str());
            // A failed stage counts as waiting for confirm, so leaving its menu takes the Pop
            // branch below and keeps the walker on the node.
            m_pLoadFailed = m_pEntry;
        }
        // The menu opens on the second row, which goes back; starting takes a deliberate move to
        // row 0.
        MenuCursor.Cur().m_nRow = 1;
        m_nSubState = 1;
    }
    const int32_t x = CenterSysTextX(kInfoX, kTextStageMenu, 2, true);
    MenuCursor.MoveGrid(in.m_nDir, x, kMenuY, 0, 16, 1, 2);
    PlayCursorSound(in.m_nDir, 2, 0);
    if (in.m_nButtons & kButtonConfirm) {
        RequestSe(kSeConfirm);
        // Confirm on row 1, or on row 0 after a failed load, falls through to the way back to the
        // map.
        if (MenuCursor.Cur().m_nRow == 0 && !m_bLoadFailed) {
            SaveData.m_nMapDir = m_nDir;
            StartStage();
            LeaveTo(kSceneGame);
            return 0;
        }
    } else if (in.m_nButtons & kButtonCancel) {
        RequestSe(kSeCancel);
    } else {
        // The ranking buttons keep working while the menu is open.
        RankingKeys(pressed);
        DrawFrame(true);
        AnimatePalette();
        DrawSysTexts(x, kMenuY, kTextStageMenu, 2, true);
        const cCursor& c = MenuCursor.Cur();
        DDBlt(&BackBuffer, c.m_nX, c.m_nY, 16, 16, &Picture(kPicAccessory), 64, 0, 1);
        return 0;
    }
    // Back to the map: a menu opened by confirm returns to its node; one that
    // opened by itself returns to the cell the walker came from, and the view
    // follows it there.
    // A stage that started by itself from its own node (and was given up)
    // left that node as the cell the walker came from: the menu would open
    // again at once, so it waits there for confirm.
    if (WaitsForConfirm(m_pEntry)) {
        MenuCursor.Pop(1);
    } else {
        // Keeps the menu shut if m_curBefore is this same cell. StateMap drops the record once it
        // finds the walker on another one.
        m_curDeclined = {SaveData.m_nMapX, SaveData.m_nMapY, 0, 0};
        MenuCursor.Cur() = m_curBefore;
        // The camera must follow the restored cell before the node and entry under it are used
        // again.
        FollowCursor();
        LookAtCursor();
    }
    GoToState(kStateMap);
    return 0;
}
