/*
 * Sets up the state shared by game objects and rescales it later. Setup records each size and
 * offset twice, as the base at scale 1 and as the current value. SetScale derives the current
 * values from the base, then has the position corrected and the boxes scaled through steps a
 * derived class can override.
 */
#include "objects/obj.h"

#include <cstddef>

#include "base/node_pool.h"

// The first line holds the walks' flags and the motion line what it says, in
// a list node after the two links.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(NodeLineOf(offsetof(cObj, m_bFreeAxisY)) == 0 && NodeLineOf(offsetof(cObj, m_dSpeedX)) == 2 &&
              NodeLineOf(offsetof(cObj, m_bDecelY)) == 2 && sizeof(cObj) == 256);
#pragma GCC diagnostic pop

void cObj::Assign(const cObj& src)
{
    // The qualified call copies the cObj part only; fields of a derived class stay as they are.
    if (this != &src) cObj::operator=(src);
}

void cObj::Setup(int32_t id, int32_t side, int32_t player, int32_t group, int32_t chip,
                 const int32_t* const* patterns, int32_t startPattern, int32_t ofsX, int32_t ofsY, int32_t w,
                 int32_t h, int32_t sprW, int32_t sprH, int32_t right, int32_t moveMode, int16_t clone)
{
    m_nId = id;
    m_nSide = side;
    m_nPlayer = player;
    m_nGroup = group;
    m_nChip = chip;
    m_nLife = kEndlessLife;
    // Null patterns leave the animation as it was.
    if (patterns) {
        m_anime.Build(patterns);
        m_anime.Start(startPattern, 1);
    }
    m_nOfsX = m_nBaseOfsX = ofsX;
    m_nOfsY = m_nBaseOfsY = ofsY;
    m_nW = m_nBaseW = w;
    m_nH = m_nBaseH = h;
    m_nSprW = m_nBaseSprW = sprW;
    m_nSprH = m_nBaseSprH = sprH;
    m_dSpeedX = m_dSpeedY = 0;
    m_dAccelX = m_dAccelY = 0;
    m_bActive = 0;
    m_bOnScreen = 0;
    m_cAppearLatched = 0;
    m_bRight = right;
    m_sClone = clone;
    SetMoveMode(moveMode);
}

// An unknown mode changes neither flag, so the earlier movement stays in force.
void cObj::SetMoveMode(int32_t mode)
{
    switch (mode) {
    case kMoveWalk: m_bFlying = 0, m_cBlockMode = kBlockObstacle; break;
    case kMoveFlyThrough: m_bFlying = 1, m_cBlockMode = kBlockNone; break;
    case kMoveFlyBlocked: m_bFlying = 1, m_cBlockMode = kBlockObstacle; break;
    case kMoveFlyFragile: m_bFlying = 1, m_cBlockMode = kBlockFatal; break;
    default: break;
    }
}

void cObj::SetScale(int32_t nNew, int32_t nOld)
{
    // nOld must be the scale the current sizes have, since equal scales skip the resizing too.
    if (nNew == nOld) return;
    m_nW = m_nBaseW * nNew;
    m_nH = m_nBaseH * nNew;
    m_nOfsX = m_nBaseOfsX * nNew;
    m_nOfsY = m_nBaseOfsY * nNew;
    m_nSprW = m_nBaseSprW * nNew;
    m_nSprH = m_nBaseSprH * nNew;
    // The position step runs with the new sizes already stored.
    KeepPosOnScale(nNew, nOld);
    ScaleBoxes(nNew);
}

void cObj::KeepPosOnScale(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return;
    MoveKeepCentreX(nNew, nOld);
    AdjustYForScale(nNew, nOld);
}

void cObj::MoveKeepCentreX(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return;
    // Half the growth goes to the left: base width 32 from scale 1 to 2 moves left from 100 to 84,
    // and the centre stays at 116. The clamp after it may still shift the object.
    m_rcPos.left -= (nNew - nOld) * (m_nBaseW / 2);
    ClampX(2);
}

