// The common part of the heroes and the other characters: a live copy of the
// definition with its statuses, target slots and the links that keep them
// consistent, flows, HP and SP with their gauges, variables, contact, jump and
// riding state, and the body and attack boxes.
#pragma once
#include <list>
#include <vector>

#include "base/checked.h"
#include "flow/flow_run.h"
#include "flow/key_state.h"
#include "flow/trigger_trace.h"
#include "objects/chara_effect_obj.h"
#include "objects/chara_parts.h"
#include "objects/obj.h"
#include "stage/chara_def.h"

class cBlockCell;
class cCond;
class cEdMove;
class cFlow;
class cInputState;
class cItem;
class cShot;
class cSpriteInfo;
class cCharaBase;
struct DDSURFACEDATA;

using cBackRef = cBackRefTo<cCharaBase>;
using cShotRef = cBackRefTo<cShot>;

// Invincibility against one attacker, by its object id.
struct cInvincibleFrom {
    int32_t nAttackerId = 0;
    int32_t nSteps = 0;
};

class cCharaBase : public cObj {
public:
    cCharaBase();
    // Unlinks everything unless this is a temporary copy.
    ~cCharaBase() override;

    // The character rows follow the object rows of the slot order.
    // The feet stay where they were; the clamp code of AfterMoveY.
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld) override;
    void SetScreenCenter(int32_t x, int32_t y) override;
    void SetScreenCenterStop(int32_t x, int32_t y, cCmdRun* run) override;
    void SetScreenCenterX(int32_t x) override;
    void SetScreenCenterXStop(int32_t x, cCmdRun* run) override;
    void SetScreenCenterY(int32_t y) override;
    void SetScreenCenterYStop(int32_t y, cCmdRun* run) override;
    int32_t BlockScale() const override { return m_cDefGiant; }

    // Every object and character field of another character.
    virtual void AssignChara(const cCharaBase& src);
    virtual cItem* GetHeldItem() { return nullptr; }
    // Clamp codes of the move.
    virtual int32_t AfterMoveX() { return 0; }
    virtual int32_t AfterMoveY() { return 0; }
    // 4: left the stage sideways; 7: fell out walking, 8: left it flying.
    virtual int32_t StepSpeedX() { return 0; }
    virtual int32_t StepSpeedY() { return 0; }
    // Non-zero when the character must die.
    virtual int32_t StepFlows(int32_t) { return 0; }
    virtual void StepJump(cCmdRun&) {}

    // Physics of a logic step (chara_physics.cpp).
    void ApplyGravity();
    void ClearContacts();
    // A floor cell that holds the character's group, or a solid character.
    bool IsOnGround();
    // Onto the floor below, or under the ceiling above, with their triggers.
    void Land();
    void HitHead();
    void StopRiding(int32_t leftRide);
    void SavePrevRect() { m_rcPrev = m_rcPos; }
    void RestorePrevRect() { m_rcPos = m_rcPrev; }
    // Knock-back of strength v along (dx, dy), less the impact defence.
    void ApplyImpact(int8_t v, double dx, double dy);
    void ApplyBodyImpact(const cCharaBase& attacker);
    void ApplyAttackImpact(const cShot& attack);
    void StepImpactY();
    void DecayImpactX();
    void DecayImpactY();

    // Flows (flow/). insert 0: the instances are rebuilt for the flows, which
    // become the definition list; insert 1: copies of the flows go in at
    // position (appended when it is outside the list).
    void AddFlows(const std::vector<cFlow>& flows, int32_t insert, int32_t position);
    void RemoveFlow(int32_t index);
    // An instance of a character whose flows are being stepped is removed by
    // the driver after the step.
    void RequestFlowRemoval(int32_t index);
    // Removes the flows of the group (every flow for 0); the first removed
    // index, or -1.
    int32_t ChangeFlow(int32_t group);
    void RelinkFlows();
    // Once per displayed frame, before the logic steps.
    void ClearFlowMarks();
    // Starts the flows of the trigger kind whose conditions hold; group >= 1
    // keeps to the flows of that group. partner, when given, may go into a
    // target slot for the test.
    // Inline: most raises reach a character that has no flow of the kind.
    void TriggerFlows(int32_t trigger, cCharaBase* partner, int32_t group)
    {
        if (lpTriggerTrace || MayListenTo(trigger)) RaiseTrigger(trigger, partner, group);
    }
    void TriggerFlowsByKey(int32_t trigger) { TriggerFlows(trigger, nullptr, 0); }
    // A trigger outside the set's bits is always walked.
    bool MayListenTo(int32_t trigger) const
    {
        return static_cast<uint32_t>(trigger) >= 64 || (m_nFlowTriggers >> trigger & 1) != 0;
    }
    // The triggers of the installed flows, after every change of the
    // instances (which wakes the flow walks too).
    void NoteFlowTriggers();
    // The always trigger's bit is dropped by a walk that reached no flow, as
    // most are after a frame's first step, and set again by every change of
    // what that walk tests: a flow's start, end, pause, resume or stop, the
    // frame's marks, the running ids, the instances.
    void RearmAlwaysWalk() { m_nFlowTriggers |= uint64_t{1} << kTriggerAlways; }
    void RaiseTrigger(int32_t trigger, cCharaBase* partner, int32_t group);
    // The flow driver skips an instance of the first kLiveFlowBits whose bit
    // it cleared on finding it idle (inactive, or paused or stopped with
    // commands), untouched, until a start, a resume or a change of the
    // instances sets every bit again: most characters' death flows wait all
    // stage, and their instances stay out of the caches.
    static constexpr size_t kLiveFlowBits = 32;
    void WakeFlowWalks() { m_nLiveFlows = ~uint32_t{0}; }
    bool MayBeLive(size_t i) const { return i >= kLiveFlowBits || (m_nLiveFlows >> i & 1u) != 0; }
    void NoteIdleFlow(size_t i)
    {
        if (i < kLiveFlowBits) m_nLiveFlows &= ~(uint32_t{1} << i);
    }
    // RaiseTrigger's walk, apart so that the common case, a walk that would
    // reach no flow, stays a short call.
    void WalkTriggeredFlows(int32_t trigger, cCharaBase* partner, int32_t group, bool earlyLatch, bool lateLatch);
    // One logic step of the flows, in the driver's fixed order. 1 when the
    // character must die (the loop then stops; the removals and ended ids
    // still run). afterLoop runs between the loop and the removals.
    int32_t DriveFlows(int32_t deathOnly, int32_t forceDeathStops, void (*afterLoop)(cCharaBase&) = nullptr);
    // The command's handler by its kind.
    static void ExecCmd(cCharaBase& chara, cCmdRun& run);

    // Key conditions against the first hero's input (key_match.cpp).
    bool TestFlowKeyConds(cFlowRun& run);
    bool MatchKeySequence(const cFlowRun& run, const cInputState& input, int32_t tolerance) const;
    bool MatchKeyCond(const cKeyCond& cond, const cInputState& input, const cKeyCursors& cursors, int32_t& t) const;
    static bool TestKeyRun(const cTimelineEvent& run, int32_t r, const cKeyCond& cond, uint8_t state);
    static void ShiftKeyCursors(const cInputState& input, cKeyCursors& cursors, int32_t d);

    // The death a command gives: the other side through the forced death,
    // the hero side through HP 0; the scene's death check runs when the
    // command's runner is another character.
    void KillByCommand(const cCharaBase& runner);
    // The active children (summoned characters), their children and so on
    // to a depth of 1000, die, each after its own shots when withShots.
    void KillDescendants(int32_t withShots);
    // Every active shot this character fired; while the hits run they are
    // only marked.
    void RemoveOwnShots();

    // Status, state and distance conditions.
    int32_t TestStatusCond2(const cCond& cond);
    int32_t TestStatusCond3(const cCond& cond);
    int32_t TestDistanceCond(const cCond& cond, cObj* other);

    // Damage, invincibility and death (chara_damage.cpp). The timers count
    // logic steps: the stage's frames for this side times N.
    void StartInvincible();
    void StartInvincibleFrom(int32_t attackerId);
    // Once per logic step for every character: inline, and the list of
    // attackers is walked only when it holds any.
    void TickInvincible()
    {
        if (--m_nInvincible <= 0) m_nInvincible = 0;
        if (!m_lstInvincibleFrom.empty()) TickInvincibleFrom();
    }
    void TickInvincibleFrom();
    bool IsInvincible() const { return m_nInvincible > 0; }
    bool IsInvincibleTo(int32_t attackerId) const;
    // HP, then the hit effect, then the impact; 1 when the hit was lethal.
    // The callers raise the hit events.
    int32_t TakeBodyDamage(cCharaBase& attacker);
    int32_t TakeAttackDamage(cShot& attack);
    void RaiseBodyHitEvents(cCharaBase& attacker);
    void RaiseAttackHitEvents(cShot& attack);
    // The death flows, score and held item, then dying; 1 when the stage
    // ends with this death (the character is then not marked dying).
    int32_t Die();

    // Set-up for a stage; def may be null (the definition copy is kept).
    void ResetForStage(const cCharaDef* def, double homeX, double homeY, int16_t clone);
    // Copies the definition's fields that the walks over every character
    // test beside the fields those walks read; follows every write of m_Def.
    void MirrorDef();
    // A solid character is a moving block for the others.
    bool IsSolid() const { return m_bDefSolid != 0; }
    void SetAnimeSet(int16_t index, int32_t force);
    // Starts animation list n forced (list 0 when the set lacks it; nothing
    // without lists); onlyWhenDifferent keeps a current list running.
    void StartAnimeList(int32_t n, bool onlyWhenDifferent);
    // The flow instances re-linked to this character's own definitions.
    void CopyFlowRuns(const cCharaBase& src);
    // Target 1 is the hero; parent the summoner (or none).
    void InitTargets(cCharaBase* parent);
    // Clears every link to and from this character.
    void Detach();
    void SetBoxOffsets(int32_t bottomAligned, int32_t w, int32_t h);

    // Placement at a block of the stage (counted without the margin).
    void PlaceAtBlockX(int32_t bx);
    void PlaceAtBlockY(int32_t by);
    void PlaceAtBlock(int32_t bx, int32_t by);
    void PlaceAtBlockXY(int32_t bx, int32_t by);

    // 1 when the character has no HP left.
    int32_t AddHp(int32_t d, int32_t force, int32_t animate);
    // 1 when the character has no SP gauge (a maximum of 0 or less).
    int32_t AddSp(int32_t d, int32_t animate);
    void StartHpGaugeAnim(int32_t d);
    void StartSpGaugeAnim(int32_t d);

    void RemoveAnimsByKey(int32_t key);
    void StopAnimsByKey(int32_t key);
    void ResumeAnimsByKey(int32_t key);

    int32_t FacingSign() const { return m_bRight ? 1 : -1; }
    // 1 when a corner cell holds a block for this character's group.
    int32_t BlockAtCorners();
    int32_t BlockAtSides() { return BlockAtCorners(); }

    // Homing and aiming (homing.cpp).
    static int32_t HomingAxisX(double& v, double& other, int32_t& side, const cObj* target, double fromX, double toX,
                               double speed, int32_t moverSync, int32_t stop);
    static int32_t HomingAxisY(double& v, double& other, int32_t& side, const cObj* target, double fromY, double toY,
                               double speed, int32_t moverSync, int32_t stop);
    void StepHomingXY(cCmdRun& run, cObj* target, double toX, double toY, int32_t moverSync, int32_t stop);
    void StepHomingX(cCmdRun& run, cObj* target, double toX, int32_t moverSync, int32_t stop);
    void StepHomingY(cCmdRun& run, cObj* target, double toY, int32_t moverSync, int32_t stop);
    // The point of target to aim at, with the command's offsets.
    static void AimPoint(int32_t& x, int32_t& y, const cObj& target, const cCmdRun& run);

    // Shared operations of the movement commands (chara_move.cpp). The
    // velocity and side code they compute go into the command state.
    int32_t ResolveMoveAngle(const cEdMove& move) const;
    void ResolveMoveTarget(const cEdMove& move, int32_t& tx, int32_t& ty) const;
    // Codes 0, 1, 4, 5 by the facing, 12 by the key; diagonals of the key
    // survive only with keepDiagonals.
    int32_t ResolveDirCode(int32_t code, int32_t currentKey, int32_t keyFlag, int32_t keepDiagonals) const;
    void DirVelocity8(cCmdRun& run, int32_t code, double speed) const;
    void DirVelocityAngle(cCmdRun& run, int32_t code, double speed, int32_t angle) const;
    void MoveTowardPoint(cCmdRun& run, const cEdMove& move, double speed, int32_t tx, int32_t ty) const;
    void ApplyMoveVelocity(double vx, double vy, int32_t side, const cCmdRun& run, const cEdMove& move,
                           int32_t force);
    void GroundTurnStep(cCmdRun& run);
    void HomingDispatch(cCmdRun& run, const cEdMove& move, cObj* target, double x, double y);
    void AvoidVelocity(cCmdRun& run, const cEdMove& move) const;

    // Drawing (chara_drawing.cpp). frozen 1: nothing animates or advances.
    // The animation frame to show.
    int32_t StepAnims(int32_t frozen);
    // The graphic index to show; sets the sprite's highlight pair.
    int32_t GetGraphicIndex(cSpriteInfo& sprite);
    void Draw(DDSURFACEDATA* dst, int32_t frozen);
    // 1 when the death display is over.
    int32_t DrawDying(DDSURFACEDATA* dst, int32_t frozen);
    // Advances the chara effect without drawing; 1 when it ended.
    int32_t StepEffect(int32_t frozen);
    // The running effect's handler; 1 when the effect ended.
    int32_t RunCharaEffect(DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw);
    // The chip into the top-left corner of a work picture, transparent pixels included.
    void RenderSpriteToWork(DDSURFACEDATA* work, const cSpriteInfo& sprite);
    void CopySpriteToWork(DDSURFACEDATA* work, const cSpriteInfo& sprite);
    void DrawHpGauge(DDSURFACEDATA* dst);
    void DrawSpGauge(DDSURFACEDATA* dst);
    void DrawGauge(DDSURFACEDATA* dst, cGaugeAnim& gauge, int32_t special);
    // Whether the chip is stretched rather than copied 1:1.
    bool IsScaled(const cSpriteInfo& sprite) const;

    // The overlay of one distance condition; 1 when drawn.
    int32_t DrawDistanceArea(DDSURFACEDATA* dst, const cCond& cond, int32_t cycle);

    // The three lines of a list node after cObj's hold what the step of
    // every character reads of its own state, and the lifetime walk's in the
    // middle one (chara_base.cpp pins them). The flags here are bytes to fit.
    uint8_t m_bPinX = 0;
    uint8_t m_bPinY = 0;
    uint8_t m_bForceDeath = 0;
    uint8_t m_bRiding = 0;
    uint8_t m_bFlowEnded = 0;
    uint8_t m_bRemovePending = 0;
    uint8_t m_bSteppingFlows = 0;  // inside the driver's loop
    // Copies of the definition's fixed direction and size, which the step
    // reads (MirrorDef keeps them).
    uint8_t m_bDefFixedDir = 0;
    cVecChk<cFlowRun, cStepAlloc<cFlowRun>> m_vFlowRun;
    int32_t m_nHp = 0;
    int32_t m_bAnimByFlow = 0;
    int32_t m_nFlightSwitchSteps = 0;
    int32_t m_nNoFloorSteps = 0;
    cRectD m_rcPrev;
    int32_t m_nInvincible = 0;
    int32_t m_bContactL = 0;
    int32_t m_bContactR = 0;
    int32_t m_bContactU = 0;
    int32_t m_bContactD = 0;
    int32_t m_bDying = 0;
    std::list<cInvincibleFrom> m_lstInvincibleFrom;  // the walks test only its head
    uint64_t m_nFlowTriggers = 0;  // bit t: a flow of m_vFlowRun has trigger t (see RearmAlwaysWalk)
    double m_dPrevImpactY = 0;
    double m_dImpactX = 0;
    double m_dImpactY = 0;
    cBlockCell* m_pFloorCell = nullptr;
    uint8_t m_bMoveHold = 0;
    int8_t m_cDefGiant = 0;
    uint8_t m_bFrameIdsSet = 0;  // m_vFrameIds may hold a mark: the frame's clear fills it
    uint8_t m_bFlowMarks = 0;    // an instance may hold a latch or a start mark (see ClearFlowMarks)
    uint32_t m_nLiveFlows = ~uint32_t{0};  // see MayBeLive
    // Of the definition, the walks read only the appearance conditions, of
    // the characters that have some.
    cCharaDef m_Def;
    int32_t m_bTempCopy = 0;
    int32_t m_nRunIdCounter = 0;
    int32_t m_nSightDots = 0;
    int32_t m_nDyingState = 0;
    cVecChk<uint8_t> m_vRunningIds = cVecChk<uint8_t>(kFlowIdCount);
    cVecChk<uint8_t> m_vEndedIds = cVecChk<uint8_t>(kFlowIdCount);
    cVecChk<uint8_t> m_vFrameIds = cVecChk<uint8_t>(kFlowIdCount);
    // Every character has its slots from construction, as a shot or a flow of
    // one that no stage reset has reached yet reads them.
    cVecChk<cCharaBase*> m_vTarget = cVecChk<cCharaBase*>(kTargetSlots);
    cCharaBase* m_pParent = nullptr;
    cVecChk<cBackRef> m_vRefBy;
    cVecChk<cShotRef> m_vShotRefBy;
    // What only a hit, a rider, a jumper or a hero reads.
    int32_t m_bHitToParent = 0;
    int32_t m_nWallSide = -1;
    cRectD m_rcRide;
    cBlockCell* m_nPrevFloorCell = nullptr;
    cBlockCell* m_nFloorCell = nullptr;
    int32_t m_bJumping = 0;
    int32_t m_bInAir = 0;
    int32_t m_bJumpCut = 0;
    int32_t m_bHeadBlocked = 0;
    int32_t m_bImpact = 0;
    int8_t m_nParentFlowGroup = 0;
    // The drawing tests the keyed animations and both gauges of every
    // character each frame.
    std::list<cKeyedAnim> m_lstKeyedAnim;
    cGaugeAnim m_gaugeHp;
    cGaugeAnim m_gaugeSp;
    int32_t m_nSp = 0;
    int32_t m_nPinX = 0;
    int32_t m_nPinY = 0;
    int32_t m_nRideId = 0;
    double m_dHomeX = 0;
    double m_dHomeY = 0;
    int32_t m_bLeftRide = 0;
    cCharaEffectObj m_CharaEffect;
    // The boxes the group hits read, beside the character's own fields.
    cHitBox m_boxBody;
    cHitBox m_boxAttack;
    // Read by few flows and the hero's sight: after the boxes.
    cVecChk<int32_t> m_vVar;

protected:
    cCharaBase(const cCharaBase&) = default;
    cCharaBase& operator=(const cCharaBase&) = default;
};

// 1/sqrt(2), the share of a diagonal move on each axis.
extern const double DiagonalFactor;

// Entries of the character variables (v1..v8 and the index-only entry 0).
constexpr int32_t kCharaVarCount = 9;
