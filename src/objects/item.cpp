// Setting items up and placing them.
#include "objects/item.h"

#include "flow/unroll.h"
#include "globals.h"
#include "objects/camera.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kItemFrames[] = {0, 15, 1, 1, 15, 1, kAnimeLoop, 0, 1};

}  // namespace

const int32_t* const ItemAnimPattern[] = {kItemFrames, nullptr};

void cItem::Setup(int32_t id, cItemDef& def, int32_t carried)
{
    if (def.m_nScale == 0) def.m_nScale = 1;
    m_Def = def;
    const int32_t w = Stage.m_anItemBox[0];
    const int32_t h = Stage.m_anItemBox[1];
    // The position rectangle lies centred in the 32 x 32 sprite.
    cObj::Setup(id, 0, 0, 0, m_Def.m_nChip, ItemAnimPattern, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32, 0,
                kMoveFlyThrough, 0);
    m_bScrollSync = 0;
    m_bCarried = carried;
    // A carried item is present from the start and keeps its scale-1 size.
    if (carried) m_bActive = 1;
    else SetScale(m_Def.m_nScale, 1);
    UnrollLoops(m_Def.m_vecCmd);
}

void cItem::PlaceAtBlock(int32_t bx, int32_t by)
{
    m_rcPos.left = (static_cast<double>(bx) + CameraX().m_nCamMargin) * 32 + m_nBaseOfsX + 0.5;
    m_rcPos.top = (static_cast<double>(by) + CameraY().m_nCamMargin) * 32 + m_nBaseOfsY;
    KeepPosOnScale(m_Def.m_nScale, 1);
    ClampX(2);
    ClampY(2);
}

int32_t cItem::AdjustYForScale(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return nNew;
    m_rcPos.top -= (nNew - nOld) * (m_nBaseH + m_nBaseOfsY);
    return ClampY(2);
}
