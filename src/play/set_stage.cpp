// The stage set-up: everything a stage run starts from, built from the stage
// of play when the scene is entered, on every restart and at the end of a
// replay recording.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/box.h"
#include "base/checked.h"
#include "base/log.h"
#include "base/random.h"
#include "base/timing.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "play/stage_setup.h"
#include "screens/cursor.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {
// Clears the last run's objects, picks the random seed, then sets the scroll axes, the block map,
// the hero, the placed objects and the counters, and lastly runs the start flows. SetStage drives
// the order: SetStageHero must come before SetStageObjects, which puts the hero in its group list
// and goes on from the id counter the hero has moved. If the block map cannot be built, SetStage
// leaves early with m_bSetUpFailed set and neither of them runs. The free functions above it hold
// the small decisions, and they depend on their arguments alone.
constexpr int32_t kStageVars = 1000;
constexpr int32_t kCell = 32;

// The map has kMapMargin extra cells on both sides, so the cell count takes the margin twice,
// while the base is where the stage proper begins, in dots. The reach is added up in 64 bits and
// clamped, because the stage's extra value may be large enough to overflow an int32_t.
void SetAxis(cScrollAxis& a, int32_t axis, int32_t view, int32_t size, int32_t extra, int32_t bits, int32_t stride)
{
    a.m_nCamAxis = axis;
    a.m_nCamView = view;
    a.m_nCamMargin = kMapMargin;
    a.m_nCamCells = size + 2 * kMapMargin;
    a.m_nCamReach = static_cast<int32_t>(std::clamp<int64_t>(int64_t{kViewW} + extra, INT32_MIN, INT32_MAX));
    a.m_nCamBits = bits;
    a.m_nCamStride = stride;
    a.m_nCamBase = kMapMargin * kCell;
    a.m_nCamMax = std::max((size + kMapMargin) * kCell, 0);
}

// Stage's settings as loaded; its placements and palettes stay.
void RestoreStageSettings()
{
    // The six lists are moved aside and back, so whatever CopySettingsTo does to them is
    // overwritten, and no element is copied on the way.
    auto blocks = std::move(Stage.m_vecBlockPlace);
    auto charas = std::move(Stage.m_vecCharaPlace);
    auto items = std::move(Stage.m_vecItemPlace);
    auto blockPal = std::move(Stage.m_vecBlockPal);
    auto charaPal = std::move(Stage.m_vecCharaPal);
    auto itemPal = std::move(Stage.m_vecItemPal);
    StageLoaded.CopySettingsTo(Stage);
    Stage.m_vecBlockPlace = std::move(blocks);
    Stage.m_vecCharaPlace = std::move(charas);
    Stage.m_vecItemPlace = std::move(items);
    Stage.m_vecBlockPal = std::move(blockPal);
    Stage.m_vecCharaPal = std::move(charaPal);
    Stage.m_vecItemPal = std::move(itemPal);
}

bool RuleUsed(const cObjRule& r) { return r.m_bLeft || r.m_bRight || r.m_bTop || r.m_bBottom; }
}  // namespace

// Gives one flag per sub-step, 1 where a group hit pass runs. With k = 2 and n = 5 the step is
// 2.5, p takes 0 and 2.5, and the result is 1, 0, 1, 0, 0.
std::vector<int32_t> GroupHitSchedule(int32_t k, int32_t n)
{
    if (n <= 0) return {};
    // A negative count would step backwards for ever; more passes than
    // sub-steps give what n passes give, without walking k times.
    if (k <= 0 || k >= n) return std::vector<int32_t>(static_cast<size_t>(n), 1);
    std::vector<int32_t> e(static_cast<size_t>(n), 0);
    // Here k is below n, so the step is above 1 and two passes cannot fall on the same sub-step.
    const double step = static_cast<double>(n) / k;
    double p = 0;
    int32_t m = 0;
    do {
        e[static_cast<size_t>(TruncToInt32(p))] = 1;
        ++m;
        p += step;
    } while (TruncToInt32(p) < n);
    if (m < k) e.back() = 1;
    return e;
}

// When second is 0, music that is already playing goes on untouched. Otherwise it is asked for
// again even if it is the same, unless keep is set: with keep = 1 and both numbers 5 nothing is
// requested, with keep = 0 number 5 is.
bool BgmRequestNeeded(int32_t second, int32_t keep, int32_t playing, int32_t stageBgm)
{
    if (!second) return playing != stageBgm;
    if (keep && playing == stageBgm) return stageBgm == 0;
    return true;
}

uint32_t NextStageSeed(uint32_t previous, int32_t recording, uint32_t clock) { return recording ? clock : previous; }

void cSceneGame::SetStage(int32_t bLoadStage, int32_t second)
{
    ErrLogF("In SetStage bLoadStage = %d\n", bLoadStage);
    m_nFrameCt = 0;

    // The group lists hold plain pointers to the hero and to elements of CharaList, so they are
    // emptied along with it; SetStageObjects fills them again.
    m_vGroupWork.assign(kObjectGroups, {});
    m_lstShot.clear();
    m_vGroupList.assign(kObjectGroups, {});
    CharaList.clear();
    m_nRemovalsDue = 0;
    ItemList.clear();

    const bool playback = SceneManager.m_nTitleItem == kTitleItemReplay;
    if (bLoadStage == 1) {
        if (playback) ReloadReplayForStart();
        RestoreStageSettings();
    }

    // Three cases: playback takes the recorded seed and rewinds the recording, a run being
    // recorded draws a new seed from the clock and stores it, and a run with neither keeps m_nSeed
    // and so repeats the same random sequence.
    if (playback) {
        m_nSeed = ReplayRec.m_nSeed;
        ReplayRec.m_nCursor0 = ReplayRec.m_nCursor1 = ReplayRec.m_nRunCt0 = ReplayRec.m_nRunCt1 = 0;
    } else if (SysData.m_bReplay) {
        // The older copies are written first, since the next lines overwrite their sources.
        // SaveData is copied before the hero's carry is restored and the score is reset below, so
        // the copy holds the state from before this set-up.
        SaveDataPrev = SaveDataAtStart;
        SaveDataAtStart = SaveData;
        ReplayRecPrev.CopyFrom(ReplayRec);
        ReplayRec.Clear();
        m_nSeed = static_cast<int32_t>(NextStageSeed(static_cast<uint32_t>(m_nSeed), 1, timeGetTime()));
        ReplayRec.m_nSeed = m_nSeed;
    }
    // Seeding comes before the hero and the objects are set up, so that any random draw made from
    // here on follows from the seed.
    SRand(static_cast<uint32_t>(m_nSeed));

    const int32_t heroPlace = Stage.FindHero();
    if (Stage.m_bCarryIn && heroPlace >= 0)
        SaveData.RestoreHeroCarry(0, Stage.m_vecCharaPlace[static_cast<size_t>(heroPlace)], &Stage);

    if (BgmRequestNeeded(second, Stage.m_bKeepBgm, SaveData.m_nBgm, Stage.m_nBgm))
        RequestBgm(Stage.m_nBgm, Stage.m_nBgmOption);
    SceneManager.m_nBgmCur = 0;

    m_nCharaIdCt = 0;
    m_nItemIdCt = 0;
    // Shot ids start again too, so that a stage played again (a replay's
    // restart) gives the same objects as its first run.
    m_nShotIdCt = 0;
    Stage.SetSpeedLevel(Stage.m_nSpeedLevel);

    // A negative size counts as an empty stage. The row stride is a power of two, worked out from
    // the last column index with both margins included.
    const int32_t w = std::max(Stage.m_nWidth, 0);
    const int32_t h = std::max(Stage.m_nHeight, 0);
    const int32_t bits = StageStrideBits(int64_t{w} + 2 * kMapMargin - 1);
    SetAxis(m_scrollX, 0, kViewW, w, Stage.m_nScrollExtraX, bits, 1 << bits);
    m_scrollX.SetAutoScroll(Stage.m_nScrollModeX == 1, Stage.m_nAutoScrollX);
    m_scrollX.SetBounds(Stage.m_nLimitLeft, Stage.m_nLimitRight, Stage.m_bLimitLeft, Stage.m_bLimitRight);
    // The vertical reach is 640 too: the view's width, not its height.
    SetAxis(m_scrollY, 1, kViewH, h, Stage.m_nScrollExtraY, 0, h + 2 * kMapMargin);
    m_scrollY.SetAutoScroll(Stage.m_nScrollModeY == 1, Stage.m_nAutoScrollY);
    m_scrollY.SetBounds(Stage.m_nLimitTop, Stage.m_nLimitBottom, Stage.m_bLimitTop, Stage.m_bLimitBottom);

    if (!BlockMap.BuildStage(w, h, Stage.m_vecBlockPlace)) {
        ErrBox(SJ("メモリ不足により、ステージの初期設定に失敗しました！"));
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        m_bSetUpFailed = 1;
        return;
    }
    m_bSetUpFailed = 0;

    // The hero is made first and takes character id 0; the counter stands at 1 when the placed
    // characters begin.
    SetStageHero();
    m_vStageVar.assign(kStageVars, 0);
    ErrLogLine("10");
    SetStageObjects();

    m_lstMsgText.clear();
    m_lstEffect.clear();
    ResetScreenEffect();
    m_scrColor.Clear();
    m_wait.m_nWaitCount = 0;
    ClearPictures();
    ClearMessageWindows();

    const std::vector<int32_t> schedule = GroupHitSchedule(Stage.m_nHitLevel, Stage.m_nSubSteps);
    m_vGroupHitStep.assign(schedule.begin(), schedule.end());

    m_nStageRequest = 0;
    m_nCaptionCt = 0;
    m_nStartCaptionCt = 0;
    // Without a time limit the counter shows 999 and the clock is stopped, so both values must be
    // set together.
    m_nTimeLeft = Stage.m_bTimeLimit ? Stage.m_nTimeLimit : 999;
    m_bTimeStop = Stage.m_bTimeLimit ? 0 : 1;
    m_nPlayFrames = 0;
    m_nPlayTime = 0;
    m_vInArea.assign(kActGroups, 0);
    m_nNextStageNo = 0;
    m_nSubStep = 0;
    m_nSubStepTotal = 0;

    // The score and, for playback or an editor's free stage, the stage totals are cleared before
    // the snapshot, so that the snapshot holds the cleared values.
    SaveData.m_nScore = 0;
    if (playback || (bLaunchedByEditor && bFreeStage)) SaveData.ClearStageTotals();
    SaveData.SnapshotStageStart();

    for (cInputState& in : InputStates) {
        in.ClearHistory();
        in.ResetTimelines();
    }
    MenuCursor.Reset();
    EveryNFrames(0, 0);

    for (cBackground& bg : Stage.m_vecBackground) bg.m_dPosX = bg.m_dPosY = 0;
    // Our 8-bit surfaces keep the file palette; there is no device palette to reload.
    SceneManager.m_nTargetFps = Stage.m_nFrameRate;

    cPlayer& hero = Heroes.front();
    hero.InitTargets(nullptr);
    for (cChara& c : CharaList) c.InitTargets(nullptr);

    RunStartFlows();

    // This call runs after the start flows in both orders; in the newer order RunStartFlows has
    // already made one before them.
    ActivateObjects();
    m_bShowStatus = Stage.m_bStatusBar;
    ErrLogLine("Out SetStage");
}

void cSceneGame::SetStageHero()
{
    m_nHeroCount = 1;
    // The hero is made anew in its slot: objects that point at the hero keep
    // a valid address.
    if (Heroes.empty()) {
        Heroes.emplace_back();
    } else {
        cPlayer* slot = &Heroes.front();
        std::destroy_at(slot);
        std::construct_at(slot);
    }
    ErrLogLine("A");
    cPlayer& hero = Heroes.front();

    // With no hero placement the index is negative and a default cCharaDef stands in, so the rest
    // of the method needs no second case.
    const int32_t at = Stage.FindHero();
    cCharaDef place;
    if (at >= 0) place = Stage.m_vecCharaPlace[static_cast<size_t>(at)];
    else RunLog("The stage has no hero placement; the hero starts at block (0, 0)");
    // The entry direction is put in before SetupPlayer, but the entry block only after it:
    // SetupPlayer gets the centre of the placement's own block (16 is half of 32), and
    // PlaceAtBlock then moves the hero to the entry.
    if (SaveData.m_bNextEntry) place.m_nDir = static_cast<int8_t>(SaveData.m_nNextEntryDir);
    SetupPlayer(hero, m_nCharaIdCt, place, (place.m_nX + kMapMargin) * 32.0 + 16, (place.m_nY + kMapMargin) * 32.0 + 16);
    ++m_nCharaIdCt;
    if (SaveData.m_bNextEntry) {
        place.m_nX = static_cast<int16_t>(SaveData.m_nNextEntryX);
        place.m_nY = static_cast<int16_t>(SaveData.m_nNextEntryY);
    }
    hero.PlaceAtBlock(place.m_nX, place.m_nY);
    // The offset is added to all four edges, so the hero's size stays the same.
    const double dx = place.CalcOffsetX(0, place.m_nDir);
    const double dy = place.CalcOffsetY(0, place.m_nDir);
    hero.m_rcPos.left += dx;
    hero.m_rcPos.right += dx;
    hero.m_rcPos.top += dy;
    hero.m_rcPos.bottom += dy;
    if (Stage.m_bCarryIn) SaveData.RestoreCarryValues(0, hero.m_nHp, hero.m_nSp);
    hero.StartAnimeList(hero.m_bFlying ? 2 : 0, false);
    ErrLogLine("B");

    // Puts the hero's middle 320 dots right of and 240 below the camera position: with left = 1000
    // and a width of 32 the camera goes to 696, and 1016 - 696 is 320. The clamp comes before the
    // screen rectangle and the sight mask are made, so that they follow the final position.
    m_scrollX.m_dCamPos = hero.m_rcPos.left - 320 + hero.m_nW / 2;
    m_scrollY.m_dCamPos = hero.m_rcPos.top - 240 + hero.m_nH / 2;
    m_scrollX.Clamp();
    m_scrollY.Clamp();
    hero.UpdateScreenRect();
    RebuildSightMask(hero);
}

void cSceneGame::SetStageObjects()
{
    const size_t itemCount = Stage.m_vecItemPlace.size();
    // Marks the item placements some character carries, so that the second loop does not lay them
    // on the stage too. Two characters naming the same placement each get an item of their own.
    std::vector<uint8_t> carried(itemCount, 0);
    for (const cCharaDef& place : Stage.m_vecCharaPlace) {
        if (place.m_nOperator != kOperatorComputer) continue;
        const int32_t ci = place.m_nCarryItem;
        if (ci == -1) {
            SpawnPlacedCharas(CharaList, place.m_nX, place.m_nY, m_nCharaIdCt, place, nullptr);
            continue;
        }
        // A carried index the stage lacks is reported as every bad index is
        // (it closes the program) and element 0 stands in; with no item
        // placements at all the characters carry nothing.
        size_t idx = 0;
        if (ci >= 0 && static_cast<size_t>(ci) < itemCount) {
            idx = static_cast<size_t>(ci);
        } else {
            CheckedAccessFailed('V', ci, static_cast<int32_t>(itemCount), static_cast<int32_t>(sizeof(cItemDef)));
            if (itemCount == 0) {
                SpawnPlacedCharas(CharaList, place.m_nX, place.m_nY, m_nCharaIdCt, place, nullptr);
                continue;
            }
        }
        cItemDef def = Stage.m_vecItemPlace[idx];
        cItem item;
        item.Setup(m_nItemIdCt++, def, 1);
        SpawnPlacedCharas(CharaList, place.m_nX, place.m_nY, m_nCharaIdCt, place, &item);
        carried[idx] = 1;
    }
    ErrLogLine("11");
    for (size_t i = 0; i < itemCount; ++i) {
        if (carried[i]) continue;
        const cItemDef& place = Stage.m_vecItemPlace[i];
        // Free items take their ids after the carried ones, which were numbered from 0 in the loop
        // above.
        SpawnStartItem(ItemList, place.m_nX, place.m_nY, m_nItemIdCt, place);
    }
    ErrLogLine("12");
    ErrLogLine("C");
    ErrLogLine("D");

    cPlayer& hero = Heroes.front();
    m_vGroupList.At(hero.m_nGroup).push_back(&hero);
    for (cChara& c : CharaList) AddToGroupList(c);

    // The three flags are worked out once here; a later change to a rule does not alter them by
    // itself.
    m_bRuleChara = RuleUsed(Stage.m_rule[0]);
    m_bRuleSolid = RuleUsed(Stage.m_rule[1]);
    m_bRuleItem = RuleUsed(Stage.m_rule[2]);
}

void cSceneGame::RunStartFlows()
{
    // In the newer order objects are activated first and the characters still inactive get no
    // start trigger. In the old order nothing is activated beforehand and the trigger goes to
    // inactive characters too.
    const bool oldOrder = SysData.m_nCompat697 != 0;
    if (!oldOrder) ActivateObjects();
    Heroes.front().TriggerFlows(21, nullptr, 0);
    for (auto it = CharaList.begin(); it != CharaList.end();) {
        if (!oldOrder && !it->m_bActive) {
            ++it;
            continue;
        }
        it->TriggerFlows(21, nullptr, 0);
        // A forced death removes the character without CharaDeath; running out of hit points goes
        // through it first. RemoveChara gives the iterator to go on with, so the loop must not
        // step it again.
        if (it->m_bForceDeath) {
            it = RemoveChara(it);
        } else if (it->m_nHp <= 0) {
            CharaDeath(*it);
            it = RemoveChara(it);
        } else {
            ++it;
        }
    }
}
