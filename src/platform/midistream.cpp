/*
 * Plays queued buffers of timed MIDI records on a device, behind the system's stream calls.
 * Opening ties a stream to the selected device, midiStreamOut queues prepared buffers, and a
 * restart sets it running. Advance then moves time on: it finds the running stream whose head
 * record is due first, produces output up to that point, plays the record and raises its callback.
 * Finished buffers go back to their owner through their flags. One mutex guards the streams, their
 * queues and the selected device, and Advance lets it go while it waits for a callback.
 */
#include "platform/midistream.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/msgqueue.h"

struct PlatMidiStream {
    plat::cMidiDevice* pDevice = nullptr;  // null once its device has gone
    // 0 means that the stream raises no callbacks.
    DWORD nCallbackThread = 0;
    bool bRunning = false;
    uint32_t nDivision = 96;
    uint32_t nTempo = 500000;  // microseconds a quarter note
    // The headers belong to the caller; the front one is being played.
    std::deque<MIDIHDR*> queue;
    DWORD nOffset = 0;      // the head record in the head buffer
    bool bTimed = false;    // nDue holds the head record's time
    uint64_t nPlayed = 0;   // stream time in device positions
    uint64_t nLast = 0;     // time of the record played last
    uint64_t nDue = 0;
    uint64_t nRemainder = 0;  // of the tick conversion, carried so no time is lost
};

namespace plat {

// Passes Silence on for the stream functions below, which are not members of the device class.
struct MidiDeviceAccess {
    static void Silence(cMidiDevice& d, bool cut) { d.Silence(cut); }
};

}  // namespace plat

namespace {

constexpr uint32_t kDefaultTempo = 500000;
// Buffers a stream may finish in one Advance: a looping piece of no length
// must not hold the device forever.
constexpr int kBuffersPerAdvance = 64;

// Neither object is ever destroyed, so a device that goes at program exit can still lock and
// detach.
std::mutex& gMidiMutex = *new std::mutex;
std::vector<std::unique_ptr<PlatMidiStream>>& gStreams = *new std::vector<std::unique_ptr<PlatMidiStream>>;
plat::cMidiDevice* gSelected = nullptr;

// Compares addresses only, so a handle that was closed is refused without being read. The caller
// holds the lock.
bool Known(HMIDISTRM s)
{
    for (auto& p : gStreams)
        if (p.get() == s) return true;
    return false;
}

// Clears and sets in one atomic step, because the owner may read the flags without the lock: no
// reader sees a buffer that is neither queued nor done halfway through the change.
void SetFlags(MIDIHDR* h, DWORD set, DWORD clear)
{
    std::atomic_ref<DWORD> flags(h->dwFlags);
    DWORD v = flags.load();
    while (!flags.compare_exchange_weak(v, (v & ~clear) | set)) {
    }
}

// Gives every queued buffer back as done, though its remaining records were not played.
void DropQueue(PlatMidiStream& s)
{
    for (MIDIHDR* h : s.queue) SetFlags(h, MHDR_DONE, MHDR_INQUEUE);
    s.queue.clear();
    s.nOffset = 0;
    s.bTimed = false;
}

// Takes the stream back to time zero and the default tempo; the division stays as it was set.
void Rewind(PlatMidiStream& s)
{
    DropQueue(s);
    s.bRunning = false;
    s.nPlayed = s.nLast = s.nDue = s.nRemainder = 0;
    s.nTempo = kDefaultTempo;
}

// With bit 15 set the low byte is the ticks a frame, and a zero there would make the divisor in
// ToPositions zero.
bool ValidDivision(DWORD div)
{
    if (div == 0 || div > 0xFFFF) return false;
    return !(div & 0x8000) || (div & 0xFF) != 0;
}

// Positions of a delta: ticks x tempo x rate / (10^6 x division) for ticks a
// quarter; an SMPTE division counts frames x ticks a frame each second
// (29 meaning 30000/1001 frames), tempo records not applying.
uint64_t ToPositions(PlatMidiStream& s, uint32_t delta, uint32_t rate)
{
    unsigned __int128 mul, div;
    if (s.nDivision & 0x8000) {
        // The high byte is the negative frame rate: 0xE728 gives 0xE7, or -25, so 25 frames of 40
        // ticks, 1000 ticks a second.
        uint32_t fps = static_cast<uint32_t>(-static_cast<int8_t>(s.nDivision >> 8));
        uint32_t tpf = s.nDivision & 0xFF;
        mul = fps == 29 ? 1001 : 1;
        div = static_cast<unsigned __int128>(fps == 29 ? 30000 : fps) * tpf;
    } else {
        mul = s.nTempo;
        div = static_cast<unsigned __int128>(1000000) * s.nDivision;
    }
    // With division 96, tempo 500000 and rate 1000, one tick is 5.208 positions: the first four
    // ticks give 5 each, the fifth gives 6 from the carried remainder, and 96 ticks give exactly
    // 500. The tempo is not part of the divisor, so the remainder stays valid when the tempo
    // changes.
    unsigned __int128 num = static_cast<unsigned __int128>(delta) * mul * rate + s.nRemainder;
    s.nRemainder = static_cast<uint64_t>(num % div);
    return static_cast<uint64_t>(num / div);
}

// The head record of a stream, or false when the head buffer holds no whole
// record (it is then finished).
bool HeadRecord(const PlatMidiStream& s, MIDIEVENT& ev, DWORD& size)
{
    const MIDIHDR* h = s.queue.front();
    DWORD end = h->dwBytesRecorded < h->dwBufferLength ? h->dwBytesRecorded : h->dwBufferLength;
    // The subtraction is done on the known larger side, so a short buffer cannot wrap the unsigned
    // sum.
    if (end < sizeof(MIDIEVENT) || s.nOffset > end - sizeof(MIDIEVENT)) return false;
    std::memcpy(&ev, h->lpData + s.nOffset, sizeof ev);
    size = sizeof(MIDIEVENT);
    if (ev.dwEvent & MEVT_F_LONG) {
        // A message of 5 bytes takes 8 here, so its whole record is 20 bytes.
        uint64_t len = (uint64_t(MEVT_EVENTPARM(ev.dwEvent)) + 3) & ~uint64_t(3);
        if (len > end - s.nOffset - sizeof(MIDIEVENT)) return false;
        size += static_cast<DWORD>(len);
    }
    return true;
}

// nLast is kept, so the first delta of the next buffer counts from the last record of this one and
// the buffers join without a gap.
void FinishHead(PlatMidiStream& s)
{
    SetFlags(s.queue.front(), MHDR_DONE, MHDR_INQUEUE);
    s.queue.pop_front();
    s.nOffset = 0;
    s.bTimed = false;
}

// Drops finished or malformed head buffers; true when a record is at the head, timed.
bool Timed(PlatMidiStream& s, uint32_t rate)
{
    while (!s.queue.empty()) {
        MIDIEVENT ev;
        DWORD size;
        if (!HeadRecord(s, ev, size)) {
            FinishHead(s);
            continue;
        }
        // A record is timed once only, since ToPositions changes the remainder at each call. The
        // time counts from the previous record's due time, not from when it was played, so
        // lateness does not add up.
        if (!s.bTimed) {
            s.nDue = s.nLast + ToPositions(s, ev.dwDeltaTime, rate);
            s.bTimed = true;
        }
        return true;
    }
    return false;
}

// Expects the lock to be held. Calls that must still work after the device has gone, such as
// closing, test only the handle.
MMRESULT Check(HMIDISTRM s)
{
    if (!s || !Known(s)) return MMSYSERR_INVALHANDLE;
    if (!s->pDevice) return MIDIERR_NODEVICE;
    return MMSYSERR_NOERROR;
}

}  // namespace

// Takes no lock, so an owner can poll for MHDR_DONE while the device plays.
DWORD MidiHeaderFlags(const MIDIHDR& header)
{
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header.dwFlags)).load();
}

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback, DWORD_PTR,
                        DWORD flags)
{
    if (!stream) return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    if (streams != 1 || (deviceId && *deviceId != MIDI_MAPPER && *deviceId != 0)) return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_THREAD && flags != 0) return MMSYSERR_INVALFLAG;
    std::lock_guard lock(gMidiMutex);
    if (!gSelected) return MIDIERR_NODEVICE;
    auto s = std::make_unique<PlatMidiStream>();
    s->pDevice = gSelected;
    // The callback argument is a thread id only under this flag.
    s->nCallbackThread = flags == CALLBACK_THREAD ? static_cast<DWORD>(callback) : 0;
    *stream = s.get();
    gStreams.push_back(std::move(s));
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream)
{
    std::lock_guard lock(gMidiMutex);
    if (!stream || !Known(stream)) return MMSYSERR_INVALHANDLE;
    // A stream whose device has gone passes this test, as Detach emptied its queue.
    if (!stream->queue.empty()) return MIDIERR_STILLPLAYING;
    for (auto it = gStreams.begin(); it != gStreams.end(); ++it)
        if (it->get() == stream) {
            gStreams.erase(it);
            break;
        }
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    bool set = property & MIDIPROP_SET, get = property & MIDIPROP_GET;
    DWORD which = property & ~(MIDIPROP_SET | MIDIPROP_GET);
    // Equal set and get bits mean that both or neither were asked for.
    if (!data || set == get || (which != MIDIPROP_TIMEDIV && which != MIDIPROP_TEMPO)) return MMSYSERR_INVALPARAM;
    DWORD value[2];
    std::memcpy(value, data, sizeof value);
    // Both property structures are two words, the first being the structure's size.
    if (value[0] < sizeof value) return MMSYSERR_INVALPARAM;
    uint32_t& field = which == MIDIPROP_TIMEDIV ? stream->nDivision : stream->nTempo;
    if (get) {
        value[1] = field;
        std::memcpy(data, value, sizeof value);
        return MMSYSERR_NOERROR;
    }
    // The division is set while stopped; a tempo of 0 would run a piece in no time.
    if (which == MIDIPROP_TIMEDIV && (!ValidDivision(value[1]) || stream->bRunning)) return MMSYSERR_INVALPARAM;
    if (which == MIDIPROP_TEMPO && (value[1] == 0 || value[1] > 0xFFFFFF)) return MMSYSERR_INVALPARAM;
    // A record already timed keeps its due time; a new tempo counts from the next one.
    field = value[1];
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
    SetFlags(header, MHDR_PREPARED, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize)
{
    std::lock_guard lock(gMidiMutex);
    if (!stream || !Known(stream)) return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    if (MidiHeaderFlags(*header) & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    SetFlags(header, 0, MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// Only the pointer is queued, so the header and its data must stay in place until MHDR_DONE is
// set. A buffer can be queued before the stream runs.
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT headerSize)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    DWORD flags = MidiHeaderFlags(*header);
    if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    if (header->dwBytesRecorded > header->dwBufferLength) return MMSYSERR_INVALPARAM;
    SetFlags(header, MHDR_INQUEUE | MHDR_ISSTRM, MHDR_DONE);
    stream->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM stream)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    stream->bRunning = true;
    return MMSYSERR_NOERROR;
}

// Position and queue stay, so a restart goes on from the same place. Silence names no stream and
// so goes to the whole device.
MMRESULT midiStreamPause(HMIDISTRM stream)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    if (stream->bRunning) {
        stream->bRunning = false;
        plat::MidiDeviceAccess::Silence(*stream->pDevice, false);
    }
    return MMSYSERR_NOERROR;
}

// The buffers come back as done, with no message posted for them.
MMRESULT midiStreamStop(HMIDISTRM stream)
{
    std::lock_guard lock(gMidiMutex);
    if (MMRESULT r = Check(stream)) return r;
    Rewind(*stream);
    plat::MidiDeviceAccess::Silence(*stream->pDevice, true);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT stream)
{
    return midiStreamStop(stream);
}

BOOL mciGetErrorStringA(DWORD error, char* text, UINT size)
{
    const char* t = nullptr;
    switch (error) {
    case MMSYSERR_NOERROR: t = "The specified command was carried out."; break;
    case MMSYSERR_ERROR: t = "Undefined external error."; break;
    case MMSYSERR_BADDEVICEID: t = "A device ID has been used that is out of range for your system."; break;
    case MMSYSERR_INVALHANDLE: t = "The specified device handle is invalid."; break;
    case MMSYSERR_NODRIVER: t = "There is no driver installed on your system."; break;
    case MMSYSERR_INVALFLAG: t = "An invalid flag was passed to a system function."; break;
    case MMSYSERR_INVALPARAM: t = "An invalid parameter was passed to a system function."; break;
    case MIDIERR_UNPREPARED: t = "The header has not been prepared."; break;
    case MIDIERR_STILLPLAYING: t = "Cannot perform this operation while media data is still playing."; break;
    case MIDIERR_NODEVICE: t = "There is no MIDI output device."; break;
    default: break;
    }
    if (!text || size == 0) return 0;
    if (!t) {
        text[0] = 0;
        return 0;
    }
    std::strncpy(text, t, size - 1);
    // strncpy writes no end mark when the text fills the space.
    text[size - 1] = 0;
    return 1;
}

namespace plat {

// A rate of 0 would put every record at time zero.
cMidiDevice::cMidiDevice(uint32_t rate) : m_nRate(rate ? rate : 1) {}

cMidiDevice::~cMidiDevice() { Detach(); }

// Streams outlive their device: they stay open without one, and the calls that need it return
// MIDIERR_NODEVICE. Derived destructors call this too, before their own parts go, because pausing
// or stopping a stream calls the virtual Silence.
void cMidiDevice::Detach()
{
    std::lock_guard lock(gMidiMutex);
    if (gSelected == this) gSelected = nullptr;
    for (auto& s : gStreams)
        if (s->pDevice == this) {
            DropQueue(*s);
            s->bRunning = false;
            s->pDevice = nullptr;
        }
}

// The mutex is not recursive, and Play, Produce and Silence are called with it held, so they must
// not take it again.
std::unique_lock<std::mutex> cMidiDevice::LockDevices() { return std::unique_lock(gMidiMutex); }

// Affects only streams opened later; the open ones keep their device.
void cMidiDevice::Select(cMidiDevice* device)
{
    std::lock_guard lock(gMidiMutex);
    gSelected = device;
}

// Splits the span at each due record. For 10 frames with a record due in 4, it produces 4, plays
// the record, then produces 6.
void cMidiDevice::Advance(uint64_t frames, bool waitCallbacks)
{
    std::unique_lock lock(gMidiMutex);
    int finished = 0;
    while (frames > 0) {
        // The running stream whose head record is due first.
        PlatMidiStream* next = nullptr;
        uint64_t wait = frames;
        // Once the limit is reached no stream is looked at, and the rest of the span passes in one
        // piece. Records that fall due meanwhile are played at the start of the next call.
        if (finished < kBuffersPerAdvance)
            for (auto& p : gStreams) {
                PlatMidiStream& s = *p;
                if (s.pDevice != this || !s.bRunning || !Timed(s, m_nRate)) continue;
                uint64_t w = s.nDue > s.nPlayed ? s.nDue - s.nPlayed : 0;
                // The strict comparison leaves a record due exactly at the end of the span to the
                // next call, and lets the stream opened first win a tie.
                if (w < wait) {
                    wait = w;
                    next = &s;
                }
            }
        if (wait > 0) {
            // Output comes before the record, so the record takes effect at its own position.
            Produce(wait);
            m_nClock += wait;
            for (auto& p : gStreams)
                if (p->pDevice == this && p->bRunning) p->nPlayed += wait;
            frames -= wait;
        }
        if (!next) continue;

        PlatMidiStream& s = *next;
        MIDIEVENT ev;
        DWORD size;
        HeadRecord(s, ev, size);
        MIDIHDR* h = s.queue.front();
        // The callback bit is taken out of the type, so 0xC0 reaches Play as MEVT_LONGMSG, 0x80.
        cMidiRecord rec{static_cast<BYTE>(MEVT_EVENTTYPE(ev.dwEvent) & ~BYTE(MEVT_F_CALLBACK >> 24)),
                        MEVT_EVENTPARM(ev.dwEvent),
                        reinterpret_cast<const BYTE*>(h->lpData + s.nOffset + sizeof(MIDIEVENT)),
                        (ev.dwEvent & MEVT_F_CALLBACK) != 0, h->dwUser};
        if (rec.nType == MEVT_TEMPO && rec.nParm != 0) s.nTempo = rec.nParm;
        Play(rec);
        DWORD at = s.nOffset;
        s.nOffset += size;
        s.nLast = s.nDue;
        s.bTimed = false;
        // The buffer is finished before its callback is raised, so the handler of its last record
        // can already queue it again.
        if (s.nOffset >= h->dwBytesRecorded) {
            FinishHead(s);
            ++finished;
        }
        if (!rec.bCallback || !s.nCallbackThread) continue;
        h->dwOffset = at;
        DWORD thread = s.nCallbackThread;
        auto wp = reinterpret_cast<WPARAM>(&s);
        auto lp = reinterpret_cast<LPARAM>(h);
        if (!waitCallbacks) {
            PostThreadMessageA(thread, MM_MOM_POSITIONCB, wp, lp);
            continue;
        }
        // The handler queues the next buffer or restarts the piece through this
        // same lock, so it is let go until the handler is done.
        lock.unlock();
        plat::PostThreadMessageWait(thread, MM_MOM_POSITIONCB, wp, lp);
        // The handler may have closed the stream, so s and h are not used after this; the loop
        // searches the streams afresh.
        lock.lock();
    }
}

}  // namespace plat
