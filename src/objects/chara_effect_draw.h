// The draw handlers of the chara effects, one per kind. With draw 1 a handler
// draws the chip through its effect; with draw 0 dst and sprite are absent.
// Unless frozen it then advances the effect and returns 1 when it ended.
#pragma once
#include <cstdint>

#include "project/chara_effect_records.h"

class cCharaBase;
class cSpriteInfo;
struct DDSURFACEDATA;

using CharaEffectDraw = int32_t (*)(cCharaBase& chara, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen,
                                    int32_t draw);

extern const CharaEffectDraw CharaEffectDrawTable[kCharaEffKinds];

// Never advances anything; always 0.
int32_t DrawCharaPlain(cCharaBase& chara, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw);
