// MIDI stream output with the system stream's semantics, played by whichever
// MIDI device is selected (the synthesizer, or the recorder in tests).
//
// A stream opens paused. Queued buffers play their records at their times;
// a record flagged MEVT_F_CALLBACK posts MM_MOM_POSITIONCB (wParam the stream,
// lParam the buffer's header, its dwOffset naming the record) to the callback
// thread, never running code on the device's thread. A buffer's MHDR_INQUEUE
// flag is cleared when its last record has played, before that record's
// callback is posted. Stop and reset drop the queue and raise no callback.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/midi_types.h"

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags);
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property);
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT headerSize);
MMRESULT midiStreamRestart(HMIDISTRM stream);
// Keeps the position; sounding notes are released, so a paused piece hangs no note.
MMRESULT midiStreamPause(HMIDISTRM stream);
// Drops the queue, rewinds to time 0 and silences every channel; stays paused.
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutReset(HMIDIOUT stream);
MMRESULT midiOutPrepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize);
// The text of an error code; 0 when the code is unknown or the buffer is empty.
BOOL mciGetErrorStringA(DWORD error, char* text, UINT size);

// A header's flags, read while the device may be changing them.
DWORD MidiHeaderFlags(const MIDIHDR& header);

namespace plat {

// A played record as a device back end receives it.
struct cMidiRecord {
    BYTE nType;          // MEVT_SHORTMSG, MEVT_TEMPO, MEVT_LONGMSG, ...
    DWORD nParm;         // the short message or the tempo
    const BYTE* pLong;   // long message bytes (nParm of them)
    bool bCallback;
    DWORD_PTR nUser;     // the user field of the record's buffer
};

// The engine shared by the device back ends: it walks every running stream's
// queue in the device's time units (positions: samples at the device's rate).
class cMidiDevice {
public:
    explicit cMidiDevice(uint32_t rate);
    // Streams still open on the device stop and fail every later call.
    virtual ~cMidiDevice();
    cMidiDevice(const cMidiDevice&) = delete;
    cMidiDevice& operator=(const cMidiDevice&) = delete;

    // The device midiStreamOpen opens from now on (nullptr: none, opens fail).
    static void Select(cMidiDevice* device);
    uint32_t Rate() const { return m_nRate; }
    // Positions produced so far.
    uint64_t Clock() const { return m_nClock; }

protected:
    // Stops the streams open on the device and deselects it. Back ends call it
    // first in their destructors, so no hook runs on a half-destroyed device.
    void Detach();
    // The lock the hooks run under, for a back end's own readers.
    static std::unique_lock<std::mutex> LockDevices();
    // Lets frames positions pass for every running stream, handing the back end
    // each record at its time. waitCallbacks: each position callback is handled
    // by its thread before time goes on (held lock released meanwhile).
    void Advance(uint64_t frames, bool waitCallbacks);
    // Back-end hooks, called with the device lock held.
    virtual void Produce(uint64_t frames) = 0;
    virtual void Play(const cMidiRecord& record) = 0;
    // cut: all sound off as well as all notes off.
    virtual void Silence(bool cut) = 0;

private:
    friend struct MidiDeviceAccess;
    const uint32_t m_nRate;
    uint64_t m_nClock = 0;  // positions produced so far
};

}  // namespace plat
