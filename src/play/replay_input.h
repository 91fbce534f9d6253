// The hero's input of one stage run, run-length coded per channel, with the
// run's seed: with the stage and the progress record as they were at the start
// it reproduces the run. ReplayRec is the running play, ReplayRecPrev the one
// before it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"

class cStage;
class cSaveData;

// The replay format version; files of later versions are refused.
constexpr int32_t kReplayVersion = 786;
// The first version whose replays end in the progress record.
constexpr int32_t kReplayProgressVersion = 173;
// The first version whose stage trailer word must be the trailer value.
constexpr int32_t kReplayTrailerVersion = 174;

class cReplayInput : public cRecord {
public:
    std::vector<int16_t> m_vValue0;  // direction words
    std::vector<int16_t> m_vValue1;  // button words
    std::vector<int32_t> m_vRun0;
    std::vector<int32_t> m_vRun1;
    int32_t m_nSeed = 0;
    // Playback position, not stored.
    int32_t m_nCursor0 = 0;
    int32_t m_nCursor1 = 0;
    int32_t m_nRunCt0 = 0;
    int32_t m_nRunCt1 = 0;
    // The version of the file this came from, kReplayVersion for a recording.
    // Kept here because any later record read overwrites nFileVersion.
    int32_t m_nFileVersion = kReplayVersion;

    cReplayInput() { Init(kReplayVersion); }
    void Init(int32_t version) override;
    // The input part of a replay file: the record block, then the four vectors.
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    // Replays are passed between players.
    eRecordSource FileSource() const override { return eRecordSource::Outside; }

    void Record(int16_t dir, int16_t buttons);
    // 0 with the next frame's words in out, 1 when the recording is exhausted.
    int32_t Play(int16_t out[2]);
    void Clear();
    // The input and the seed; the playback position stays.
    void CopyFrom(const cReplayInput& other);
    bool Empty() const { return m_vValue0.empty(); }

    // 1 when written (the old file stays whole otherwise), else 0.
    int32_t SaveFile(const std::string& path, cStage& stage, cStage& start, cSaveData& progress);
    // 1 with stage, start, progress and this record replaced; 0 when the file
    // is missing, newer or damaged, and then nothing has changed.
    int32_t LoadFile(const std::string& path, cStage& stage, cStage& start, cSaveData& progress);
};

extern cReplayInput& ReplayRec;
extern cReplayInput& ReplayRecPrev;
