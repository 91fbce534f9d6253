// The base of every game object: heroes, characters, items and shots.
// Objects live in containers that keep their addresses and are linked by
// pointer, so none is copyable by accident: every copy is an explicit Assign
// (or a leaf class's CopyFrom), and containers build them in place.
#pragma once
#include <cstdint>
#include <list>

#include "base/anime.h"
#include "base/rect.h"
#include "objects/camera.h"

class cCharaBase;
class cCmdRun;
class cObjRule;

// Move modes: walking, flying through blocks, flying with blocks as
// obstacles, flying and killed by the first block touched.
constexpr int32_t kMoveWalk = 0;
constexpr int32_t kMoveFlyThrough = 1;
constexpr int32_t kMoveFlyBlocked = 2;
constexpr int32_t kMoveFlyFragile = 3;

// m_cBlockMode values.
constexpr int8_t kBlockNone = 0;
constexpr int8_t kBlockObstacle = 1;
constexpr int8_t kBlockFatal = 2;

constexpr int32_t kEndlessLife = 2147483647;

class cObj {
public:
    cObj() = default;
    virtual ~cObj() = default;

    // The virtual operations, in their fixed slot order.
    // Copies every cObj field of the source (the animation by value); the
    // object keeps its own class.
    virtual void Assign(const cObj& src);
    virtual void SetScale(int32_t nNew, int32_t nOld);
    virtual void ScaleBoxes(int32_t) {}
    // Returns the clamp code of the move it makes.
    virtual int32_t AdjustYForScale(int32_t, int32_t) { return 0; }
    virtual void UpdateBoxesX() {}
    virtual void UpdateBoxesY() {}
    virtual void SetScreenCenter(int32_t, int32_t) {}
    virtual void SetScreenCenterStop(int32_t, int32_t, cCmdRun*) {}
    virtual void SetScreenCenterX(int32_t) {}
    virtual void SetScreenCenterXStop(int32_t, cCmdRun*) {}
    virtual void SetScreenCenterY(int32_t) {}
    virtual void SetScreenCenterYStop(int32_t, cCmdRun*) {}
    // Not one of the fixed slots: the scale the block tests sample at, the
    // character's own, 1 for the other objects. A type test per block test
    // costs too much.
    virtual int32_t BlockScale() const { return 1; }

    // patterns: a pattern table for the animation, or null to leave it empty.
    void Setup(int32_t id, int32_t side, int32_t player, int32_t group, int32_t chip, const int32_t* const* patterns,
               int32_t startPattern, int32_t ofsX, int32_t ofsY, int32_t w, int32_t h, int32_t sprW, int32_t sprH,
               int32_t right, int32_t moveMode, int16_t clone);
    // An unknown mode changes nothing.
    void SetMoveMode(int32_t mode);
    void KeepPosOnScale(int32_t nNew, int32_t nOld);
    void MoveKeepCentreX(int32_t nNew, int32_t nOld);
    // Keep the position inside the camera's limits or the stage; the code
    // says which limit was met. Both recompute the far edge and the cells.
    // Mode 0 holds the object in the view, 1 in the stage, 2 in the map.
    int32_t ClampX(int32_t mode);
    int32_t ClampY(int32_t mode);
    // The speed, held to the stage's limit, then the clamp of the mode.
    int32_t MoveX(int32_t mode);
    int32_t MoveY(int32_t mode);
    // The hero's own rule overrides it.
    virtual void UpdateScreenRect();
    // The object rule against axes read once by a pass over many objects.
    void UpdateScreenRectAt(const cCameraAxes& cam);
    bool IsOnScreen() const;
    // The other side keeps the activation pass's flag; the hero side is
    // tested against the view.
    bool IsOnScreenBySide() const { return m_nSide == 1 ? m_bOnScreen != 0 : IsOnScreen(); }
    // The halves of IsOnScreen, each skipped when its axis is free.
    bool InViewArea(int32_t freeX, int32_t freeY) const;
    // The same against a camera position read once by a pass over many objects.
    bool InViewAreaAt(int32_t freeX, int32_t freeY, double camX, double camY) const
    {
        if (!freeX && !(m_rcPos.right >= camX && camX + kViewW > m_rcPos.left)) return false;
        if (!freeY && !(m_rcPos.bottom >= camY && camY + kViewH > m_rcPos.top)) return false;
        return true;
    }
    // wholeMap: inside the map with its margins, else inside the stage.
    bool IsInsideStage(int32_t wholeMap) const;
    // Beyond the rule's distances from the view, or at the map's edge.
    bool IsOutOfRange(const cObjRule& rule) const;
    // Brings the acceleration a toward 0 by m_dDecel.
    void Decelerate(double& a, int32_t enabled) const;
    // The nearest character to the centre of this object's screen rectangle.
    cCharaBase* NearestCharaToCenter(const std::list<cCharaBase*>& list) const;
    int32_t ScreenCenterX() const { return m_rcScreen.left + m_nSprW / 2; }
    int32_t ScreenCenterY() const { return m_rcScreen.top + m_nSprH / 2; }

    // The fields that the walks over every object of a list read each logic
    // sub-step come first, so that they share the first two cache lines of a
    // list node with its links.
    int32_t m_nId = 0;
    int32_t m_nLife = 0;
    uint8_t m_bActive = 0;
    uint8_t m_bOnScreen = 0;
    // Copies of a character's definition fields that those walks test
    // (cCharaBase::MirrorDef keeps them, after every change of m_Def): the
    // solid flag, the activation group (-1: none or outside the table), the
    // rule that frees both axes once the character acts, and whether it has
    // no appearance conditions.
    uint8_t m_bDefSolid = 0;
    int8_t m_cDefActGroup = -1;
    uint8_t m_bDefActFree = 0;
    uint8_t m_bDefAlwaysAppears = 1;
    int32_t m_bFlying = 0;
    int32_t m_nSide = 0;
    int32_t m_nGroup = 0;
    int32_t m_bRight = 0;
    int8_t m_cAppearLatched = 0;
    int8_t m_cBlockMode = 0;
    // Set on the solid characters of a broad phase: each of their moves
    // (every one ends in ClampX or ClampY) counts in s_nWatchedMoves, and
    // so puts the phase out of date.
    uint8_t m_bMoveWatched = 0;
    // A character's activation state (see cChara::UpdateInArea and
    // UpdateActing), here rather than in cChara so that the activation pass
    // and the character steps, which test it for every character each
    // sub-step, read no line beyond the first. The other objects leave it 0.
    uint8_t m_bInArea = 0;
    uint8_t m_bActing = 0;
    uint8_t m_bActLatched = 0;
    uint8_t m_bFreeAxisX = 0;
    uint8_t m_bFreeAxisY = 0;
    cRectD m_rcPos;
    cRect m_rcScreen;
    int32_t m_nOfsX = 0;
    int32_t m_nOfsY = 0;
    int32_t m_nSprW = 0;
    int32_t m_nSprH = 0;
    // The motion of a step, the cells and the size share one line: a shot's
    // step reads no line of the object past it, and a character's step
    // resets its deceleration flags there. The rate of deceleration, read
    // only while a character accelerates, starts the next line.
    double m_dSpeedX = 0;
    double m_dSpeedY = 0;
    double m_dAccelX = 0;
    double m_dAccelY = 0;
    int32_t m_bScrollSync = 0;
    int32_t m_nCellL = 0;
    int32_t m_nCellT = 0;
    int32_t m_nCellR = 0;
    int32_t m_nCellB = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    uint8_t m_bDecelX = 0;
    uint8_t m_bDecelY = 0;
    double m_dDecel = 0;
    int32_t m_nBaseW = 0;
    int32_t m_nBaseH = 0;
    int32_t m_nPlayer = 0;
    int32_t m_nChip = 0;
    int16_t m_sClone = 0;
    cAnimePattern m_anime;
    int32_t m_nBaseOfsX = 0;
    int32_t m_nBaseOfsY = 0;
    int32_t m_nBaseSprW = 0;
    int32_t m_nBaseSprH = 0;
    static inline uint64_t s_nWatchedMoves = 0;
    // Counts every placing of a character's or a shot's hit boxes (their
    // UpdateBoxesX and UpdateBoxesY): while it stands, no box has moved.
    static inline uint64_t s_nBoxMoves = 0;

protected:
    // Only the explicit copies use these; every class below declares its own
    // (protected in the bases, deleted in the leaves).
    cObj(const cObj&) = default;
    cObj& operator=(const cObj&) = default;
};
