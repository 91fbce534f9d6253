// A flow: the commands a character runs when the flow's trigger fires and
// its start conditions and key pattern hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/cond.h"
#include "stage/def_context.h"
#include "stage/flow_cmd.h"

// A character keeps tables of 27 entries indexed by flow ID and key group.
constexpr int kFlowIdCount = 27;

// Trigger kinds the definition code itself looks at.
enum : int8_t {
    kTriggerAlways = 0,
};

class cFlow : public cRecord {
public:
    std::string m_strName;
    int8_t m_nFlowId = 0;
    int8_t m_nKeyGroup = 0;
    int8_t m_bTestOnly = 0;
    std::vector<cCond> m_vecCond;
    int8_t m_nCondMode = 0;
    int8_t m_bCondOnce = 0;
    int8_t m_nTrigger = 0;
    int8_t m_bPartnerTarget = 0;
    int8_t m_nPartnerSlot = 0;
    int8_t m_nKeyGap = 0;
    int8_t m_bKeyRepeat = 0;
    std::vector<cKeyCond> m_vecKeyCond;
    std::vector<cFlowCmd> m_vecCmd;

    cFlow() = default;
    cFlow(const cFlow&) = default;
    cFlow(cFlow&&) = default;
    // Safe also when the source lies inside this flow's own commands.
    cFlow& operator=(const cFlow& o);
    cFlow& operator=(cFlow&&) = default;
    ~cFlow() override = default;

    void Init(int32_t version) override;
    // nDepth counts the flows this one sits in (see kMaxDefNesting).
    bool Read(cRecordFile& f, const cDefContext& ctx, int nDepth = 0);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    void Validate(const cDefContext& ctx);
    void ValidateRefs(const cDefContext& ctx);
    // The flow the list readers start each element from.
    void SetDefault();

private:
    void RenumberTrigger(int32_t version);
    // Validation needs the database and palettes: only the context forms move this record.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }
};

bool ReadFlowVector(std::vector<cFlow>& list, cRecordFile& f, const cDefContext& ctx, int nDepth = 0);
void WriteFlowVector(std::vector<cFlow>& list, cRecordFile& f, const cDefContext& ctx);
// Removes the flows marked test-only. Callers skip it when ctx.KeepFlaggedFlows().
void RemoveFlaggedFlows(std::vector<cFlow>& list);
