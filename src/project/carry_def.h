// The character definition that a carry record embeds, and how a save file
// reads and writes it. Until the stage definitions provide cCharaDef, a
// stand-in with its members and its file image (without conditions and flows)
// takes its place; on the swap only the alias and the two functions change
// (the real definition reads and validates against the project's context).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/checked.h"
#include "base/record.h"

class cCarryDefStandIn : public cRecord {
public:
    cCarryDefStandIn();
    cCarryDefStandIn(const cCarryDefStandIn&) = default;
    cCarryDefStandIn& operator=(const cCarryDefStandIn&) = default;
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    void SetDefault();

    int16_t m_nX = 0, m_nY = 0;
    int32_t m_nCarryItem = 0;
    int8_t m_nLinkSrc = 0;
    int16_t m_nLinkIdx = 0;
    cVecChk<uint8_t> m_vecLinkFlag;
    std::string m_strName;
    int8_t m_nCondMode = 0;
    uint8_t m_bCondOnce = 0;
    int8_t m_nDir = 0, m_nCopies = 0;
    int16_t m_nOffsetX = 0, m_nOffsetStepX = 0, m_nOffsetY = 0, m_nOffsetStepY = 0;
    uint8_t m_bFlipOffsetX = 0, m_bFlipOffsetY = 0;
    int16_t m_nChip = 0;
    int8_t m_nSheet = 0;
    int16_t m_nCell = 0, m_nAnimeSet = 0;
    uint8_t m_nZ = 0, m_bTransparent = 0;
    int16_t m_nAppearEffect = 0;
    uint8_t m_nAppearEffectOpt1 = 0, m_nAppearEffectOpt2 = 0;
    int16_t m_nDeathEffect = 0;
    uint8_t m_nDeathEffectOpt = 0, m_nMarkShow = 0;
    int16_t m_nMark = 0;
    uint8_t m_nOperator = 0, m_nPlayerNo = 0, m_nGroup = 0, m_nCid = 0, m_nFlight = 0, m_bFixedDir = 0;
    uint8_t m_nInvincible = 0, m_nInvincibleOpt = 0, m_bBlockChara = 0;
    int8_t m_nGiant = 0;
    uint8_t m_bScrollSync = 0, m_nSightShape = 0, m_nSight = 0;
    int32_t m_nMhp = 0, m_nMsp = 0;
    int16_t m_nStop = 0;
    int8_t m_nBoxKind = 0;
    int32_t m_nPower = 0;
    int8_t m_nImp = 0;
    int16_t m_nBodyHitEffect = 0;
    int32_t m_nDef = 0;
    uint8_t m_nImpd = 0;
    int32_t m_nGetsc = 0;
    uint8_t m_nReserved = 0, m_bActGroup = 0;
    int16_t m_nActGroup = 0;
    uint8_t m_nActRange = 0, m_nActRule = 0;
    // Flows are copied whole (carry property 21); the stand-in stores none.
    std::vector<int32_t> m_vecFlow;
};

using cCarryDef = cCarryDefStandIn;

// The definition's image in a save file (the file's version is nFileVersion).
bool ReadCarryDef(cCarryDef& def, cRecordFile& f);
void WriteCarryDef(cCarryDef& def, cRecordFile& f);
