/*
 * Keeps the hero's direction and button words as two run-length coded channels and moves them to
 * and from replay files. Record extends both channels by one frame, and Play walks them with a
 * cursor and a count of the frames already taken from the current run. SaveFile writes stage,
 * input and progress in that order. LoadFile reads the same order into copies and replaces the
 * caller's objects only when every part has passed.
 */
#include "play/replay_input.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/path.h"
#include "project/save_data.h"
#include "stage/project_context.h"
#include "stage/stage.h"

namespace {

// Words 5, 5, 0 become values {5, 0} with runs {2, 1}.
void RecordWord(std::vector<int16_t>& values, std::vector<int32_t>& runs, int16_t word)
{
    if (!values.empty() && values.back() == word) {
        ++runs.back();
        return;
    }
    values.push_back(word);
    runs.push_back(1);
}

// False when the channel has played out; otherwise the word, moving on.
bool PlayWord(const std::vector<int16_t>& values, const std::vector<int32_t>& runs, int32_t& cursor, int32_t& runCt,
              int16_t& out)
{
    const auto at = static_cast<size_t>(cursor);
    if (cursor < 0 || at >= values.size() || at >= runs.size()) return false;
    out = values[at];
    // runCt is the number of frames already given from this run: with a run of 2 the first call
    // leaves it at 1, the second sets it back to 0 and moves the cursor.
    if (++runCt >= runs[at]) {
        runCt = 0;
        ++cursor;
    }
    return true;
}

// A run below 1 would never end, and one word would play for ever.
bool ChannelSound(const std::vector<int16_t>& values, const std::vector<int32_t>& runs)
{
    // Two empty vectors pass, so a replay without input is accepted.
    return values.size() == runs.size() && std::all_of(runs.begin(), runs.end(), [](int32_t r) { return r >= 1; });
}

}  // namespace

void cReplayInput::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nSeed);
}

bool cReplayInput::Read(cRecordFile& f)
{
    // The order must match Write: both value vectors, then both run vectors. After a failed read
    // the rest is not tried.
    bool ok = cRecord::Read(f);
    ok = ok && ReadPodVector(f, m_vValue0);
    ok = ok && ReadPodVector(f, m_vValue1);
    ok = ok && ReadPodVector(f, m_vRun0);
    ok = ok && ReadPodVector(f, m_vRun1);
    return ok && ChannelSound(m_vValue0, m_vRun0) && ChannelSound(m_vValue1, m_vRun1);
}

bool cReplayInput::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WritePodVector(f, m_vValue0);
    WritePodVector(f, m_vValue1);
    WritePodVector(f, m_vRun0);
    WritePodVector(f, m_vRun1);
    return true;
}

void cReplayInput::Record(int16_t dir, int16_t buttons)
{
    RecordWord(m_vValue0, m_vRun0, dir);
    RecordWord(m_vValue1, m_vRun1, buttons);
}

int32_t cReplayInput::Play(int16_t out[2])
{
    const auto n0 = static_cast<size_t>(m_nCursor0), n1 = static_cast<size_t>(m_nCursor1);
    // Both channels are checked before either moves, so they stay on the same frame. The shorter
    // one ends the playback, and out is then left as it was.
    if (m_nCursor0 < 0 || m_nCursor1 < 0 || n0 >= m_vValue0.size() || n1 >= m_vValue1.size()) return 1;
    PlayWord(m_vValue0, m_vRun0, m_nCursor0, m_nRunCt0, out[0]);
    PlayWord(m_vValue1, m_vRun1, m_nCursor1, m_nRunCt1, out[1]);
    return 0;
}

void cReplayInput::Clear()
{
    cRecord::Clear();
    m_vValue0.clear();
    m_vValue1.clear();
    m_vRun0.clear();
    m_vRun1.clear();
    m_nCursor0 = m_nCursor1 = m_nRunCt0 = m_nRunCt1 = 0;
    m_nFileVersion = kReplayVersion;
}

void cReplayInput::CopyFrom(const cReplayInput& other)
{
    cRecord::CopyFrom(other);
    m_vValue0 = other.m_vValue0;
    m_vValue1 = other.m_vValue1;
    m_vRun0 = other.m_vRun0;
    m_vRun1 = other.m_vRun1;
    m_nFileVersion = other.m_nFileVersion;
}

int32_t cReplayInput::SaveFile(const std::string& path, cStage& stage, cStage& start, cSaveData& progress)
{
    // The file the player chose may lie anywhere; messages name it from the project folder.
    RecordFilePtr f = CreateRecordFileAt(RecordRealPath(path, ePathScope::Anywhere), PathAsShown(path));
    if (!f) return 0;
    stage.WriteForReplay(*f, start);
    Write(*f);
    progress.Write(*f);
    // Write reports no failure of its own; success is decided when the file is closed.
    return CloseRecordFile(f) ? 1 : 0;
}

int32_t cReplayInput::LoadFile(const std::string& path, cStage& stage, cStage& start, cSaveData& progress)
{
    // The file the player chose may lie anywhere; messages name it from the project folder.
    const std::string shown = PathAsShown(path);
    RecordFilePtr f = OpenRecordFileAt(RecordRealPath(path, ePathScope::Anywhere), shown, FileSource());
    if (!f) return 0;
    const int32_t version = nFileVersion;

    // Every part is read into a copy, so a refused file changes nothing.
    cStage newStage = stage;
    cDefContext ctx = ProjectDefContext();
    ctx.nFileVersion = version;
    bool ok = newStage.Read(*f, ctx);
    if (ok && VersionAtLeast(version, kReplayTrailerVersion)) {
        // Nothing checks a replay's stage trailer before it is read.
        uint32_t trailer = 0;
        // The trailer is the last four bytes the stage read consumed: with the position at 100,
        // bytes 96 to 99.
        std::memcpy(&trailer, f->Bytes().data() + f->Position() - sizeof trailer, sizeof trailer);
        if (trailer != kStageTrailer) {
            RunLog("%s : the stage part does not end in its trailer word", shown.c_str());
            ok = false;
        }
    }
    // The set-up starts from the first hero placement.
    if (ok && !newStage.HasHero()) {
        RunLog("%s : the stage holds no hero", shown.c_str());
        ok = false;
    }
    cReplayInput newInput;
    newInput.m_nSeed = m_nSeed;
    ok = ok && newInput.Read(*f);
    cSaveData newProgress = progress;
    // A file of version 172 holds no progress, so the copy of the caller's progress goes back
    // unchanged.
    if (ok && VersionAtLeast(version, kReplayProgressVersion)) ok = newProgress.Read(*f);
    const bool bad = ReportRecordFileDamage(*f, ok, eDamaged::Refused);
    CloseRecordFile(f);
    if (!ok || bad) return 0;

    stage = std::move(newStage);
    stage.CopySettingsTo(start);
    progress = std::move(newProgress);
    CopyFrom(newInput);
    m_nCursor0 = m_nCursor1 = m_nRunCt0 = m_nRunCt1 = 0;
    // Must follow CopyFrom, which has just brought over the kReplayVersion that newInput was
    // constructed with.
    m_nFileVersion = version;
    return 1;
}
