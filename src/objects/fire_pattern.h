// Firings: a shot definition lays out a formation of elements around the
// firing character, repeated for its clones; the same formations place
// summoned characters, items and block changes.
#pragma once
#include <cstdint>

class cCharaBase;
class cCmdRun;
class cEdShot;
class cSceneGame;

// The whole firing of a shot command: every clone of the formation, each
// element registered as a shot in the scene's shot list. The number of
// elements emitted.
int32_t FireShotPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def);
// One pass of the formation for a summon command; the elements place
// characters, items or block changes. The number of elements emitted.
int32_t FireCharaPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def);
int32_t FireItemPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def);
int32_t FireBlockPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def);
