/*
 * Holds constant tables for the choices a shot definition offers and looks up the limits of its
 * parameters. The range tables are flat, with three entries per kind. Both public lookups go
 * through RangeOf, which turns kind and parameter index into an entry and answers a bad pair with
 * a blank 0..0 range.
 */
#include "objects/fire_vocab.h"

const cShotParamRange ShotFormationParams[kShotFormations * 3] = {
    {"間隔(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},                       // straight A
    {"間隔(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},                       // straight B
    {"角度", 0, 180, 30}, {"", 0, 0, 0}, {"", 0, 0, 0},                          // spread
    {"間隔(hbl)", 0, 40, 0}, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0},  // lightning
    {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},                                 // explosion
    {"距離(hbl)", 0, 40, 6}, {"", 0, 0, 0}, {"", 0, 0, 0},                       // surround
};
// Blocks of three stand in the order of ShotMoveNames, so a kind moved in one table must move in
// the other. Movement kind 8, the wave, takes entries 24 to 26.
const cShotParamRange ShotMoveParams[kShotMoveKinds * 3] = {
    {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
    {"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
    {"軌道変更(hbl)", 0, 40, 0}, {"対象勢力", 0, 7, 0}, {"", 0, 0, 0},
    {"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
    {"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"", 0, 0, 0},
    {"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0},
    {"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"", 0, 0, 0},
    {"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0},
    {"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0},
    {"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
};

namespace {

// Handed out by reference, so it has to outlive the call.
const cShotParamRange kNoParam = {"", 0, 0, 0};

const cShotParamRange& RangeOf(const cShotParamRange* table, int32_t kinds, int32_t kind, int32_t i)
{
    // The index i needs its own test: formation 0 with i 3 would otherwise read entry 3, the first
    // parameter of formation 1.
    if (kind < 0 || kind >= kinds || i < 0 || i > 2) return kNoParam;
    return table[3 * kind + i];
}

}  // namespace

const cShotParamRange& FormationParamRange(int32_t formation, int32_t i)
{
    return RangeOf(ShotFormationParams, kShotFormations, formation, i);
}

const cShotParamRange& MoveParamRange(int32_t moveKind, int32_t i)
{
    return RangeOf(ShotMoveParams, kShotMoveKinds, moveKind, i);
}

const char* const ShotFormationNames[kShotFormations + 1] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};
const char* const ShotMoveNames[kShotMoveKinds + 1] = {
    "直進",
    "主人公を狙う",
    "近いキャラを狙う",
    "ターゲットを狙う",
    "主人公へ誘導",
    "近いキャラへ誘導（対象死亡時、誘導を無効化）",
    "ターゲットへ誘導",
    "近いキャラへ誘導（対象死亡時、対象を変更）",
    "ウェーブ",
    "落下",
    "",
};
const char* const ShotBaseObjectNames[4] = {"ターゲット", "主人公", "自分", ""};
const char* const BlockSummonNames[4] = {"ブロックを召喚", "ブロックを消す",
                                         "ブロックがなければ召喚、ブロックがあれば消す", ""};
const char* const SummonPaletteNames[3] = {"コモンパレット", "ステージパレット", ""};
const char* const CommonPaletteOnlyNames[2] = {"コモンパレット", ""};
// The position is the value SummonChara tests: 1 takes the firer's group, 2 the definition's
// number.
const char* const SummonGroupNames[4] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};
