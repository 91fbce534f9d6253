// Status, state and distance conditions are filled in with the status
// operations; until then none of them holds.
#include "objects/chara_base.h"
#include "objects/status_cond.h"

int32_t TestStatusCond(const cCond&, cCharaBase&) { return 0; }
int32_t cCharaBase::TestStatusCond2(const cCond&) { return 0; }
int32_t cCharaBase::TestStatusCond3(const cCond&) { return 0; }
int32_t cCharaBase::TestDistanceCond(const cCond&, cObj*) { return 0; }
