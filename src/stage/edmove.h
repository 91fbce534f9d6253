// Movement definition of the movement commands and of the warp command.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "base/record.h"
#include "stage/def_context.h"
#include "stage/shared_def.h"

class cEdMove : public cRecord {
public:
    int8_t m_nCoordMode = 0;
    int8_t m_nDir = 0;
    int16_t m_nAngle = 0;
    int16_t m_nAngleStep = 0;
    int8_t m_bAngleMirror = 0;
    int8_t m_bUseX = 0;
    int8_t m_bUseY = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    int16_t m_nTargetDotX = 0;
    int16_t m_nTargetDotY = 0;
    int8_t m_nTargetBase = 0;
    int8_t m_bArrive = 0;
    int8_t m_bLockX = 0;
    int8_t m_bLockY = 0;
    int8_t m_bMirrorX = 0;
    int8_t m_bMirrorY = 0;
    int8_t m_bTurnBack = 0;
    int8_t m_bStopAtTarget = 0;
    int8_t m_bKeepDir = 0;
    int8_t m_nTiming = 0;
    int16_t m_nSpeed = 0;
    int16_t m_nSpeedStep = 0;
    int16_t m_nRange = 0;
    int16_t m_nRangeStep = 0;
    int8_t m_nOpt = 0;
    int16_t m_nHoming = 0;
    int16_t m_nHomingStep = 0;
    int8_t m_bInertia = 0;
    int16_t m_nMaxSpeed = 0;
    double m_dReverse = 0.0;
    int8_t m_bAnimeTime = 0;
    int8_t m_nTargetSlot = 0;

    void Init(int32_t version) override;
    // Writing is the record's own Write.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Read(cRecordFile& f) override { return Read(f, ContextOfOpenFile()); }
    // The values a new definition starts with.
    void SetDefault();
};

// Gives the holder a new definition with the default values.
void ResetEdMove(cSharedDef<cEdMove>& holder);

// Directions of movements and shots.
enum : int {
    kDirFront = 0,
    kDirLeft = 2,
    kDirRight = 3,
    kDirInput = 12,
};

// The input direction channel (0 to 9) as a direction. flag 1 makes "any
// direction" the front, flag 0 makes it the facing side. During the playback
// of a replay, the replay's own file version decides the flag instead (older
// replays were recorded under one rule or the other); pass it as
// replayVersion, and nothing otherwise.
int DirCodeToDir(int code, int flag, int facing, std::optional<int32_t> replayVersion);
