/*
 * Turns the converted image into MIDIEVENT records and keeps a MIDI stream supplied with them.
 * Opening queues the first buffer, and a restart from the stopped state queues the second. The
 * last record of each buffer then posts a position message to the callback thread, which fills the
 * next free buffer, or at the end of the song rewinds and, when looping, restarts. Read position,
 * carried ticks, buffer index and state change together under the mutex once the stream is open.
 */
#include "sound/midi_stream.h"

#include <cstring>

#include "base/log.h"
#include "platform/midistream.h"
#include "platform/msgqueue.h"
#include "platform/text.h"

namespace {

constexpr DWORD kEndOfSong = 0x2FFF;
constexpr size_t kEventSize = sizeof(MIDIEVENT);

// Saturates instead of wrapping: 0xFFFFFFF0 plus 0x20 gives 0xFFFFFFFF, so a huge wait does not
// turn into a short one.
DWORD AddTicks(DWORD a, uint32_t b)
{
    uint64_t sum = uint64_t(a) + b;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(sum);
}

}  // namespace

// from must lie on the delta time of an event. pos moves on only when an event is written or
// dropped, so one that does not fit is read again whole by the next call, with the carry still
// unspent.
size_t FillMidiBuffer(const std::vector<uint8_t>& image, size_t from, MIDIHDR& header, DWORD& carry, bool& tooLarge)
{
    const size_t size = image.size();
    const uint8_t* d = image.data();
    const size_t capacity = header.dwBufferLength;
    std::memset(header.lpData, 0, capacity);
    size_t written = 0, last = SIZE_MAX, pos = from;
    auto put = [&](DWORD delta, DWORD event) {
        MIDIEVENT ev{delta, 0, event};
        std::memcpy(header.lpData + written, &ev, kEventSize);
        last = written;
        written += kEventSize;
    };
    while (pos < size) {
        uint32_t delta;
        int n = ReadVlq(d + pos, size - pos, delta);
        size_t p = pos + n;
        // The image is ours and well formed; a damaged one is consumed to its end.
        if (n == 0 || p >= size) {
            pos = size;
            break;
        }
        uint8_t status = d[p++];
        if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            uint8_t type = 0;
            if (status == 0xFF) {
                if (p >= size) {
                    pos = size;
                    break;
                }
                type = d[p++];
            }
            uint32_t len;
            int m = ReadVlq(d + p, size - p, len);
            if (m == 0 || len > size - p - m) {
                pos = size;
                break;
            }
            const uint8_t* msg = d + p + m;
            size_t end = p + m + len;
            if (status != 0xFF) {
                // The status byte goes in front of the message and the sum is padded to four
                // bytes. With len 5 the data takes 6 bytes, rounded up to 8, while the record's
                // length field keeps 6.
                size_t record = kEventSize + ((size_t(len) + 1 + 3) & ~size_t(3));
                if (record > capacity) {
                    // The dropped message still took up time; without its ticks everything after
                    // it would play early.
                    carry = AddTicks(carry, delta);
                    tooLarge = true;
                    pos = end;
                    continue;
                }
                if (written + record > capacity) break;
                DWORD ticks = AddTicks(carry, delta);
                put(ticks, MEVT_F_LONG | (DWORD(MEVT_LONGMSG) << 24) | static_cast<DWORD>(len + 1));
                header.lpData[written] = static_cast<char>(status);
                std::memcpy(header.lpData + written + 1, msg, len);
                // put moved past the record head only, so the padded message is added here.
                written = last + record;
            } else if (type == 0x51 && len == 3) {
                if (written + kEventSize > capacity) break;
                // The three bytes are microseconds per quarter note, high byte first: 07 A1 20 is
                // 500000, or 120 beats a minute.
                put(AddTicks(carry, delta), (DWORD(MEVT_TEMPO) << 24) | (DWORD(msg[0]) << 16) | (DWORD(msg[1]) << 8) | msg[2]);
            } else if (type == 0x2F) {
                if (written + kEventSize > capacity) break;
                put(AddTicks(carry, delta), MEVT_F_CALLBACK | kEndOfSong);
                carry = 0;
                pos = end;
                break;
            } else {
                // A text event at delta 10 followed by a note at delta 5 yields one record with
                // delta 15.
                carry = AddTicks(carry, delta);
                pos = end;
                continue;
            }
            carry = 0;
            pos = end;
            continue;
        }
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two. Running status is not handled: each event must have its own status byte.
        size_t dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (dataBytes > size - p) {
            pos = size;
            break;
        }
        if (written + kEventSize > capacity) break;
        // Status in the low byte, then the data: 90 3C 64 becomes 0x643C90.
        DWORD event = status | (DWORD(d[p]) << 8) | (dataBytes == 2 ? DWORD(d[p + 1]) << 16 : 0);
        put(AddTicks(carry, delta), event);
        carry = 0;
        pos = p + dataBytes;
    }
    // This callback is what gets the next buffer filled. If nothing was written, last is still
    // SIZE_MAX and the recorded size is 0, which OutLocked takes as nothing to queue.
    if (last != SIZE_MAX) {
        MIDIEVENT ev;
        std::memcpy(&ev, header.lpData + last, kEventSize);
        ev.dwEvent |= MEVT_F_CALLBACK;
        std::memcpy(header.lpData + last, &ev, kEventSize);
    }
    header.dwBytesRecorded = static_cast<DWORD>(written);
    header.dwFlags = 0;
    header.lpNext = nullptr;
    header.dwOffset = 0;
    return pos - from;
}

cMidiStream::cMidiStream(const std::string& file) : cMidiFile(file)
{
    // Without an image there is neither thread nor stream, which is why the destructor and
    // StopLocked test HasImage first.
    if (HasImage()) Open();
}

cMidiStream::~cMidiStream()
{
    if (!HasImage()) return;
    // The callback thread ends before anything it uses goes; the lock is not
    // held meanwhile, as its handler takes it.
    PostThreadMessageA(m_Thread.ThreadId(), WM_QUIT, 0, 0);
    m_Thread.Wait();
    if (!m_hStream) return;
    // The order matters: the reset gives queued buffers back, a header still in the queue cannot
    // be unprepared, and the stream must outlive both steps.
    if (MMRESULT r = midiOutReset(m_hStream)) LogError("Reset", r);
    for (MIDIHDR& h : m_Header)
        if (MMRESULT r = midiOutUnprepareHeader(m_hStream, &h, sizeof h)) LogError("Unprepare", r);
    if (MMRESULT r = midiStreamClose(m_hStream)) LogError("Close", r);
}

void cMidiStream::LogError(const char* what, MMRESULT r) const
{
    char text[512];
    mciGetErrorStringA(r, text, sizeof text);
    RunLogErr("Midi %s %s %s", m_strFile.c_str(), what, text);
}

void cMidiStream::Open()
{
    for (int i = 0; i < kBuffers; ++i) {
        // The headers keep pointers into these vectors, so they must not be resized while the
        // stream exists.
        m_vBuffer[i].assign(kBufferSize, 0);
        m_Header[i] = MIDIHDR{};
        m_Header[i].lpData = m_vBuffer[i].data();
        m_Header[i].dwBufferLength = kBufferSize;
        m_Header[i].dwUser = static_cast<DWORD_PTR>(i);
    }
    m_nNext = 0;
    m_Thread.Start(&cMidiStream::MidiCallbackThread, this);
    // A new thread has no message queue at first, and posts to it fail until it has one. The
    // stream needs a working queue for its callbacks; the thread itself ignores WM_APP.
    m_Thread.PostUntilAccepted(WM_APP, true);
    UINT device = MIDI_MAPPER;
    HMIDISTRM stream = nullptr;
    MMRESULT r = midiStreamOpen(&stream, &device, 1, m_Thread.ThreadId(), 0, CALLBACK_THREAD);
    std::lock_guard lock(m_mutex);
    m_hStream = stream;
    // Without a stream every later call would fail too: the one line says it.
    if (r) {
        LogError("Open", r);
        return;
    }
    // The division is stored high byte first: 01 E0 gives 480 ticks per quarter note. It can be
    // set only while the stream is stopped, hence before any output.
    MIDIPROPTIMEDIV prop{sizeof prop, (DWORD(m_vImage[kMidiDivisionAt]) << 8) | m_vImage[kMidiDivisionAt + 1]};
    if ((r = midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&prop), MIDIPROP_SET | MIDIPROP_TIMEDIV)))
        LogError("Property", r);
    m_nRead = kMidiImageHeader;
    m_nState = STATE_STOPPED;
    OutLocked();
}

size_t cMidiStream::FillBuffer(size_t from, MIDIHDR& header)
{
    bool tooLarge = false;
    size_t used = FillMidiBuffer(m_vImage, from, header, m_nCarry, tooLarge);
    // A looping piece meets the same message on every round, so it is reported once per stream.
    if (tooLarge && !m_bToldSysEx) {
        m_bToldSysEx = true;
        RunLogErr(SJ("Midi %s Out バッファに入らないエクスクルーシブを飛ばしました"), m_strFile.c_str());
    }
    return used;
}

void cMidiStream::OutLocked()
{
    if (!m_hStream || m_nRead >= m_vImage.size()) return;
    MIDIHDR& h = m_Header[m_nNext];
    // The stream still owns this buffer. Returning before the fill leaves m_nRead unchanged for a
    // later call.
    if (MidiHeaderFlags(h) & MHDR_INQUEUE) return;
    m_nRead += FillBuffer(m_nRead, h);
    if (h.dwBytesRecorded == 0) return;
    if (MMRESULT r = midiOutPrepareHeader(m_hStream, &h, sizeof h)) LogError("Prepare", r);
    if (MMRESULT r = midiStreamOut(m_hStream, &h, sizeof h)) LogError("Out", r);
    m_nNext = (m_nNext + 1) % kBuffers;
}

void cMidiStream::Restart(bool loop)
{
    std::lock_guard lock(m_mutex);
    RestartLocked(loop);
}

void cMidiStream::RestartLocked(bool loop)
{
    if (!HasImage()) return;
    m_bLoop = loop;
    // While playing, a restart changes only the loop flag.
    if (m_nState == STATE_PLAYING || !m_hStream) return;
    bool fromStop = m_nState == STATE_STOPPED;
    if (MMRESULT r = midiStreamRestart(m_hStream)) LogError("Restart", r);
    m_nState = STATE_PLAYING;
    // One buffer was already queued when the stream stopped or opened; this adds the second. After
    // a pause the queued buffers are still there.
    if (fromStop) OutLocked();
}

void cMidiStream::Stop(int pause)
{
    std::lock_guard lock(m_mutex);
    StopLocked(pause);
}

void cMidiStream::StopLocked(int pause)
{
    if (!HasImage() || !m_hStream) return;
    if (pause == 0) {
        if (MMRESULT r = midiStreamStop(m_hStream)) LogError("Stop", r);
        m_nState = STATE_STOPPED;
        m_nRead = kMidiImageHeader;
        // Ticks left over from the abandoned position would otherwise delay the start of the song.
        m_nCarry = 0;
        // m_nNext is not reset, as either buffer can hold the start of the song.
        OutLocked();
    } else if (m_nState == STATE_PLAYING) {
        if (MMRESULT r = midiStreamPause(m_hStream)) LogError("Pause", r);
        m_nState = STATE_PAUSED;
    }
}

int32_t cMidiStream::State() const
{
    std::lock_guard lock(m_mutex);
    return m_nState;
}

size_t cMidiStream::ReadPosition() const
{
    std::lock_guard lock(m_mutex);
    return m_nRead;
}

void cMidiStream::OnPosition(const MIDIHDR* header)
{
    std::lock_guard lock(m_mutex);
    // A callback that was on its way when the piece was stopped is stale.
    if (m_nState == STATE_STOPPED) return;
    if (header != &m_Header[0] && header != &m_Header[1]) return;
    MIDIEVENT ev{};
    // Comparing the offset first keeps the unsigned subtraction from wrapping. If the check fails,
    // ev stays zero and the refill branch runs.
    if (header->dwOffset <= header->dwBytesRecorded && header->dwBytesRecorded - header->dwOffset >= kEventSize)
        std::memcpy(&ev, header->lpData + header->dwOffset, kEventSize);
    // The parameter of a long record is its length, and a message of 12287 bytes would equal
    // kEndOfSong, so long records are ruled out first.
    if (!(ev.dwEvent & MEVT_F_LONG) && MEVT_EVENTPARM(ev.dwEvent) == kEndOfSong) {
        // Paused meanwhile: rewound, and a later restart plays from the start.
        bool paused = m_nState == STATE_PAUSED;
        // The mutex is already held and is not recursive, so Stop and Restart would deadlock here.
        StopLocked(0);
        if (m_bLoop && !paused) RestartLocked(true);
    } else {
        OutLocked();
    }
}

unsigned cMidiStream::MidiCallbackThread(void* arg)
{
    auto* self = static_cast<cMidiStream*>(arg);
    MSG m;
    // WM_QUIT makes GetMessageA return 0, which ends the thread.
    while (GetMessageA(&m, nullptr, 0, 0))
        if (m.message == MM_MOM_POSITIONCB) self->OnPosition(reinterpret_cast<const MIDIHDR*>(m.lParam));
    return 0;
}
