// The parts of a stage run that are not built yet, in the simplest form that
// keeps the states working: the stage set-up makes the hero alone (with the
// replay's seed and records), and the frame is drawn as a fill with the
// blocks in view and outlines of the characters and the hero.
#include <algorithm>
#include <vector>

#include "base/box.h"
#include "base/random.h"
#include "base/timing.h"
#include "globals.h"
#include "base/truncate.h"
#include "graphics/dd.h"
#include "graphics/dd_fill.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/sprite_info.h"
#include "stage/block_map.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {
constexpr DWORD kEmptyColour = 16;
constexpr DWORD kOutlineColour = 15;
constexpr DWORD kHeroColour = 14;
constexpr int32_t kStageVars = 1000;
constexpr int32_t kMargin = 10;

// A camera axis over a stage side of the given blocks, at its lower bound.
void SetUpAxis(cScrollAxis& a, int32_t axis, int32_t blocks, int32_t view)
{
    a.m_nCamAxis = axis;
    a.m_nCamView = view;
    a.m_nCamMargin = kMargin;
    a.m_nCamBase = kMargin * 32;
    a.m_nCamMax = (blocks + kMargin) * 32;
    a.m_nCamCells = blocks + 2 * kMargin;
    a.m_nCamReach = a.m_nCamCells * 32;
    a.m_nCamBits = 0;
    if (axis == 0)
        while ((1 << a.m_nCamBits) < a.m_nCamCells) ++a.m_nCamBits;
    a.m_nCamStride = axis == 0 ? 1 << a.m_nCamBits : a.m_nCamCells;
    a.SetAutoScroll(0, 0);
}
// The block's chip from the block sheet, until the stage drawing draws blocks
// with their marks and layers.
void DrawBlockChip(DDSURFACEDATA* surface, const cBlock& block, int x, int y)
{
    cSpriteInfo chip;
    chip.SelectChip(kChipTypePlain, kChipBlock, block.m_nChip, 0, nullptr, 0);
    if (chip.pSrc) DDBlt(surface, x, y, 32, 32, chip.pSrc, chip.nSrcX, chip.nSrcY, 1);
}
}  // namespace

void cSceneGame::SetStage(int32_t bLoadStage, int32_t)
{
    // The replay parts of the set-up: a playback reads its file again and
    // takes the stored seed; a recorded play keeps the previous record and
    // starts a new one.
    if (SceneManager.m_nTitleItem == kTitleItemReplay) {
        if (bLoadStage) ReloadReplayForStart();
        m_nSeed = ReplayRec.m_nSeed;
        ReplayRec.m_nCursor0 = ReplayRec.m_nCursor1 = ReplayRec.m_nRunCt0 = ReplayRec.m_nRunCt1 = 0;
    } else if (SysData.m_bReplay) {
        SaveDataPrev = SaveDataAtStart;
        SaveDataAtStart = SaveData;
        ReplayRecPrev.CopyFrom(ReplayRec);
        ReplayRec.Clear();
        m_nSeed = static_cast<int32_t>(timeGetTime());
        ReplayRec.m_nSeed = m_nSeed;
    }
    SRand(static_cast<uint32_t>(m_nSeed));
    m_lstShot.clear();
    for (auto& group : m_vGroupList) group.clear();
    for (auto& group : m_vGroupWork) group.clear();
    CharaList.clear();
    ItemList.clear();
    Heroes.clear();
    m_nStageRequest = 0;
    m_nSubStep = 0;
    m_nSubStepTotal = 0;
    m_nFrameCt = 0;
    m_nTimeLeft = Stage.m_bTimeLimit ? Stage.m_nTimeLimit : 999;
    m_bTimeStop = Stage.m_bTimeLimit ? 0 : 1;
    m_nPlayFrames = 0;
    m_nPlayTime = 0;
    EveryNFrames(0, 0);
    m_nCharaIdCt = 0;
    m_nItemIdCt = 0;
    m_bDeathCheck = 0;
    m_vStageVar.assign(kStageVars, 0);
    m_vInArea.assign(kActGroups, 0);
    m_scrEffect = cScrEffectObj{};
    m_scrColor.Clear();
    m_bShowStatus = Stage.m_bStatusBar;
    m_nHeroCount = 1;
    // The camera, and the block map with the stage's blocks (its cells
    // count from the map's corner, inside the margin).
    const int32_t w = std::clamp(Stage.m_nWidth, 0, kMaxStageSide), h = std::clamp(Stage.m_nHeight, 0, kMaxStageSide);
    SetUpAxis(m_scrollX, 0, w, 640);
    SetUpAxis(m_scrollY, 1, h, 480);
    m_scrollX.SetBounds(Stage.m_nLimitLeft, Stage.m_nLimitRight, Stage.m_bLimitLeft, Stage.m_bLimitRight);
    m_scrollY.SetBounds(Stage.m_nLimitTop, Stage.m_nLimitBottom, Stage.m_bLimitTop, Stage.m_bLimitBottom);
    m_scrollX.m_dCamPos = m_scrollX.m_nCamLower;
    m_scrollY.m_dCamPos = m_scrollY.m_nCamLower;
    std::vector<cBlock> blocks = Stage.m_vecBlockPlace;
    for (cBlock& b : blocks) {
        b.m_nX = static_cast<int16_t>(b.m_nX + kMargin);
        b.m_nY = static_cast<int16_t>(b.m_nY + kMargin);
    }
    BlockMap.Build(w + 2 * kMargin, h + 2 * kMargin, blocks);
    SetBlockDrawer(&DrawBlockChip);
    // The hero alone, at its placement (the centre of its cell).
    cPlayer& hero = Heroes.emplace_back();
    const int32_t at = Stage.FindHero();
    cCharaDef def = at >= 0 ? Stage.m_vecCharaPlace[static_cast<size_t>(at)] : cCharaDef{};
    const double x = (at >= 0 ? def.m_nX + kMargin : kMargin) * 32.0 + 16;
    const double y = (at >= 0 ? def.m_nY + kMargin : kMargin) * 32.0 + 16;
    SetupPlayer(hero, m_nCharaIdCt++, def, x, y);
    hero.PlaceAtBlockXY(at >= 0 ? def.m_nX : 0, at >= 0 ? def.m_nY : 0);
    m_vGroupList.At(hero.m_nGroup).push_back(&hero);
}

int32_t cSceneGame::StateClear()
{
    Draw(0, 1, 0, 0);
    return 0;
}

void cSceneGame::StageEnd() {}

void cSceneGame::Draw(int32_t, int32_t frozen, int32_t, int32_t)
{
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kEmptyColour);
    // The blocks in view that are there, the items, each character's and the
    // hero's screen rectangle as an outline with the character's balloon.
    const int32_t camX = TruncToInt32(m_scrollX.m_dCamPos), camY = TruncToInt32(m_scrollY.m_dCamPos);
    for (int32_t row = camY >> 5; row <= (camY + 479) >> 5; ++row)
        for (int32_t col = camX >> 5; col <= (camX + 639) >> 5; ++col) {
            cBlockCell* cell = BlockMap.At(col, row);
            if (cell && cell->m_nChip != 0 && CheckAppearBlock(*cell))
                cell->Draw(&BackBuffer, col * 32 - camX, row * 32 - camY);
        }
    for (cItem& it : ItemList)
        if (it.m_bActive) it.Draw(&BackBuffer, frozen);
    for (cChara& c : CharaList) {
        if (!c.m_bActive) continue;
        c.UpdateScreenRect();
        DDBox(&BackBuffer, c.m_rcScreen.left, c.m_rcScreen.top, c.m_nSprW, c.m_nSprH, 1, kOutlineColour);
        c.DrawBalloon(&BackBuffer);
    }
    if (!Heroes.empty()) {
        cPlayer& hero = Heroes.front();
        UpdateHeroScreenRect(hero);
        DDBox(&BackBuffer, hero.m_rcScreen.left, hero.m_rcScreen.top, hero.m_nSprW, hero.m_nSprH, 1, kHeroColour);
    }
    DrawHeroLayer(frozen);
}

void cSceneGame::BuildShotSheets() {}

int32_t cSceneGame::DrawChara(cChara&, int32_t) { return 0; }

void cSceneGame::UpdateHeroScreenRect(cPlayer& hero) { hero.UpdateScreenRect(); }

void cSceneGame::DrawHero(cPlayer& hero, int32_t frozen) { hero.Draw(&BackBuffer, frozen); }

int32_t cSceneGame::DrawDyingHero(cPlayer& hero, int32_t)
{
    // The death display ends at once; 2 marks it as ended, so it ends once.
    hero.m_bDying = 2;
    return 1;
}

