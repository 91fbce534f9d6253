// Character effects (CharaEffect.dat) and screen effects (ScrEffect.dat): a
// name, a kind and five parameters whose meaning depends on the kind.
#pragma once
#include <cstdint>
#include <string>

#include "base/record.h"

// Both families store the same members the same way.
class cEffectKindRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nKind = 0;      // 0: no effect
    int32_t m_nParam[5] = {};  // parameters 1 to 5; parameter 1 is the duration in tenths

    void Init(int32_t version) override;
    // Name empty, kind 1, parameters 0.
    void SetDefault();
};

// Kinds of character effects.
enum : int32_t {
    kCharaEffNone = 0, kCharaEffBurst, kCharaEffSplitH, kCharaEffSplitV, kCharaEffWaveH, kCharaEffWaveV,
    kCharaEffBlink, kCharaEffRotateA, kCharaEffRotateB, kCharaEffRotateDepth, kCharaEffCircle, kCharaEffZoom,
    kCharaEffLens, kCharaEffColour, kCharaEffTranslucent, kCharaEffMosaic, kCharaEffBlur,
    kCharaEffKinds
};

// Kinds of screen effects.
enum : int32_t {
    kScrEffNone = 0, kScrEffMove, kScrEffShakeH, kScrEffShakeV, kScrEffSplitH, kScrEffSplitV, kScrEffWaveH,
    kScrEffWaveV, kScrEffBlink, kScrEffRotate, kScrEffCircle, kScrEffZoom, kScrEffLens, kScrEffMosaic,
    kScrEffKinds
};

class cCharaEffectRec : public cEffectKindRec {
public:
    bool Read(cRecordFile& f) override;
};

class cScrEffectRec : public cEffectKindRec {
public:
    bool Read(cRecordFile& f) override;
};

// A parameter that files of version 510 or older lack, with the default of
// the family's parameter table that it takes.
struct cEffectParamDefault {
    int32_t m_nKind;
    int32_t m_nParam;  // 1 to 5
    int16_t m_nDefault;
};

extern const cEffectParamDefault CharaEffectParamDefaults510[3];
extern const cEffectParamDefault ScrEffectParamDefaults510[3];
