/*
 * Turns a slot number into sounding music by handing the slot's path to the Ogg player m_Vox or
 * the MIDI players m_Midi, then silencing the other side. SetFile stores a path and its kind, and
 * Play reads both to choose the player. Methods ending in Locked expect m_mutex to be held
 * already; it is not recursive, so they must not call the public ones. Before Init, SetFile and
 * Play do nothing and return 1; after a failed Init they return 0.
 */
#include "sound/bgm.h"

#include <cstring>

#include "base/log.h"
#include "base/path.h"
#include "platform/audio.h"
#include "platform/text.h"

// SetFile overwrites these rows in place when Init was given these tables. A changed path
// therefore survives Release and the next Init, while the kinds start again at KIND_NONE.
char BgmOggTable[kBgmSlots][kBgmOggPath] = {
    "bgm\\Title.ogg", "bgm\\WorldMap.ogg", "bgm\\Challenge.ogg", "bgm\\Option.ogg", "bgm\\Stage.ogg"};
char BgmMidiTable[kBgmSlots][kBgmMidiPath] = {
    "bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid", "bgm\\Option.mid", "bgm\\Stage.mid"};

namespace {

// N comes from the array's type, so an Ogg row of 260 takes at most 259 characters and the
// terminator.
template <size_t N>
void SetEntry(char (&entry)[N], const std::string& path)
{
    // A longer name than the table holds is cut, as the fixed entry must be.
    const size_t n = std::min(path.size(), N - 1);
    std::memcpy(entry, path.data(), n);
    entry[n] = '\0';
}

// The null device renders up to the present before a player starts or stops,
// so the change lands on the sample of its time.
void SyncAudio()
{
    plat::AudioChange([] {});
}

}  // namespace

int32_t cBgm::Init(const cBgmInitArgs& args)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set before the players start, so that after a failure Release still runs its cleanup, while
    // m_bReady stays false and keeps Play from starting anything.
    m_bInit = 1;
    m_bReady = false;
    m_Midi.Clear();
    if (!m_Vox.Init()) {
        ErrLog(SJ("m_Vox.Init失敗！"));
        // The mutex is dropped before ReportFault, here and on the success path.
        lock.unlock();
        m_Vox.ReportFault();
        return 0;
    }
    const int32_t slots = std::max(args.nSlots, 0);
    SetChannelsLocked(args.nChannels);
    m_lpOggTable = args.lpOggTable;
    m_lpMidiTable = args.lpMidiTable;
    // The size of m_vnKind is what SlotOk tests. With either table missing it is 0, so no slot
    // passes and a null table is never indexed. The count is not checked against the tables, which
    // must have at least nSlots rows.
    m_vnKind.assign(static_cast<size_t>(m_lpOggTable && m_lpMidiTable ? slots : 0), KIND_NONE);
    m_nCurrent = -1;
    m_bReady = true;
    lock.unlock();
    m_Vox.ReportFault();
    return 1;
}

void cBgm::PrepareMidi()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bReady) m_MidiOut.Prepare();
}

int32_t cBgm::SetChannels(int32_t n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    SetChannelsLocked(n);
    lock.unlock();
    m_Vox.ReportFault();
    return 1;
}

int32_t cBgm::SetChannelsLocked(int32_t n)
{
    n = std::max(n, 0);
    m_Midi.SetChannels(n);
    m_Vox.Create(n);
    m_vnPlaying.assign(static_cast<size_t>(n), KIND_NONE);
    return 1;
}

int32_t cBgm::SetFile(int32_t slot, const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInit) return 1;
    if (!m_bReady || !SlotOk(slot)) return 0;
    char* ogg = m_lpOggTable[slot];
    char* midi = m_lpMidiTable[slot];
    int32_t& kind = m_vnKind[static_cast<size_t>(slot)];
    std::string ext;
    if (!GetExt(ext, path)) {
        ogg[0] = midi[0] = '\0';
        kind = KIND_NONE;
        return 0;
    }
    if (ext == "mid" || ext == "MID") {
        // Only the extension is rewritten: "a.MID" is stored as "a.mid". The Ogg row keeps its old
        // text, which Play ignores for KIND_MIDI.
        SetEntry(m_lpMidiTable[slot], path.substr(0, path.size() - 3) + "mid");
        kind = KIND_MIDI;
        return 1;
    }
    if (ext == "ogg" || ext == "OGG") {
        SetEntry(m_lpOggTable[slot], path);
        kind = KIND_OGG;
        return 1;
    }
    // With an unknown extension both rows get the path, so Play tries it as Ogg first and then as
    // MIDI, although the result here is 0.
    SetEntry(m_lpOggTable[slot], path);
    SetEntry(m_lpMidiTable[slot], path);
    kind = KIND_NONE;
    return 0;
}

int32_t cBgm::PlayMidiLocked(int32_t channel, const std::string& path, bool loop)
{
    // The output is started ahead of the player that feeds it, the reverse of the order in
    // ReleaseLocked.
    m_MidiOut.Start();
    return m_Midi.Play(channel, path, loop);
}

void cBgm::FailLocked(int32_t channel)
{
    if (channel >= 0 && channel < static_cast<int32_t>(m_vnPlaying.size()))
        m_vnPlaying[static_cast<size_t>(channel)] = KIND_NONE;
    // Forgetting the slot lets the next unforced Play of it try again instead of returning early.
    m_nCurrent = -1;
    m_Vox.Stop();
    m_Midi.StopAll(0);
}

int32_t cBgm::Play(int32_t channel, int32_t slot, int32_t loop, int32_t pause, int32_t force)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInit) return 1;
    if (!m_bReady) return 0;
    if (slot == m_nCurrent && !force) return 1;
    m_nCurrent = slot;
    SyncAudio();
    auto playing = [&](int32_t kind) {
        if (channel >= 0 && channel < static_cast<int32_t>(m_vnPlaying.size()))
            m_vnPlaying[static_cast<size_t>(channel)] = kind;
    };
    // A slot out of range skips both players and ends in FailLocked, which stops the music.
    // KIND_NONE passes both kind tests, so its MIDI row is the fallback when the Ogg start fails.
    if (SlotOk(slot)) {
        const std::string ogg = m_lpOggTable[slot];
        const std::string midi = m_lpMidiTable[slot];
        const int32_t kind = m_vnKind[static_cast<size_t>(slot)];
        if (kind != KIND_MIDI && m_Vox.Play(channel, ogg, loop != 0)) {
            playing(KIND_OGG);
            m_Midi.StopAll(kind == KIND_NONE ? pause : 0);
            return 1;
        }
        if (kind != KIND_OGG && PlayMidiLocked(channel, midi, loop != 0)) {
            playing(KIND_MIDI);
            m_Vox.Stop();
            return 1;
        }
    }
    FailLocked(channel);
    return 0;
}

// m_vnPlaying is left alone, so PlayingKind still gives the kind last started.
void cBgm::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInit || !m_bReady) return;
    SyncAudio();
    m_Midi.StopAll(0);
    m_Vox.Stop();
}

void cBgm::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ReleaseLocked();
}

void cBgm::ReleaseLocked()
{
    // Makes a second call harmless, as when the destructor follows an explicit Release.
    if (!m_bInit) return;
    m_Vox.Release();
    m_Midi.Clear();
    // The streams are gone before their device.
    m_MidiOut.Stop();
    m_vnKind.clear();
    m_vnPlaying.clear();
    m_nCurrent = -1;
    m_lpOggTable = nullptr;
    m_lpMidiTable = nullptr;
    m_bReady = false;
    m_bInit = 0;
}

bool cBgm::IsInitialised() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInit != 0;
}

int32_t cBgm::CurrentSlot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCurrent;
}

int32_t cBgm::Kind(int32_t slot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SlotOk(slot) ? m_vnKind[static_cast<size_t>(slot)] : -1;
}

int32_t cBgm::PlayingKind(int32_t channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (channel < 0 || channel >= static_cast<int32_t>(m_vnPlaying.size())) return -1;
    return m_vnPlaying[static_cast<size_t>(channel)];
}

// The text is copied under the lock, so a later SetFile cannot change what the caller holds.
std::string cBgm::OggEntry(int32_t slot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lpOggTable && SlotOk(slot) ? m_lpOggTable[slot] : "";
}

std::string cBgm::MidiEntry(int32_t slot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lpMidiTable && SlotOk(slot) ? m_lpMidiTable[slot] : "";
}

cMidiStream* cBgm::MidiPlayer(int32_t channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_Midi.Player(channel);
}
