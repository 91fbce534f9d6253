/*
 * Defines the stored layout of shot definitions, fills in what older files lack, and computes the
 * firing offset of each clone. ResetEdShot supplies the defaults, then Read lays the file's image
 * over them, applies the upgrades and ends in Normalise. Write goes through Normalise first, so
 * size and effect are repaired on both paths. Item and summon references are not checked here;
 * cFlowCmd::ValidateRefs does that.
 */
#include "stage/edshot.h"

// The order of registration is the file layout: moving a line or changing a version gate shifts
// every later member when existing files are read.
void cEdShot::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nCount);
    Field(m_nPattern);
    Field(m_nFormParam);
    if (VersionAtLeast(version, 671)) Field(m_nFormBase);
    Field(m_nDir);
    Field(m_bFormAlt);
    if (VersionAtLeast(version, 767)) Field(m_nFormSlot);
    Field(m_nAngle);
    Field(m_nAngleStep);
    if (VersionAtLeast(version, 158)) Field(m_bAngleMirror);
    Field(m_nSpread);
    Field(m_nOptB);
    Field(m_nClones);
    Field(m_nOffsetX);
    Field(m_nOffsetStepX);
    Field(m_nOffsetY);
    Field(m_nOffsetStepY);
    Field(m_bFlipOffsetX);
    Field(m_bFlipOffsetY);
    Field(m_nGraphic);
    Field(m_nZ);
    Field(m_bInvisible);
    Field(m_bOwnerGroup);
    Field(m_nGroup);
    Field(m_nOptE);
    Field(m_nSize);
    Field(m_nOptF);
    Field(m_nMove);
    Field(m_nMoveParam);
    if (VersionAtLeast(version, 767)) Field(m_nTargetSlot);
    if (VersionAtLeast(version, 211)) Field(m_bScrollSync);
    Field(m_nSpeed);
    Field(m_nSpeedStep);
    if (VersionAtLeast(version, 213)) {
        Field(m_bAccel);
        Field(m_nAccel);
        Field(m_nAccelStep);
    }
    // The stored order differs from the member order here and at the summons.
    Field(m_nRange);
    Field(m_bUseRange);
    Field(m_nRangeStep);
    Field(m_bStopAtRange);
    Field(m_bUseLife);
    Field(m_nLife);
    Field(m_nLifeStep);
    Field(m_nBlockHit);
    Field(m_bPierce);
    if (VersionAtLeast(version, 636)) Field(m_bPierceBlock);
    Field(m_bShotHit);
    Field(m_nVanish);
    Field(m_nPower);
    Field(m_nOptO);
    Field(m_nImpact);
    Field(m_nEffect);
    Field(m_nItemSrc);
    Field(m_nItemIdx);
    Field(m_nBlockMode);
    Field(m_nOptR);
    if (VersionAtLeast(version, 197)) Field(m_nOptS);
    Field(m_nSummonSrc);
    Field(m_nSummonIdx);
    Field(m_nSummonGroup);
    Field(m_nOptT);
    Field(m_bSummonReverse);
    if (VersionAtLeast(version, 762)) {
        Field(m_bAttackTrigger);
        Field(m_nAttackFlowId);
    }
}

void cEdShot::SetDefault()
{
    *this = cEdShot();
    m_bAngleMirror = 1;
    m_bFlipOffsetX = 1;
    m_bOwnerGroup = 1;
    m_nSize = 1;
}

bool cEdShot::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    int32_t v = ctx.nFileVersion;
    if (VersionBelow(v, 786)) {
        if (VersionBelow(v, 158)) m_bAngleMirror = 0;
        // Files below 197 store only m_nOptR, so m_nOptS takes its value. Below 636 m_bPierceBlock
        // follows m_bPierce in the same way.
        if (VersionBelow(v, 197)) m_nOptS = m_nOptR;
        // Before 212 the homing movements always followed the scroll and the
        // others never did, whatever a 211 file stored.
        if (VersionBelow(v, 212)) m_bScrollSync = (m_nMove >= 4 && m_nMove <= 7) ? 1 : 0;
        if (VersionBelow(v, 213)) {
            m_bAccel = 0;
            m_nAccel = 0;
            m_nAccelStep = 0;
        }
        if (VersionBelow(v, 636)) m_bPierceBlock = m_bPierce;
        if (VersionBelow(v, 671)) m_nFormBase = 0;
    }
    // Also reached after a failed read, so even a partly read definition ends with a size of at
    // least 1.
    Normalise(ctx);
    return ok;
}

bool cEdShot::Write(cRecordFile& f, const cDefContext& ctx)
{
    Normalise(ctx);
    return cRecord::Write(f);
}

void cEdShot::Normalise(const cDefContext& ctx)
{
    if (m_nSize <= 0) m_nSize = 1;
    // The check is unsigned, so -1 fails it just as an index equal to the list length does. With
    // an empty effect list the result is 0.
    if (!IndexInList(m_nEffect, ctx.nEffects)) m_nEffect = 0;
}

int32_t cEdShot::OffsetX(int32_t clone, int32_t facing) const
{
    // Clone 0 gets the plain offset. With offset 10 and step 8, clone 2 gets 2 * 8 + 10 = 26, or
    // -26 when mirrored, because the sign applies to the whole sum.
    const int32_t v = clone * m_nOffsetStepX + m_nOffsetX;
    return facing == 1 && m_bFlipOffsetX ? -v : v;
}

int32_t cEdShot::OffsetY(int32_t clone, int32_t facing) const
{
    // Has its own mirror switch, which SetDefault leaves at 0 while the one for X starts at 1.
    const int32_t v = clone * m_nOffsetStepY + m_nOffsetY;
    return facing == 1 && m_bFlipOffsetY ? -v : v;
}

void ResetEdShot(cSharedDef<cEdShot>& holder)
{
    holder.Reset();
    holder->SetDefault();
}
