// What the presentation commands share with their callers and tests: the
// placement rule of effects and pictures, and the message body with the
// continuation flag its caller keeps.
#pragma once
#include <cstdint>


class cCharaBase;
class cFlowCmd;

// Position modes of effects and pictures.
enum : int32_t {
    kEffectPosCentre = 0,
    kEffectPosChara = 1,
    kEffectPosHero = 2,
    kEffectPosScreenBlock = 3,
    kEffectPosStageBlock = 4,
};

struct cDecoPos {
    int32_t nX = 0;
    int32_t nY = 0;
};

// Top left in map dots of a w x h decoration placed by mode; an unknown mode
// (or mode 2 without a hero) is the screen centre.
cDecoPos EffectPosition(int32_t w, int32_t h, const cCharaBase& chara, int32_t mode, int32_t blockX, int32_t blockY,
                        int32_t ofsX, int32_t ofsY);

// The message command; bContinue: it follows a message of the same flow or
// item list (no opening, no start sound, no key guard).
int32_t CmdMessageBody(cCharaBase& chara, const cFlowCmd& cmd, int32_t bContinue);
