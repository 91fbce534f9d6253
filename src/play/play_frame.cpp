// One displayed frame of play: input, play time and time limit, then the
// stage's logic sub-steps in their fixed order. Deaths and stage ends found
// on the way leave the frame at once, and a frame left early is not drawn.
#include <algorithm>
#include <iterator>

#include "base/box.h"
#include "base/log.h"
#include "base/timing.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "platform/msgqueue.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kSeHeroDies = 8;
constexpr int32_t kSeCharaKilled = 9;
constexpr int32_t kMaxTimeLeft = 999;
constexpr int32_t kMaxPlayTime = 599999;  // 99:59.99 in hundredths
constexpr int32_t kTimeFrames = 60;

constexpr int32_t kTrigAlways = 0;

// Results of a step that can end the frame; 0 leaves it with nothing more.
constexpr int32_t kGoOn = 0;
constexpr int32_t kStageEnds = 1;
constexpr int32_t kHeroKilled = 2;

// Move-step codes.
constexpr int32_t kLeftSideways = 4;
constexpr int32_t kFellOut = 7;
constexpr int32_t kLeftFlying = 8;

bool Squeezed(const cCharaBase& c) { return (c.m_bContactL && c.m_bContactR) || (c.m_bContactU && c.m_bContactD); }

// Counts a step of a limited life; true when it has run out.
bool LifeRunsOut(cChara& c) { return c.m_nLife != kEndlessLife && !c.m_bDying && --c.m_nLife < 0; }

}  // namespace

int32_t cSceneGame::CountDownTime(int32_t delta)
{
    if (m_bTimeStop) return 0;
    if (!EveryNFrames(1, kTimeFrames)) return 0;
    m_nTimeLeft += delta;
    if (m_nTimeLeft > kMaxTimeLeft) {
        m_nTimeLeft = kMaxTimeLeft;
        return 0;
    }
    if (m_nTimeLeft <= 0) {
        m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

void cSceneGame::CountPlayTime()
{
    if (m_nPlayTime >= kMaxPlayTime) return;
    ++m_nPlayFrames;
    m_nPlayTime = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nPlayFrames} * 100 / 60, kMaxPlayTime));
}

int32_t cSceneGame::TakeHeroWords()
{
    cInputState& input = HeroInput();
    m_bWordTaken = 0;
    if (SceneManager.m_nTitleItem == kTitleItemReplay) {
        // Live input is ignored in a playback's play frames.
        int16_t words[2] = {0, 0};
        if (ReplayRec.Play(words)) {
            SaveData.RestoreStageStart(1, SceneManager.m_nPlayMode, bFreeStage);
            SetStage(1, 1);
            m_nState = kGameIntro;
            return 0;
        }
        input.m_nDir = words[0];
        input.m_nButtons = words[1];
        m_bWordTaken = 1;
        input.m_nDigit = cInputState::DirDigit(input.m_nDir);
        input.PushHistory();
        input.UpdateTimelines();
        return 1;
    }
    if (!Heroes.empty()) {
        const cPlayer& hero = Heroes.front();
        if (hero.m_bDirLock) input.m_nDir = 0;
        if (hero.m_bButtonLock) input.m_nButtons = 0;
    }
    // A button held through a menu reaches the hero only once every button
    // was let go.
    if (input.m_nButtons == 0) m_bHoldButtons = 0;
    else if (m_bHoldButtons) input.m_nButtons = 0;
    input.PushHistory();
    input.UpdateTimelines();
    if (SysData.m_bReplay) {
        ReplayRec.Record(input.m_nDir, input.m_nButtons);
        m_bWordTaken = 1;
    }
    return 1;
}

void cSceneGame::EndFrame(int32_t result)
{
    if (result == kStageEnds) {
        StageEnd();
        m_nState = kGameClear;
    } else if (result == kHeroKilled) {
        KillHero();
    }
}

void cSceneGame::KillHero()
{
    RequestSe(kSeHeroDies);
    if (Heroes.empty()) return;
    if (Heroes.front().Die() == 1) {
        StageEnd();
        m_nState = kGameClear;
    }
}

int32_t cSceneGame::StatePlay()
{
    if (PlayFrame()) Draw(1, 0, 1, 1);
    return 0;
}

bool cSceneGame::PlayFrame()
{
    if (m_bQuit || m_bSetUpFailed) {
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        return false;
    }
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = kGamePause;
        return false;
    }
    if (ReplayHotkeys()) return false;
    ++m_nFrameCt;
    if (!TakeHeroWords()) return false;
    CountPlayTime();
    cPlayer* hero = Heroes.empty() ? nullptr : &Heroes.front();
    if (CountDownTime(-1) && hero && !hero->m_bDying) {
        KillHero();
        return false;
    }
    if (hero) hero->ClearFlowMarks();
    for (cChara& c : CharaList) {
        if (!c.m_bDying) c.ClearFlowMarks();
        c.m_bPinX = c.m_bPinY = 0;
    }
    if (hero) hero->m_bPinX = hero->m_bPinY = 0;
    const cSolidsKeep keep(*this);
    for (int32_t b = 1; b <= Stage.m_nSubSteps; ++b)
        if (!RunSubStep(b)) return false;
    return true;
}

bool cSceneGame::RunSubStep(int32_t b)
{
    m_nSubStep = b;
    ++m_nSubStepTotal;
    // The solid characters are kept for this sub-step's passes (and stay
    // kept over the frame's sub-steps when the frame keeps them).
    const cSolidsKeep keep(*this);
    ActivateObjects();
    cPlayer* hero = Heroes.empty() ? nullptr : &Heroes.front();
    const auto heroAlive = [&] { return hero && !hero->m_bDying; };

    // One walk over the characters: while the hero lives, one whose life has
    // run out goes, and the others tick. Nothing here reads the items, whose
    // lifetimes follow.
    const bool lifetimes = heroAlive();
    for (auto it = CharaList.begin(); it != CharaList.end();) {
        cChara& c = *it;
        if (lifetimes && LifeRunsOut(c)) {
            it = RemoveChara(it);
            continue;
        }
        c.TickInvincible();
        c.ClearContacts();
        c.SavePrevRect();
        ++it;
    }
    if (lifetimes) CountItemLifetimes();
    if (hero) {
        hero->TickInvincible();
        hero->ClearContacts();
        hero->SavePrevRect();
        hero->SavePrevFacing();
        hero->SavePrevFloorCell();
    }
    m_scrollX.Step();
    m_scrollY.Step();

    if (heroAlive() && !StepCharas(true)) return false;
    if (heroAlive()) {
        const int32_t r = StepHero(*hero);
        if (r >= 0) {
            EndFrame(r);
            return false;
        }
    }
    if (heroAlive() && !StepCharas(false)) return false;
    StepShots(b);
    if (b == 1 && heroAlive()) ApplyRemovalRules();
    if (heroAlive()) {
        int32_t r = GiveBlockItem(*hero);
        if (!r) r = GroupHits(CharaList);
        if (r) {
            EndFrame(r);
            return false;
        }
    }
    if (heroAlive()) {
        if (const int32_t r = PickUpItems(*hero)) {
            EndFrame(r);
            return false;
        }
    }
    return true;
}

void cSceneGame::CountItemLifetimes()
{
    for (auto it = ItemList.begin(); it != ItemList.end();) {
        if (it->m_nLife != kEndlessLife && --it->m_nLife < 0) it = ItemList.erase(it);
        else ++it;
    }
}

bool cSceneGame::StepCharas(bool solid)
{
    // Only the current character is held: a summon appended during the pass
    // is reached by the same pass, and a removal gives the next position.
    // The life checks may remove the current character; the walk record
    // then holds where to go on.
    cCharaWalk walk;
    struct cWalkGuard {
        cSceneGame& scene;
        cCharaWalk* saved;
        ~cWalkGuard() { scene.m_pCharaWalk = saved; }
    } guard{*this, m_pCharaWalk};
    m_pCharaWalk = &walk;
    for (auto it = CharaList.begin(); it != CharaList.end();) {
        cChara& c = *it;
        walk = {&c, false, {}};
        // The tests only read: those of the node's first line come first.
        if (!c.m_bActive || !c.m_bActing || c.IsSolid() != solid || c.m_bDying) {
            ++it;
            continue;
        }
        m_pCurChara = &c;
        c.TriggerFlowsByKey(kTrigAlways);
        if (c.StepFlows(0)) {
            m_pCurChara = nullptr;
            if (!solid && c.m_bForceDeath) {
                it = RemoveChara(it);
                continue;
            }
            const int32_t r = CharaDeath(c);
            if (SysData.m_bDeathSwitch) {
                if (r == 1) {
                    RemoveChara(it);
                    return false;
                }
                RequestSe(kSeCharaKilled);
                ++it;
            } else {
                it = RemoveChara(it);
            }
            // The death handling has ended the stage or killed the hero itself.
            if (r != kGoOn) return false;
            continue;
        }
        m_pCurChara = nullptr;
        if (m_bDeathCheck && LifeChecks()) return false;
        if (walk.bRemoved) {
            it = walk.itNext;
            continue;
        }
        if (!solid && c.m_bRiding) CheckRiding(c, CharaList);
        bool dead = false, remove = false;
        if (c.StepSpeedX() == kLeftSideways) remove = true;
        if (CollideBlocksX(c) == 2) dead = true;
        c.ApplyGravity();
        const int32_t y = c.StepSpeedY();
        if (y == kFellOut) dead = true;
        else if (y == kLeftFlying) remove = true;
        if (CollideBlocksY(c) == 2) dead = true;
        if (!solid) {
            if (CharaSolidHit(c, CharaList) == 2) dead = true;
            RecheckBlocks(c);
            CheckStanding(c);
            if (Squeezed(c)) dead = true;
        }
        if (dead) {
            RequestSe(kSeCharaKilled);
            const int32_t r = CharaDeath(c);
            if (r == kStageEnds) {
                RemoveChara(it);
                return false;
            }
            if (r == kHeroKilled) return false;
            ++it;
        } else if (remove) {
            it = RemoveChara(it);
        } else {
            c.DecayImpactX();
            c.DecayImpactY();
            ++it;
        }
    }
    return true;
}

int32_t cSceneGame::StepHero(cPlayer& hero)
{
    const auto kill = [&](const char* trace) {
        if (trace) ErrLogF("%s", trace);
        return kHeroKilled;
    };
    const auto graceOver = [&] { return !hero.m_bDying && hero.m_nFlightSwitchSteps == 0; };
    const auto squeeze = [&](const char* trace) {
        if (!Squeezed(hero) || hero.m_nFlightSwitchSteps != 0) return false;
        ErrLogF("Player[P1].LRUD = %d,%d,%d,%d", hero.m_bContactL, hero.m_bContactR, hero.m_bContactU,
                hero.m_bContactD);
        hero.RestorePrevRect();
        ErrLogF("%s", trace);
        return true;
    };

    m_pCurChara = &hero;
    hero.TriggerFlowsByKey(kTrigAlways);
    const int32_t died = hero.StepFlows(0);
    m_pCurChara = nullptr;
    if (died) return kill(nullptr);
    if (m_nStageRequest == 1) return kStageEnds;
    if (m_nStageRequest == 2) return kHeroKilled;
    if (m_bDeathCheck && LifeChecks()) return kGoOn;
    ApplyBlockEffect(hero);
    if (hero.m_bRiding) CheckRiding(hero, CharaList);

    hero.StepSpeedX();
    ClampToScreenX(hero);
    if (CollideBlocksX(hero) == 2) return kill("Dead 1");
    ClampToScreenX(hero);

    hero.ApplyGravity();
    if (hero.StepSpeedY() == kFellOut) return kill("Dead 2");
    if (ClampToScreenY(hero) == 2) return kill("Dead 3");
    if (CollideBlocksY(hero) == 2) return kill("Dead 4");
    if (ClampToScreenY(hero) == 2) return kill("Dead 5");

    if (squeeze("Dead SP")) return kHeroKilled;
    if (CharaSolidHit(hero, CharaList) == 2 && graceOver()) return kill("Dead 6");
    if ((hero.m_bContactL || hero.m_bContactR) && RecheckBlocks(hero) == 2 && graceOver()) return kill("Dead 7");
    if ((hero.m_bContactU || hero.m_bContactD) && CheckStanding(hero) == 2 && graceOver()) return kill("Dead 8");
    if (squeeze("Dead 9")) return kHeroKilled;
    hero.DecayImpactX();
    hero.DecayImpactY();
    return -1;
}

void cSceneGame::StepShots(int32_t b)
{
    for (auto it = m_lstShot.begin(); it != m_lstShot.end();) {
        cShot& s = *it;
        if (s.Step()) {
            it = EraseShot(*this, it);
            continue;
        }
        // A shot by kind, not by its flying flag: a falling shot has cleared
        // that, and a sword swing keeps it.
        if (b == 1 && s.m_bIsShot && s.IsOutOfRange(Stage.m_rule[s.m_nSide == 0 ? 3 : 4])) {
            it = EraseShot(*this, it);
            continue;
        }
        if (s.HitsBlock()) {
            it = EraseShot(*this, it);
            continue;
        }
        ++it;
    }
}

void cSceneGame::ApplyRemovalRules()
{
    for (auto it = CharaList.begin(); it != CharaList.end();) {
        const bool solid = it->IsSolid();
        const bool on = solid ? m_bRuleSolid : m_bRuleChara;
        if (on && !it->m_bDying && it->m_bActive && it->IsOutOfRange(Stage.m_rule[solid ? 1 : 0])) it = RemoveChara(it);
        else ++it;
    }
    if (!m_bRuleItem) return;
    for (auto it = ItemList.begin(); it != ItemList.end();) {
        if (it->IsOutOfRange(Stage.m_rule[2])) it = ItemList.erase(it);
        else ++it;
    }
}
