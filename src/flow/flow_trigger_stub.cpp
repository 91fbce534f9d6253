#include "flow/flow_trigger_stub.h"

#include "objects/chara_base.h"

std::vector<cFlowTriggerNote>& FlowTriggerNotes()
{
    static std::vector<cFlowTriggerNote> notes;
    return notes;
}

void cCharaBase::TriggerFlows(int32_t trigger, cCharaBase* partner, int32_t group)
{
    // A stage runs for hours; the notes are only read right after a rule.
    constexpr size_t kKeptNotes = 1024;
    std::vector<cFlowTriggerNote>& notes = FlowTriggerNotes();
    if (notes.size() >= kKeptNotes) notes.clear();
    notes.push_back({this, trigger, partner, group});
}
