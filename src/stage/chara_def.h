// Character definitions: a common- or stage-palette entry, a placement (its
// cell in m_nX, m_nY), and the status block every running character embeds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/cond.h"
#include "stage/def_context.h"
#include "stage/flow.h"

constexpr int kCharaLinkGroups = 37;
// The smallest image: the record's two counts, x, y, the carried item and the
// counts of its three lists.
constexpr size_t kMinCharaImage = kMinRecordImage + 4 + 4 + 4 + 4 + 4;

enum : uint8_t { kOperatorPlayer = 0, kOperatorComputer = 1 };

class cCharaDef : public cRecord {
public:
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nCarryItem = 0;  // item placement carried; -1 none
    int8_t m_nLinkSrc = 0;
    int16_t m_nLinkIdx = 0;
    std::vector<uint8_t> m_vecLinkFlag;
    std::string m_strName;
    std::vector<cCond> m_vecCond;
    int8_t m_nCondMode = 0;
    uint8_t m_bCondOnce = 0;
    int8_t m_nDir = 0;
    int8_t m_nCopies = 0;  // extra copies; negative: none at all
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetStepX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nOffsetStepY = 0;
    uint8_t m_bFlipOffsetX = 0;
    uint8_t m_bFlipOffsetY = 0;
    int16_t m_nChip = 0;
    int8_t m_nSheet = 0;
    int16_t m_nCell = 0;
    int16_t m_nAnimeSet = 0;
    int8_t m_nZ = 0;
    uint8_t m_bTransparent = 0;
    int16_t m_nAppearEffect = 0;
    uint8_t m_nAppearEffectOpt1 = 0;
    uint8_t m_nAppearEffectOpt2 = 0;
    int16_t m_nDeathEffect = 0;
    uint8_t m_nDeathEffectOpt = 0;
    uint8_t m_nMarkShow = 0;
    int16_t m_nMark = 0;
    uint8_t m_nOperator = 0;
    uint8_t m_nPlayerNo = 0;
    uint8_t m_nGroup = 0;
    int8_t m_nCid = 0;
    uint8_t m_nFlight = 0;
    uint8_t m_bFixedDir = 0;
    uint8_t m_nInvincible = 0;
    uint8_t m_nInvincibleOpt = 0;
    uint8_t m_bBlockChara = 0;
    int8_t m_nGiant = 0;
    uint8_t m_bScrollSync = 0;
    uint8_t m_nSightShape = 0;
    int8_t m_nSight = 0;
    int32_t m_nMhp = 0;
    int32_t m_nMsp = 0;
    int16_t m_nStop = 0;
    int8_t m_nBoxKind = 0;
    int32_t m_nPower = 0;
    int8_t m_nImp = 0;
    int16_t m_nBodyHitEffect = 0;
    int32_t m_nDef = 0;
    int8_t m_nImpd = 0;
    int32_t m_nGetsc = 0;
    uint8_t m_nReserved = 0;
    uint8_t m_bActGroup = 0;
    int16_t m_nActGroup = 0;
    uint8_t m_nActRange = 0;
    uint8_t m_nActRule = 0;
    std::vector<cFlow> m_vecFlow;
    // A running character's unrolled flows while it shares them with the
    // others of its kind (m_vecFlow is then empty): see flow/flow_share.h.
    std::shared_ptr<const std::vector<cFlow>> m_spSharedFlows;

    cCharaDef();
    void Init(int32_t version) override;
    void SetDefault();

    // The body, the test-flow removal, the upgrades, the link and Validate.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // Links and validation need the context: the generic record path is refused.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }

    // Repairs the link and the database references, and drops empty flows.
    void Validate(const cDefContext& ctx);
    // The palette references inside the flows.
    void ValidateFlows(const cDefContext& ctx);
    void ApplyPaletteLink(const cDefContext& ctx);

    // Dot offset of copy n of a placement facing dir.
    double CalcOffsetX(int32_t n, int32_t dir) const;
    double CalcOffsetY(int32_t n, int32_t dir) const;

    bool IsHero() const { return m_nChip != 0 && m_nOperator == kOperatorPlayer; }
    // The flows a running character's instances point into.
    const std::vector<cFlow>& Flows() const { return m_spSharedFlows ? *m_spSharedFlows : m_vecFlow; }

private:
    void Upgrade(int32_t version);
};

// The entry the list readers start each element from.
const cCharaDef& DefaultChara();

bool ReadCharaDefVector(std::vector<cCharaDef>& list, cRecordFile& f, const cDefContext& ctx,
                        uint32_t* pDeclared = nullptr);

// Makes a link-flag list exactly 37 long, then inserts a set flag at pos (the
// last flag is lost): a property group added to the table of its time.
void InsertLinkGroup(std::vector<uint8_t>& flags, size_t pos);
