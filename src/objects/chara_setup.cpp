// Setting a character up from its definition, its boxes and its activation.
#include "base/truncate.h"
#include "flow/flow_share.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/camera.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kCell = 32;

// Offsets of a w x h sprite in its cell; arithmetic halvings, so an odd
// excess of one dot gives -1.
void SpriteOffsets(int32_t w, int32_t h, int32_t bottom, int32_t& ofsX, int32_t& ofsY)
{
    ofsX = (kCell - w) >> 1;
    ofsY = bottom ? kCell - h : (kCell - h) >> 1;
}

}  // namespace

void SetupChara(cChara& c, int32_t id, cCharaDef& def, const cItem* held, double x, double y, int16_t clone)
{
    if (def.m_nGiant == 0) def.m_nGiant = 1;
    c.ResetForStage(&def, x, y, clone);
    const cCharaDef& d = c.m_Def;
    const int32_t* g = Stage.m_anCharaGeom;
    const int32_t* align = Stage.m_abCharaAlign;
    const bool walking = d.m_nFlight == kMoveWalk;

    int32_t ofsX = 0, ofsY = 0, w = kCell, h = kCell;
    if (!d.m_bBlockChara) {
        w = walking ? g[0] : g[2];
        h = walking ? g[1] : g[3];
        SpriteOffsets(w, h, walking ? align[0] : align[1], ofsX, ofsY);
    }
    c.Setup(id, d.m_nOperator, d.m_nPlayerNo, d.m_nGroup, d.m_nChip, nullptr, 0, ofsX, ofsY, w, h, kCell, kCell,
            d.m_nDir, d.m_nFlight, clone);

    if (d.m_bBlockChara) {
        // Others stand on a block character: no body, its whole cell hits.
        c.m_boxBody.SetBase(0, 0, 0, 0);
        c.m_boxAttack.SetBase(0, 0, kCell, kCell);
    } else {
        switch (d.m_nBoxKind) {
        case 0:
            if (walking) c.SetBoxOffsets(align[2], g[4], g[5]);
            else c.SetBoxOffsets(align[3], g[6], g[7]);
            break;
        case 1: c.SetBoxOffsets(0, g[8], g[9]); break;
        case 2: c.SetBoxOffsets(0, Stage.m_anCharaExtraBox[0], Stage.m_anCharaExtraBox[1]); break;
        case 3: c.SetBoxOffsets(0, w, h); break;
        default: break;
        }
        c.m_boxAttack.SetBase(16 - g[8] / 2 - ofsX, 16 - g[9] / 2 - ofsY, g[8], g[9]);
    }
    c.SetScale(d.m_nGiant, 1);

    c.m_bActing = 0;
    c.m_nBalloonFrames = 0;
    if (held) {
        c.m_Held.CopyFrom(*held);
    } else {
        c.m_Held.CopyFrom(cItem());
        c.m_Held.m_Def.m_nChip = 0;
        c.m_Held.m_nChip = 0;
        c.m_Held.m_bActive = 0;
    }
    // Axes 1: only x is tested; 2: only y; 3: neither.
    c.m_bFreeAxisX = d.m_nActRange == 2 || d.m_nActRange == 3;
    c.m_bFreeAxisY = d.m_nActRange == 1 || d.m_nActRange == 3;
    c.m_bActLatched = 0;
    c.StartAnimeList(walking ? 1 : 0, false);
    InstallSharedFlows(c, c.m_Def.Flows());
}

void cChara::ScaleBoxes(int32_t scale)
{
    if (m_Def.m_bBlockChara) {
        for (cHitBox* b : {&m_boxBody, &m_boxAttack}) {
            b->nOfsX = b->nOfsY = 0;
            b->nW = m_nW;
            b->nH = m_nH;
        }
        return;
    }
    m_boxBody.ScaleBase(scale);
    m_boxAttack.ScaleBase(scale);
}

namespace {

// Written out for each box: a loop over a list of the two costs more than the
// two stores it makes.
inline void PlaceBoxX(cHitBox& b, int32_t x0)
{
    b.left = x0 + b.nOfsX;
    b.right = b.left + b.nW - 1;
}

inline void PlaceBoxY(cHitBox& b, int32_t y0)
{
    b.top = y0 + b.nOfsY;
    b.bottom = b.top + b.nH - 1;
}

}  // namespace

void cChara::UpdateBoxesX()
{
    ++s_nBoxMoves;
    const int32_t x0 = TruncToInt32(m_rcPos.left);
    PlaceBoxX(m_boxBody, x0);
    PlaceBoxX(m_boxAttack, x0);
}

void cChara::UpdateBoxesY()
{
    ++s_nBoxMoves;
    const int32_t y0 = TruncToInt32(m_rcPos.top);
    PlaceBoxY(m_boxBody, y0);
    PlaceBoxY(m_boxAttack, y0);
}

namespace {

// A group number outside the table counts as no group: the table is written
// every sub-step.
bool InActGroup(const cCharaDef& d) { return d.m_bActGroup && d.m_nActGroup >= 0 && d.m_nActGroup < kActGroups; }

}  // namespace

void cCharaBase::MirrorDef()
{
    m_bDefSolid = m_Def.m_bBlockChara != 0;
    m_cDefActGroup = InActGroup(m_Def) ? static_cast<int8_t>(m_Def.m_nActGroup) : int8_t{-1};
    m_bDefActFree = m_Def.m_nActRule == 1;
    m_bDefAlwaysAppears = m_Def.m_vecCond.empty();
    m_bDefFixedDir = m_Def.m_bFixedDir;
    m_cDefGiant = m_Def.m_nGiant;
}

bool cChara::UpdateInArea(cVecChk<int8_t>& groups, const cCameraAxes& cam)
{
    if (!InViewAreaAt(m_bFreeAxisX, m_bFreeAxisY, cam.pX->m_dCamPos, cam.pY->m_dCamPos)) {
        m_bInArea = 0;
        return false;
    }
    m_bInArea = 1;
    if (m_cDefActGroup >= 0 && groups.InRange(m_cDefActGroup)) groups.At(m_cDefActGroup) = 1;
    return true;
}

bool cChara::UpdateActing(cVecChk<int8_t>& groups, const cCameraAxes& cam)
{
    // The airborne test reads a line of the character that the others do
    // not: it comes last (every test here only reads).
    const bool byGroup = m_cDefActGroup >= 0 && groups.InRange(m_cDefActGroup) && groups.At(m_cDefActGroup);
    if (!m_bInArea && !byGroup && (m_bFlying || !(m_bJumping || (m_bActLatched && m_bInAir)))) return false;
    m_bActLatched = 1;
    if (m_bDefActFree) m_bFreeAxisX = m_bFreeAxisY = 1;
    // Characters keep the object rule of the screen rectangle.
    UpdateScreenRectAt(cam);
    return true;
}

bool RectsOverlap(const cObj& o, double left, double top, double right, double bottom)
{
    return o.m_rcPos.left <= right && o.m_rcPos.right >= left && o.m_rcPos.top <= bottom && o.m_rcPos.bottom >= top;
}
