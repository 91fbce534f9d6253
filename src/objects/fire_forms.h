// The inside of a firing: the formation routines, the placement helpers they
// share and the realisation of one element. fire_pattern.h holds the entry
// points the commands call.
#pragma once
#include <cstdint>
#include <vector>

#include "objects/shot_element.h"

class cCharaBase;
class cEdShot;
class cObj;
class cSceneGame;

// cos 45 degrees, as the formations use it.
inline constexpr double kFireDiag = 0.7071067811865476;
// Elements one firing may emit. The editor's largest firing is
// 127 x 21 x 50 = 133,350; a damaged definition can ask for far more.
inline constexpr int32_t kMaxFiringElements = 262144;

// One firing in progress.
struct cFiring {
    cSceneGame& m_scene;
    cCharaBase& m_chara;
    const cEdShot& m_def;
    int32_t m_nKind;  // command kind: 11 shot, 13 block, 14 character, 15 item
    int32_t m_nEmitted = 0;
    int32_t m_bCut = 0;  // the bound was met; the rest of the firing is dropped
    // When set, elements are collected here instead of being realised.
    std::vector<cShotElement>* m_pSink = nullptr;
};

using FormRoutine = void (*)(cFiring& f, cShotElement& el);
void FormStraightA(cFiring& f, cShotElement& el);
void FormStraightB(cFiring& f, cShotElement& el);
void FormSpread(cFiring& f, cShotElement& el);
void FormLightning(cFiring& f, cShotElement& el);
void FormExplosion(cFiring& f, cShotElement& el);
void FormSurround(cFiring& f, cShotElement& el);
// By the definition's formation.
extern const FormRoutine ShotPatternTable[6];

// The direction code a firing uses: front, back and their vertical forms by
// the character's facing, the input direction by the running flow's key
// snapshot (key 0 outside a flow).
int32_t ResolveFireDir(const cCharaBase& chara, int32_t code);
// Degrees of a resolved direction code; 0 for codes without one.
int32_t DirAngle(int32_t dir);
// The angle toward the character's aim target (0 or 180 by facing without
// one); a lead aim may replace the element's speed. Not yet truncated.
double AimAngle(double x, double y, cFiring& f, cShotElement& el);
// The element's base point on the circle around the character at angle a.
void RotatePlacement(cShotElement& el, const cCharaBase& chara, int32_t a);
// The character in one of the character's target slots; slots outside 0..3
// are empty.
cCharaBase* FireSlotTarget(const cCharaBase& chara, int32_t slot);

// Realises one element by the command kind; counts it against the bound.
// false once the bound is met.
bool EmitPatternElement(cFiring& f, const cShotElement& el);

// The velocity of the element's speed at angle deg (0 left, 90 up).
void SetAngleVelocity(cShotElement& el, double deg);

// The bodies of the entry points: a shot firing with all its clones, and the
// one pass of a summon of kind summonKind (13 block, 14 character, 15 item).
void RunShotFiring(cFiring& f);
void RunSummonFiring(cFiring& f, int32_t summonKind);
