// Until the flow runtime starts flows, a raised trigger is only noted, in
// the order the rules raise them.
#pragma once
#include <cstdint>
#include <vector>

class cCharaBase;

struct cFlowTriggerNote {
    const cCharaBase* pChara = nullptr;
    int32_t nTrigger = 0;
    const cCharaBase* pPartner = nullptr;
    int32_t nGroup = 0;
};

std::vector<cFlowTriggerNote>& FlowTriggerNotes();
