/*
 * Keeps a log of the records and silence requests a device receives, stamped with the device
 * clock, while Run moves time on and waits for callbacks.
 */
#include "platform/midi_recorder.h"

namespace plat {

cMidiRecorder::cMidiRecorder() : cMidiDevice(1000) { Select(this); }

cMidiRecorder::~cMidiRecorder() { Detach(); }

void cMidiRecorder::Run(uint64_t ms) { Advance(ms, true); }

std::vector<cMidiRecorder::cEntry> cMidiRecorder::Entries() const
{
    auto lock = LockDevices();
    return m_vEntries;
}

void cMidiRecorder::Clear()
{
    auto lock = LockDevices();
    m_vEntries.clear();
}

void cMidiRecorder::Play(const cMidiRecord& r)
{
    cEntry e{Clock(), r.nType, r.nParm, r.bCallback, r.nUser, {}};
    // The long bytes are copied because the record only points into the queued buffer.
    if (r.nType == MEVT_LONGMSG) e.vLong.assign(r.pLong, r.pLong + r.nParm);
    m_vEntries.push_back(std::move(e));
}

void cMidiRecorder::Silence(bool cut) { m_vEntries.push_back(cEntry{Clock(), kSilence, cut ? 1u : 0u, false, 0, {}}); }

}  // namespace plat
