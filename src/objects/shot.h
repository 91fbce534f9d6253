// A shot or sword swing: built from a shot definition, it moves once per
// logic step by its movement kind and ends by lifetime, flight distance,
// blocks, its owner's going or the scene's removal rules.
#pragma once
#include <cstdint>
#include <functional>
#include <list>

#include "base/truncate.h"
#include "objects/chara_parts.h"
#include "objects/fire_vocab.h"
#include "objects/obj.h"
#include "objects/object_lists.h"
#include "objects/shot_element.h"
#include "stage/edshot.h"

class cCharaBase;
class cSceneGame;
struct DDSURFACEDATA;

// The command kind that swings a sword; every other kind fires shots.
constexpr int32_t kCmdKindSword = 12;

// Final: the moves of every step call the box updates directly.
class cShot final : public cObj {
public:
    cShot() = default;
    // Leaves its group list and the back-reference lists of its target and
    // owner.
    ~cShot() override;
    // Built in place in the scene's list: the group list and the characters
    // point at it.
    cShot(const cShot&) = delete;
    cShot& operator=(const cShot&) = delete;

    void ScaleBoxes(int32_t nNew) override;
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld) override;
    // Inline: every move of every shot updates its hit box.
    void UpdateBoxesX() override
    {
        ++s_nBoxMoves;
        m_boxHit.left = static_cast<double>(TruncToInt32(m_rcPos.left)) + m_boxHit.nOfsX;
        m_boxHit.right = m_boxHit.left + m_boxHit.nW - 1;
    }
    void UpdateBoxesY() override
    {
        ++s_nBoxMoves;
        m_boxHit.top = static_cast<double>(TruncToInt32(m_rcPos.top)) + m_boxHit.nOfsY;
        m_boxHit.bottom = m_boxHit.top + m_boxHit.nH - 1;
    }

    // The object's own forms stay reachable beside the shot's.
    using cObj::ClampX;
    using cObj::MoveX;
    using cObj::MoveY;
    using cObj::Setup;

    // cmdKind 12 builds a sword swing (its type in m_nMove), any other a shot.
    void Setup(int32_t id, cCharaBase* owner, int32_t cmdKind, const cEdShot& def, const cShotElement& el);
    // The acceleration along (vx, vy), per step.
    void SplitAccel(double vx, double vy);
    // One logic step of movement; 1 when the shot ends.
    int32_t StepMove();
    // A sub-step of the play frame: the step of movement, gravity and both
    // moves, in one call as every shot takes it; 1 when the shot ends.
    int32_t Step();
    void MoveX();
    void MoveY();
    void ClampX();
    // 1 when a cell under the shot stops it.
    int32_t HitsBlock();
    // Follows the owner through the frames of the sword type; 1 at the end.
    int32_t StepSword();
    void Draw(DDSURFACEDATA* dst, int32_t frozen);
    // Gravity per step unless it flies.
    void ApplyGravity();
    bool HasHit(const cObj& obj) const;
    void AddHit(const cObj& obj) { m_lstHitObjs.push_back({&obj, obj.m_nId}); }
    // Leaves the target's (kind 0) or owner's (4) back-references and drops
    // the pointer.
    void Unlink(int32_t kind);

    // The movement kinds of ShotMoveTable.
    void MoveStraight() {}
    void MoveAimHero();
    void MoveAimNearest();
    void MoveAimTarget();
    void MoveHomeHero();
    void MoveHomeNearest();
    void MoveHomeTarget();
    void MoveWave();
    void MoveFall();

    // What every sub-step reads of every shot (the step, the block test, the
    // group hits and the drawing's gather) lies in the first six cache lines
    // of its list node: the object's four, then these fields, then the hit
    // box. The definition after them is read by the kinds that aim, home or
    // wave, at the range's end, when a shot meets something and when it is
    // drawn.
    double m_dVX = 0;  // own velocity, dots per step
    double m_dVY = 0;
    int32_t m_bIsShot = 1;  // 0: a sword swing
    int32_t m_nLifeSteps = 0;
    int32_t m_nDistSteps = 0;
    int32_t m_bAccel = 0;
    int32_t m_bRemoved = 0;
    // Steps since the movement started; a sword's steps in its frame.
    int32_t m_nStepCt = 0;
    // The definition's fields that those walks read, copied at Setup. Only
    // the move kind changes later (a shot that stops at its range), and its
    // one writer, StopAtRange, changes both copies.
    int8_t m_nMove = 0;
    int8_t m_bUseLife = 0;
    int8_t m_bUseRange = 0;
    int8_t m_nBlockHit = 0;
    int8_t m_nZ = 0;
    int8_t m_bShotHit = 0;
    cHitBox m_boxHit;

    cEdShot m_Def;

    // Read when a shot meets something, or by some movement kinds only.
    int32_t m_nOwnerId = 0;
    int32_t m_nSwordFrame = 0;
    double m_dAccel = 0;
    double m_dSpeedStep = 0;
    int32_t m_nChangeStep = 0;
    int32_t m_nEndStep = 0;
    int32_t m_bDone = 0;
    int32_t m_bHitFlows = 0;
    int8_t m_nHitFlowGroup = 0;
    // Both are cleared by the character when it goes first.
    cCharaBase* m_pTarget = nullptr;
    cCharaBase* m_pOwner = nullptr;
    std::list<cSeenRef<cObj>> m_lstHitObjs;
    double m_dWavePhase = 0;
    int32_t m_anWaveSpare[2] = {};
    double m_dWaveSin = 0;
    double m_dWaveCos = 0;

private:
    friend cShot& AddShot(cSceneGame& scene, int32_t id, cCharaBase* owner, int32_t cmdKind, const cEdShot& def,
                          const cShotElement& el);
    friend void LinkShotRef(cShot& shot, cCharaBase& chara, int32_t kind);
    friend cShotList::iterator EraseShot(cSceneGame& scene, cShotList::iterator it);
    friend void EraseShot(cSceneGame& scene, cShot& shot);
    // The speeds of a step before the movement kind adds to them.
    void BaseSpeed();
    // The shot stands from now on: it keeps its place and turns no more.
    void StopAtRange();
    // What an aiming or homing kind turns toward, if anything.
    cCharaBase* AimObject() const;
    void AimOnce();
    void HomeOn();
    void StepHoming(cObj* obj);
    // The speed per step and the step a change happens at, on the first step.
    void StartSpeed();
    int32_t StepsFor(int32_t halfBlocks) const;
    // HitsBlock for a shot wider than a cell: the cells along its width and
    // height, apart so that the small shots' test stays short.
    int32_t HitsBlockWide() const;
    int32_t& RefIndex(int32_t kind) { return kind == kShotRefTarget ? m_nTargetRef : m_nOwnerRef; }

    // Where the shot stands in its group list and in its target's and owner's
    // back-references, so that leaving them costs no search.
    std::list<cShot*>* m_pGroupList = nullptr;
    std::list<cShot*>::iterator m_itGroup;
    cShotList::iterator m_itSelf;
    int32_t m_nTargetRef = -1;
    int32_t m_nOwnerRef = -1;
};

// Builds a shot in a new node at the end of the scene's shot list, links it
// into the list of its group (a bad group is reported and uses group 0) and
// into its target's and owner's back-references.
cShot& AddShot(cSceneGame& scene, int32_t id, cCharaBase* owner, int32_t cmdKind, const cEdShot& def,
               const cShotElement& el);
// Unlinks and destroys one shot; the position after it.
cShotList::iterator EraseShot(cSceneGame& scene, cShotList::iterator it);
// The same for a shot reached through its group list.
void EraseShot(cSceneGame& scene, cShot& shot);
// A fired shot or swing: the next serial id and AddShot; only the shots
// that aim at or home on their target keep it.
cShot& RegisterFiredShot(cSceneGame& scene, cCharaBase* owner, int32_t cmdKind, const cEdShot& def,
                         const cShotElement& el);
// Removes the active shots that pick selects, walking the scene's list (each
// removal edits the group and back-reference lists); while the hits run they
// are only marked.
void RemoveShotsWhere(cSceneGame& scene, const std::function<bool(const cShot&)>& pick);
// Appends {shot, kind} to the character's shot back-references once.
void LinkShotRef(cShot& shot, cCharaBase& chara, int32_t kind);

// The hero or character with this object id, heroes first; null when none has
// it, or only a character marked for removal.
cCharaBase* FindCharaRecord(int32_t id);
