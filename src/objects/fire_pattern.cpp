#include "objects/fire_pattern.h"

int32_t FireShotPattern(cSceneGame&, cCharaBase&, const cCmdRun&, const cEdShot&) { return 0; }
int32_t FireCharaPattern(cSceneGame&, cCharaBase&, const cCmdRun&, const cEdShot&) { return 0; }
int32_t FireItemPattern(cSceneGame&, cCharaBase&, const cCmdRun&, const cEdShot&) { return 0; }
int32_t FireBlockPattern(cSceneGame&, cCharaBase&, const cCmdRun&, const cEdShot&) { return 0; }
