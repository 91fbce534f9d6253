// A replay file. Whatever the bytes, the load either refuses the file and
// leaves the stage, the progress and the record as they were, or gives a
// record whose channels play without end-less runs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "play/replay_input.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "scratch_file.h"
#include "stage/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = kReplayVersion;
    bStripCR = 1;
    static const bool ready = [] {
        SysData.SetDefault();
        return true;
    }();
    (void)ready;
    cScratchFile scratch(data, size, "f.rpl4_786");

    cStage stage, start;
    stage.m_strName = "kept";
    cSaveData progress;
    progress.Reset();
    progress.m_nScore = 31337;
    cReplayInput rec;
    rec.m_nSeed = 4242;
    if (!rec.LoadFile("f.rpl4_786", stage, start, progress)) {
        if (stage.m_strName != "kept" || progress.m_nScore != 31337 || rec.m_nSeed != 4242 || !rec.Empty())
            std::abort();
        return 0;
    }
    if (!stage.HasHero() || rec.m_vValue0.size() != rec.m_vRun0.size() || rec.m_vValue1.size() != rec.m_vRun1.size())
        std::abort();
    // Every run ends: a bounded number of frames plays and moves on.
    int16_t out[2];
    for (int i = 0; i < 4096 && rec.Play(out) == 0; ++i) {
    }
    auto f = cRecordFile::ForWriting("again", "");
    stage.WriteForReplay(*f, start);
    rec.Write(*f);
    progress.Write(*f);
    return 0;
}
