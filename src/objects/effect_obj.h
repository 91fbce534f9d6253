// Passing decorations of the game scene: a database effect played at a place,
// a picture of the picture command, and the running screen effect.
#pragma once
#include <cstdint>

#include "base/anime.h"

class cScrEffectRec;
struct cHitBox;

class cEffectObj {
public:
    // A hit effect centred on the overlap of two boxes, enlarged by the
    // attacker's scale when the record allows it. Draws two random numbers.
    void InitAtContact(int32_t effect, const cHitBox& a, const cHitBox& b, int32_t scale);

    int32_t m_nEffect = 0;  // Effect.dat record (low 16 bits)
    double m_dX = 0;        // top left, map dots
    double m_dY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_bStretched = 0;
    cAnimePattern m_anime;
    int32_t m_bHalting = 0;  // advances while the game is halted
};

class cPictureObj {
public:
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

// The screen effect running over the scene; effect 0 is none.
class cScrEffectObj {
public:
    int32_t m_nEffect = 0;
    const cScrEffectRec* m_pRec = nullptr;
    int32_t m_nPlayMode = 0;  // 0 forward, 1 backward, 2 back and forth
    int32_t m_bRepeat = 0;
    int32_t m_bReversed = 0;
    int32_t m_nFrame = 0;
    double m_dValue = 0;
    double m_dValue2 = 0;     // the shakes' offset
    double m_dStep = 0;
    int32_t m_nStart = 0;     // work fields of the routines
    int32_t m_nEnd = 0;
    int32_t m_bTimerMode = 0; // start equals end: runs on time alone
    double m_dTimer = 0;
    int32_t m_nTime = 0;
};
