// The MIDI stream device on the recorder: record timing in integer positions,
// SMPTE divisions, queue flags, callbacks and the refusals of bad calls.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "base/thread.h"
#include "platform/midi_recorder.h"
#include "platform/msgqueue.h"

namespace {

// A buffer of short records.
struct cBuffer {
    std::vector<char> vData;
    MIDIHDR hdr;
    // The header points into vData and the device holds on to the header while it is queued, so a
    // buffer must stay alive and uncopied until Close has unprepared it. dwBufferLength includes
    // the 16 spare bytes; dwBytesRecorded counts just the events.
    explicit cBuffer(const std::vector<MIDIEVENT>& events, DWORD_PTR user = 0)
    {
        vData.resize(events.size() * sizeof(MIDIEVENT) + 16);
        std::memcpy(vData.data(), events.data(), events.size() * sizeof(MIDIEVENT));
        hdr.lpData = vData.data();
        hdr.dwBufferLength = static_cast<DWORD>(vData.size());
        hdr.dwBytesRecorded = static_cast<DWORD>(events.size() * sizeof(MIDIEVENT));
        hdr.dwUser = user;
    }
};

// Keeps each position callback with the flags its buffer had when it arrived.
struct cCallbacks {
    std::mutex m;
    std::vector<DWORD> vFlags;
    std::vector<DWORD> vOffsets;
    cThread thread;
    static unsigned Proc(void* arg)
    {
        auto* self = static_cast<cCallbacks*>(arg);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0)) {
            if (msg.message != MM_MOM_POSITIONCB) continue;
            auto* h = reinterpret_cast<const MIDIHDR*>(msg.lParam);
            std::lock_guard lock(self->m);
            // Copied on arrival because the device goes on changing the header: a buffer still
            // queued at its callback is marked done later.
            self->vFlags.push_back(MidiHeaderFlags(*h));
            self->vOffsets.push_back(h->dwOffset);
        }
        return 0;
    }
    cCallbacks() { thread.Start(&Proc, this); }
    ~cCallbacks()
    {
        PostThreadMessageA(thread.ThreadId(), WM_QUIT, 0, 0);
        thread.Wait();
    }
};

class MidiDeviceTest : public ::testing::Test {
protected:
    HMIDISTRM Open(DWORD division)
    {
        HMIDISTRM s = nullptr;
        UINT dev = MIDI_MAPPER;
        EXPECT_EQ(midiStreamOpen(&s, &dev, 1, cb_.thread.ThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
        MIDIPROPTIMEDIV p{sizeof p, division};
        EXPECT_EQ(midiStreamProperty(s, reinterpret_cast<BYTE*>(&p), MIDIPROP_SET | MIDIPROP_TIMEDIV), MMSYSERR_NOERROR);
        return s;
    }
    void Queue(HMIDISTRM s, cBuffer& b)
    {
        // A failed ASSERT leaves this helper but not the calling test. Preparing a header that is
        // already prepared succeeds, which lets a stopped buffer be queued again.
        ASSERT_EQ(midiOutPrepareHeader(s, &b.hdr, sizeof b.hdr), MMSYSERR_NOERROR);
        ASSERT_EQ(midiStreamOut(s, &b.hdr, sizeof b.hdr), MMSYSERR_NOERROR);
    }
    void Close(HMIDISTRM s, std::initializer_list<cBuffer*> buffers)
    {
        // The order matters: reset takes the buffers off the queue, and one still queued would
        // make both unprepare and close answer MIDIERR_STILLPLAYING.
        EXPECT_EQ(midiOutReset(s), MMSYSERR_NOERROR);
        for (cBuffer* b : buffers) EXPECT_EQ(midiOutUnprepareHeader(s, &b->hdr, sizeof b->hdr), MMSYSERR_NOERROR);
        EXPECT_EQ(midiStreamClose(s), MMSYSERR_NOERROR);
    }
    std::vector<uint64_t> NoteTimes()
    {
        std::vector<uint64_t> out;
        // Times are on the recorder's clock, not relative to the stream's restart; entries of
        // other types, such as kSilence, are skipped.
        for (auto& e : rec_.Entries())
            if (e.nType == MEVT_SHORTMSG) out.push_back(e.nMs);
        return out;
    }

    cCallbacks cb_;
    // Constructing the recorder also selects it as the device, so Open needs no Select. Declared
    // after cb_, it is destroyed first, while the callback thread can still take messages.
    plat::cMidiRecorder rec_;
};

// The top byte is zero, the short message type, so MEVT_F_CALLBACK can be or-ed in without
// changing the message.
constexpr DWORD kNote = 0x00643C90;

// If each delta were rounded down on its own, three ticks of 333.33 ms would end at 999; the
// position has to carry the fraction over to reach 1000.
TEST_F(MidiDeviceTest, RecordTimesCarryTheirRemainder)
{
    struct cCase {
        const char* szName;
        // Either ticks a quarter note, or SMPTE with the negated frame rate in the upper of the
        // two bytes: in 0xE728, 0xE7 is -25 and 0x28 is 40 ticks a frame, giving 1000 ticks a
        // second.
        DWORD nDivision;
        std::vector<MIDIEVENT> vEvents;
        std::vector<uint64_t> vWant;
    };
    const DWORD tempo1s = (DWORD(MEVT_TEMPO) << 24) | 1000000;
    // Deltas count from the record before. At the default 500000 us a quarter, 480 ticks last 500
    // ms and the next 960 another 1000 ms, hence 500 and 1500.
    const std::vector<cCase> cases = {
        // A third of a second a tick: 333, 666, then exactly 1000.
        {"thirds", 3, {{0, 0, tempo1s}, {1, 0, kNote}, {1, 0, kNote}, {1, 0, kNote}}, {333, 666, 1000}},
        {"default tempo", 480, {{480, 0, kNote}, {960, 0, kNote}}, {500, 1500}},
        // 25 frames of 40 ticks: a tick a millisecond, tempo records ignored.
        {"SMPTE 25", 0xE728, {{0, 0, tempo1s}, {7, 0, kNote}, {993, 0, kNote}}, {7, 1000}},
        // 29 stands for 30000/1001 frames: 3000 ticks of 10 a frame last 10.01 s.
        {"SMPTE 29.97", 0xE30A, {{3000, 0, kNote}}, {10010}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.szName);
        rec_.Clear();
        const uint64_t start = rec_.Clock();
        HMIDISTRM s = Open(c.nDivision);
        cBuffer b(c.vEvents);
        Queue(s, b);
        ASSERT_EQ(midiStreamRestart(s), MMSYSERR_NOERROR);
        rec_.Run(20000);
        std::vector<uint64_t> notes;
        for (uint64_t t : NoteTimes()) notes.push_back(t - start);
        EXPECT_EQ(notes, c.vWant);
        Close(s, {&b});
    }
}

// At 96 ticks a quarter and the default tempo, a 96-tick delta is 500 ms. The restart comes at
// 1000, so a plays at 1000 and 1500, and b at 2000 and 2500.
TEST_F(MidiDeviceTest, ABufferIsOutOfTheQueueBeforeItsCallback)
{
    HMIDISTRM s = Open(96);
    cBuffer a({{0, 0, kNote}, {96, 0, kNote | MEVT_F_CALLBACK}}, 0);
    cBuffer b({{96, 0, kNote | MEVT_F_CALLBACK}, {96, 0, kNote}}, 1);
    Queue(s, a);
    Queue(s, b);
    EXPECT_TRUE(MidiHeaderFlags(a.hdr) & MHDR_INQUEUE);
    EXPECT_EQ(midiOutUnprepareHeader(s, &a.hdr, sizeof a.hdr), MIDIERR_STILLPLAYING);
    rec_.Run(1000);
    EXPECT_TRUE(NoteTimes().empty());  // opened paused
    ASSERT_EQ(midiStreamRestart(s), MMSYSERR_NOERROR);
    // Ends at 2250, between b's two records, so b has sent its callback but is still queued.
    rec_.Run(1250);
    {
        std::lock_guard lock(cb_.m);
        ASSERT_EQ(cb_.vFlags.size(), 2u);
        EXPECT_FALSE(cb_.vFlags[0] & MHDR_INQUEUE);  // a's last record
        EXPECT_TRUE(cb_.vFlags[0] & MHDR_DONE);
        EXPECT_EQ(cb_.vOffsets[0], sizeof(MIDIEVENT));
        EXPECT_TRUE(cb_.vFlags[1] & MHDR_INQUEUE);  // b's first record: b still plays
        EXPECT_EQ(cb_.vOffsets[1], 0u);
    }
    EXPECT_EQ(NoteTimes(), (std::vector<uint64_t>{1000, 1500, 2000}));
    EXPECT_TRUE(MidiHeaderFlags(b.hdr) & MHDR_INQUEUE);
    rec_.Run(500);
    EXPECT_EQ(NoteTimes().back(), 2500u);
    EXPECT_FALSE(MidiHeaderFlags(b.hdr) & MHDR_INQUEUE);
    Close(s, {&a, &b});
}

TEST_F(MidiDeviceTest, StopDropsTheQueueWithoutCallbacks)
{
    HMIDISTRM s = Open(96);
    cBuffer a({{0, 0, kNote}, {960, 0, kNote | MEVT_F_CALLBACK}});
    Queue(s, a);
    midiStreamRestart(s);
    rec_.Run(100);
    ASSERT_EQ(midiStreamStop(s), MMSYSERR_NOERROR);
    EXPECT_FALSE(MidiHeaderFlags(a.hdr) & MHDR_INQUEUE);
    // The second record, 960 ticks or 5000 ms after the first, would come due during this run if
    // the queue had survived the stop.
    rec_.Run(10000);
    EXPECT_TRUE(cb_.vFlags.empty());
    std::vector<plat::cMidiRecorder::cEntry> all = rec_.Entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].nType, plat::cMidiRecorder::kSilence);
    EXPECT_EQ(all[1].nParm, 1u);  // all sound off too
    // Rewound: queued again after the stop, it plays from time 0 of the restart.
    Queue(s, a);
    midiStreamRestart(s);
    rec_.Run(10);
    // The clock stood at 100 + 10000 when the stream restarted, so a zero delta lands at 10100.
    EXPECT_EQ(NoteTimes().back(), 10100u);
    Close(s, {&a});
}

TEST_F(MidiDeviceTest, BadCallsAreRefused)
{
    HMIDISTRM s = Open(96);
    cBuffer a({{0, 0, kNote}});
    EXPECT_EQ(midiStreamOut(s, &a.hdr, sizeof a.hdr), MIDIERR_UNPREPARED);
    MIDIPROPTIMEDIV zero{sizeof zero, 0};
    EXPECT_EQ(midiStreamProperty(s, reinterpret_cast<BYTE*>(&zero), MIDIPROP_SET | MIDIPROP_TIMEDIV), MMSYSERR_INVALPARAM);
    // The low byte gives zero ticks a frame, so a tick would have no defined length, as with a
    // zero division.
    MIDIPROPTIMEDIV smpte{sizeof smpte, 0xE700};
    EXPECT_EQ(midiStreamProperty(s, reinterpret_cast<BYTE*>(&smpte), MIDIPROP_SET | MIDIPROP_TIMEDIV), MMSYSERR_INVALPARAM);
    MIDIPROPTIMEDIV got{sizeof got, 0};
    EXPECT_EQ(midiStreamProperty(s, reinterpret_cast<BYTE*>(&got), MIDIPROP_GET | MIDIPROP_TIMEDIV), MMSYSERR_NOERROR);
    // The refused settings left the division from Open in place.
    EXPECT_EQ(got.dwTimeDiv, 96u);
    // A header longer than its buffer would be read past its end.
    a.hdr.dwBytesRecorded = a.hdr.dwBufferLength + 12;
    midiOutPrepareHeader(s, &a.hdr, sizeof a.hdr);
    EXPECT_EQ(midiStreamOut(s, &a.hdr, sizeof a.hdr), MMSYSERR_INVALPARAM);
    cBuffer b({{0, 0, kNote}});
    Queue(s, b);
    EXPECT_EQ(midiStreamClose(s), MIDIERR_STILLPLAYING);
    Close(s, {&a, &b});
    EXPECT_EQ(midiStreamRestart(s), MMSYSERR_INVALHANDLE);
    char text[MAXERRORLENGTH];
    EXPECT_TRUE(mciGetErrorStringA(MIDIERR_NODEVICE, text, sizeof text));
    EXPECT_STREQ(text, "There is no MIDI output device.");
    EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
}

// A plain TEST, because the fixture's recorder would itself be the selected device.
TEST(MidiDevice, OpensFailWithoutADevice)
{
    plat::cMidiDevice::Select(nullptr);
    // Starting from a non-null value shows that the failed open itself clears the handle.
    HMIDISTRM s = reinterpret_cast<HMIDISTRM>(1);
    UINT dev = MIDI_MAPPER;
    EXPECT_EQ(midiStreamOpen(&s, &dev, 1, 0, 0, CALLBACK_THREAD), MIDIERR_NODEVICE);
    EXPECT_EQ(s, nullptr);
    // A stream whose device has gone refuses every call.
    auto rec = std::make_unique<plat::cMidiRecorder>();
    ASSERT_EQ(midiStreamOpen(&s, &dev, 1, 0, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    rec.reset();
    EXPECT_EQ(midiStreamRestart(s), MIDIERR_NODEVICE);
    // Closing still succeeds, so a stream that outlives its device can be released.
    EXPECT_EQ(midiStreamClose(s), MMSYSERR_NOERROR);
}

}  // namespace
