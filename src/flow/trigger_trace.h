// An observer of every flow trigger raised on a character, in the order they
// are raised: what the hit and contact passes tell each object, which the
// flows it starts do not show.
#pragma once
#include <cstdint>

class cCharaBase;

using TriggerTraceFn = void (*)(const cCharaBase& chara, int32_t trigger, const cCharaBase* partner, int32_t group);
// Null (the default) observes nothing.
extern TriggerTraceFn lpTriggerTrace;
