// Passing decorations of the game scene: a database effect played at a place,
// a picture of the picture command, and the running screen effect.
#pragma once
#include <cstdint>
#include <list>

#include "base/anime.h"
#include "project/effect_tables.h"

struct DDSURFACEDATA;
struct cHitBox;

class cEffectObj {
public:
    cEffectObj() = default;
    // The effect command's instance; a bad index reports and plays record 0.
    cEffectObj(int32_t effect, double x, double y, int32_t w, int32_t h, int32_t halting);
    // Lives in the scene's list; nothing copies it.
    cEffectObj(const cEffectObj&) = delete;
    cEffectObj& operator=(const cEffectObj&) = delete;

    // A hit effect centred on the overlap of two boxes, enlarged by the
    // attacker's scale when the record allows it. Draws two random numbers.
    void InitAtContact(int32_t effect, const cHitBox& a, const cHitBox& b, int32_t scale);
    // A fresh copy of the effect's pattern, started.
    void LoadFrames();
    // One frame; 1 when the effect has ended.
    int32_t Draw(DDSURFACEDATA* dst, int32_t frozen);

    int32_t m_nEffect = 0;  // Effect.dat record (low 16 bits)
    double m_dX = 0;        // top left, map dots
    double m_dY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_bStretched = 0;
    cAnimePattern m_anime;
    int32_t m_bHalting = 0;  // advances while the game is halted

private:
    // The record index the instance plays; a bad one is reported and becomes 0.
    int32_t CheckedEffect(int32_t effect);
};

// Removes an ended effect from its list; the iterator after it.
std::list<cEffectObj>::iterator DeleteEffectObj(std::list<cEffectObj>& list, std::list<cEffectObj>::iterator it);

class cPictureObj {
public:
    void Init(int32_t picture, double x, double y, int32_t w, int32_t h, int32_t fixed, int32_t layer, int32_t scale,
              int32_t timeMode, int32_t time, int32_t halting, int32_t hasId, int32_t id);
    // One frame from the picture's own surface; 1 when its time is over.
    int32_t Draw(DDSURFACEDATA* dst, DDSURFACEDATA* surface, int32_t frozen);

    int32_t m_nPicture = 0;  // Picture.dat record
    double m_dX = 0;
    double m_dY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_bStretched = 0;
    int32_t m_nLayer = 0;
    int32_t m_nTimeMode = 0;  // 2: timed
    int32_t m_nTimeLeft = 0;
    int32_t m_bHalting = 0;
    int32_t m_bFixed = 0;
    int32_t m_bScreenPosStored = 0;
    int32_t m_nScreenX = 0;
    int32_t m_nScreenY = 0;
    int32_t m_bHasId = 0;
    int32_t m_nId = 0;
};

// The screen effect running over the scene: a copy of a run-time entry that
// the screen-effect routines step. Effect 0 is none.
class cScrEffectObj : public cScrEffectRt {
public:
    // Play mode 1 copies the backward table's entry, the others the forward one.
    void Start(int32_t effect, int32_t playMode, int32_t repeat);
    // From the beginning again; back and forth turns round.
    void Restart();
    // Advances the value (or the timer) one frame; 1 when the effect is over.
    int32_t Step(int32_t start, int32_t end, double step);

private:
    void CopyEntry();
};
