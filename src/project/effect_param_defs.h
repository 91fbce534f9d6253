// The parameter definitions of the screen effects: a label, the range an
// author may enter and the default, five per kind (kind 0 has none). The
// ranges bound the arrange bindings and the defaults fill the parameters
// older files lack; the labels are the editor's words, kept in UTF-8 here
// because the runtime never shows them.
#pragma once
#include <cstdint>

#include "project/chara_effect_records.h"

struct cEffectParamDef {
    const char* m_szLabel = nullptr;  // null: the kind has no such parameter
    int16_t m_nMin = 0;
    int16_t m_nMax = 0;
    int16_t m_nDefault = 0;
};

inline constexpr int32_t kEffectParams = 5;

namespace effect_param_detail {
inline constexpr cEffectParamDef kTime{"実行時間(1/10s)", 1, 9999, 10};
}  // namespace effect_param_detail

inline constexpr cEffectParamDef ScrEffectParamDefs[kScrEffKinds][kEffectParams] = {
    {},
    {effect_param_detail::kTime, {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0},
     {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},
    {effect_param_detail::kTime, {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}},
    {effect_param_detail::kTime, {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}},
    {effect_param_detail::kTime, {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}},
    {effect_param_detail::kTime, {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}},
    {effect_param_detail::kTime, {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},
    {effect_param_detail::kTime, {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},
    {effect_param_detail::kTime, {"点滅間隔(1/60s)", 1, 9999, 10}},
    {effect_param_detail::kTime, {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}},
    {effect_param_detail::kTime, {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0},
     {"円の粗さ(dot)", 1, 48, 8}},
    {effect_param_detail::kTime, {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}},
    {effect_param_detail::kTime, {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},
    {effect_param_detail::kTime, {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}},
};

// The default of parameter n (1 to 5) of a screen-effect kind.
constexpr int16_t ScrEffectParamDefault(int32_t kind, int32_t n) { return ScrEffectParamDefs[kind][n - 1].m_nDefault; }
