// Target slots with their back-references kept in step.
#pragma once
#include <cstdint>

class cCharaBase;

// With replace, or when obj is given, the slot's old object loses its
// back-reference and the slot is cleared; then obj (when given) goes in and
// gains one.
void SetTargetLink(cCharaBase& chara, int32_t slot, cCharaBase* obj, int32_t replace);
