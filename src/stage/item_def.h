// Item definitions: a common- or stage-palette entry, a placement, and the
// definition every running item holds. Taking an item runs its commands on
// the taker.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/cond.h"
#include "stage/def_context.h"
#include "stage/flow_cmd.h"

constexpr int kItemLinkGroups = 13;
// The smallest image: the record's two counts, x, y and the counts of its three lists.
constexpr size_t kMinItemImage = kMinRecordImage + 4 + 4 + 4 + 4;

enum : uint8_t { kTakeOnce = 0, kTakeAlways = 1, kTakeNever = 2 };

class cItemDef : public cRecord {
public:
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int8_t m_nLinkSrc = 0;
    int16_t m_nLinkIdx = 0;
    std::vector<uint8_t> m_vecLinkFlag;
    std::string m_strName;
    std::vector<cCond> m_vecCond;
    int8_t m_nCondMode = 0;
    uint8_t m_bCondOnce = 0;
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nChip = 0;
    int8_t m_nSheet = 0;
    int16_t m_nCell = 0;
    uint8_t m_nLayer = 0;  // the object layer the item is drawn in (0..7)
    uint8_t m_bInvisible = 0;
    uint8_t m_nMarkShow = 0;
    int16_t m_nMark = 0;
    uint8_t m_nTakeKind = 0;
    uint8_t m_bTakeMessage = 0;
    int8_t m_nScale = 0;  // at least 1; 1 is 32 x 32 dots
    int16_t m_nTakeSound = 0;
    std::vector<cFlowCmd> m_vecCmd;

    cItemDef();
    void Init(int32_t version) override;
    void SetDefault();

    // The body, the old-file chip fix, the link and Normalise.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // Links and validation need the context: the generic record path is refused.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }

    // Repairs the link, the scale, the take sound and each command.
    void Normalise(const cDefContext& ctx);
    // The palette references inside the commands.
    void ValidateCmds(const cDefContext& ctx);
    void ApplyPaletteLink(const cDefContext& ctx);
};

// The entry the list readers start each element from.
const cItemDef& DefaultItem();

bool ReadItemDefVector(std::vector<cItemDef>& list, cRecordFile& f, const cDefContext& ctx,
                       uint32_t* pDeclared = nullptr);

// The palette item a given-item reference names (source 1 common, 2 stage;
// index 0 is an ordinary entry here), or null.
const cItemDef* FindItemDef(const cDefContext& ctx, int8_t source, int16_t index);
