// Shot definition of the shot, sword and summon commands.
#pragma once
#include <cstdint>
#include <memory>

#include "base/record.h"
#include "stage/def_context.h"
#include "stage/shared_def.h"

class cEdShot : public cRecord {
public:
    int8_t m_nCount = 0;
    int8_t m_nPattern = 0;
    int16_t m_nFormParam[3] = {};
    int8_t m_nFormBase = 0;
    int8_t m_nDir = 0;
    int8_t m_bFormAlt = 0;
    int8_t m_nFormSlot = 0;
    int16_t m_nAngle = 0;
    int16_t m_nAngleStep = 0;
    int8_t m_bAngleMirror = 0;
    int16_t m_nSpread = 0;
    int8_t m_nOptB = 0;
    int8_t m_nClones = 0;
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetStepX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nOffsetStepY = 0;
    int8_t m_bFlipOffsetX = 0;
    int8_t m_bFlipOffsetY = 0;
    int16_t m_nGraphic = 0;
    int8_t m_nZ = 0;
    int8_t m_bInvisible = 0;
    int8_t m_bOwnerGroup = 0;
    int8_t m_nGroup = 0;
    int8_t m_nOptE = 0;
    int8_t m_nSize = 0;
    int8_t m_nOptF = 0;
    int8_t m_nMove = 0;  // for a sword: the sword type
    int16_t m_nMoveParam[3] = {};
    int8_t m_nTargetSlot = 0;
    int8_t m_bScrollSync = 0;
    int16_t m_nSpeed = 0;
    int16_t m_nSpeedStep = 0;
    int8_t m_bAccel = 0;
    int16_t m_nAccel = 0;
    int16_t m_nAccelStep = 0;
    int8_t m_bUseRange = 0;
    int16_t m_nRange = 0;
    int16_t m_nRangeStep = 0;
    int8_t m_bStopAtRange = 0;
    int8_t m_bUseLife = 0;
    int16_t m_nLife = 0;
    int16_t m_nLifeStep = 0;
    int8_t m_nBlockHit = 0;
    int8_t m_bPierce = 0;
    int8_t m_bPierceBlock = 0;
    int8_t m_bShotHit = 0;
    int8_t m_nVanish = 0;
    int32_t m_nPower = 0;
    int16_t m_nOptO = 0;
    int8_t m_nImpact = 0;
    int16_t m_nEffect = 0;
    int8_t m_nItemSrc = 0;
    int16_t m_nItemIdx = 0;
    int8_t m_nBlockMode = 0;
    int8_t m_nSummonSrc = 0;
    int16_t m_nSummonIdx = 0;
    int8_t m_nSummonGroup = 0;
    int8_t m_nOptR = 0;
    int8_t m_nOptS = 0;
    int8_t m_nOptT = 0;
    int8_t m_bSummonReverse = 0;
    int8_t m_bAttackTrigger = 0;
    int8_t m_nAttackFlowId = 0;

    void Init(int32_t version) override;
    // Base image, upgrades, then Normalise.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    // Normalise, then the base image.
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // A size of at least 1 and an effect inside the effect list.
    void Normalise(const cDefContext& ctx);
    void SetDefault();
    // The firing offsets of a clone; mirrored for a character facing right
    // (facing 1) when the definition says so.
    int32_t OffsetX(int32_t clone, int32_t facing) const;
    int32_t OffsetY(int32_t clone, int32_t facing) const;

private:
    // Validation needs the database and palettes: only the context forms move this record.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }
};

void ResetEdShot(cSharedDef<cEdShot>& holder);
