// The MIDI stream player on the recording device: timing, buffer alternation,
// looping, stop, pause, and the layouts other writers produce.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../support/test_support.h"
#include "midi_builder.h"
#include "platform/midi_recorder.h"
#include "platform/text.h"
#include "sound/midi_set.h"
#include "sound/midi_stream.h"

namespace {

using miditest::cTrack;
using miditest::Smf;
using Entry = plat::cMidiRecorder::cEntry;

// nParm holds the message with its status in the lowest byte: 0x643C90 is status 0x90, key 0x3C,
// velocity 0x64. Masking with 0xF0 accepts any channel. A velocity of 0 is a note off under the
// same status, so 0x003C90 is not counted.
bool IsNoteOn(const Entry& e) { return e.nType == MEVT_SHORTMSG && (e.nParm & 0xF0) == 0x90 && (e.nParm >> 16) != 0; }
// The player sends the end of the piece as a short message made of the file's bytes FF 2F, low
// byte first, so it shows up among the notes and has to be told apart from them.
bool IsEnd(const Entry& e) { return e.nType == MEVT_SHORTMSG && e.nParm == 0x2FFF; }

// Keeps the order of recording, which the tests rely on when they compare the times with a list. A
// plain function pointer is taken, so a lambda with captures cannot be passed.
std::vector<Entry> Where(const std::vector<Entry>& all, bool (*pick)(const Entry&))
{
    std::vector<Entry> out;
    for (const Entry& e : all)
        if (pick(e)) out.push_back(e);
    return out;
}

// The times are on the recorder's own clock, which runs on from one Run to the next and is not set
// back by Clear.
std::vector<uint64_t> Times(const std::vector<Entry>& v)
{
    std::vector<uint64_t> out;
    for (const Entry& e : v) out.push_back(e.nMs);
    return out;
}

// Nothing sounds in real time: a test starts a player, moves the recorder's clock with Run and
// then reads what arrived. The players are locals of the tests, so they are gone before the
// recorder and the directory are.
class MidiStreamTest : public ::testing::Test {
protected:
    std::unique_ptr<cMidiStream> Open(const std::string& bytes)
    {
        // Each call overwrites the same x.mid, so the file has to be written before the player is
        // made from it. The fixed name is also the one the log checks look for.
        test::WriteFile("x.mid", bytes);
        auto s = std::make_unique<cMidiStream>("x.mid");
        EXPECT_TRUE(s->HasImage()) << env_.Log();
        return s;
    }

    // Declared first, so it is made before the other members and destroyed after them.
    test::TempDir dir_;
    test::LogAndWindow env_;
    plat::cMidiRecorder rec_;
};

// 96 ticks a quarter at 500000 us: 10 ms is 1.92 ticks; notes of 96 ticks last 500 ms.
TEST_F(MidiStreamTest, ALongPieceAlternatesBuffersWithoutAGap)
{
    // 1500 notes, 3000 records: two buffers and a half.
    auto s = Open(miditest::Scale(1500, 96));
    s->Restart(false);
    // 1500 notes of 500 ms take 750000 ms; the extra second lets the end event arrive and the
    // player stop.
    rec_.Run(1500 * 500 + 1000);
    std::vector<Entry> all = rec_.Entries();
    std::vector<Entry> shorts;
    for (const Entry& e : all)
        if (e.nType == MEVT_SHORTMSG) shorts.push_back(e);
    // 1500 note ons, 1500 note offs and the end event.
    ASSERT_EQ(shorts.size(), 3001u);
    for (size_t i = 0; i < shorts.size(); ++i) {
        SCOPED_TRACE(i);
        // Each note on and off at its exact time.
        ASSERT_EQ(shorts[i].nMs, (i + 1) / 2 * 500);
        // 2000 records a buffer; the buffers take turns.
        ASSERT_EQ(shorts[i].nUser, (i / 2000) % 2);
    }
    EXPECT_TRUE(IsEnd(shorts.back()));
    EXPECT_EQ(s->State(), cMidiStream::STATE_STOPPED);
}

TEST_F(MidiStreamTest, LoopingStartsAgainFromTheStart)
{
    cTrack t;
    // At 96 ticks to 500 ms the notes start at 0, 250 and 500 ms, the last one ends at 1000, and
    // the end event's own 48 ticks make 1250. A loop that dropped those last ticks would start its
    // next pass 250 ms early.
    t.Note(0, 0, 60, 48).Note(0, 0, 62, 48).Note(0, 0, 64, 96).End(48);  // 1.25 s
    auto s = Open(Smf(0, 96, {t}));
    s->Restart(true);
    // Two whole passes and 600 ms of the third, so all three of its notes have started but its
    // end, at 3750, has not come.
    rec_.Run(3100);
    std::vector<Entry> on = Where(rec_.Entries(), IsNoteOn);
    std::vector<uint64_t> want;
    for (uint64_t loop : {0, 1250, 2500})
        for (uint64_t at : {0, 250, 500})
            if (loop + at < 3100) want.push_back(loop + at);
    EXPECT_EQ(Times(on), want);
    EXPECT_EQ(Times(Where(rec_.Entries(), IsEnd)), (std::vector<uint64_t>{1250, 2500}));
    EXPECT_EQ(s->State(), cMidiStream::STATE_PLAYING);
}

TEST_F(MidiStreamTest, WithoutLoopingItEndsStoppedAndRewound)
{
    auto s = Open(miditest::Scale(3, 96));
    const size_t whole = s->Image().size();
    s->Restart(false);
    rec_.Run(5000);
    EXPECT_EQ(s->State(), cMidiStream::STATE_STOPPED);
    // The first buffer is queued again, holding the whole short piece.
    EXPECT_EQ(s->ReadPosition(), whole);
    rec_.Clear();
    s->Restart(false);
    rec_.Run(5000);
    // The clock stood at 5000 when the second play began, so the piece starts there and again from
    // its first note.
    EXPECT_EQ(Times(Where(rec_.Entries(), IsNoteOn)), (std::vector<uint64_t>{5000, 5500, 6000}));
}

TEST_F(MidiStreamTest, TheEndComesAtTheSongLength)
{
    struct cCase {
        const char* szName;
        std::string sBytes;
    };
    cTrack tempos;
    // 700 ticks at 400000 us and 333 + 17 at 1234567 us, 96 to the quarter, are about 2916.7 +
    // 4501.0 = 7417.7 ms. Lengths that do not fall on whole milliseconds show whether rounding
    // adds up.
    tempos.Tempo(0, 400000).Note(0, 0, 60, 700).Tempo(0, 1234567).Note(0, 0, 61, 333).End(17);
    const std::vector<cCase> cases = {
        {"no tempo events", miditest::Scale(7, 1000, 480)},
        {"tempo changes", Smf(0, 96, {tempos})},
        {"format 1", Smf(1, 120, {cTrack().Tempo(0, 600000).End(), cTrack().Note(10, 1, 40, 1234).End(5)})},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Drops what the previous case left, including anything recorded when its player was
        // deleted. The clock goes on, so the start is noted below and subtracted.
        rec_.Clear();
        auto s = Open(c.sBytes);
        const uint64_t start = rec_.Clock();
        s->Restart(false);
        rec_.Run(static_cast<uint64_t>(s->Length() * 1000) + 100);
        std::vector<Entry> end = Where(rec_.Entries(), IsEnd);
        ASSERT_EQ(end.size(), 1u);
        // The recorder stamps whole milliseconds while Length has a fraction, hence the tolerance
        // of one.
        EXPECT_NEAR(double(end[0].nMs - start), s->Length() * 1000, 1.0);
    }
}

TEST_F(MidiStreamTest, PauseHoldsThePositionAndReleasesNotes)
{
    auto s = Open(miditest::Scale(4, 96));
    s->Restart(false);
    rec_.Run(750);
    // 1 pauses and keeps the position; 0, used in the next test, stops and rewinds.
    s->Stop(1);
    EXPECT_EQ(s->State(), cMidiStream::STATE_PAUSED);
    std::vector<Entry> all = rec_.Entries();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().nType, plat::cMidiRecorder::kSilence);
    EXPECT_EQ(all.back().nParm, 0u);  // notes off, no cut
    rec_.Run(10000);
    // Ten seconds of device time add no entry, so nothing queued leaks out during the pause.
    EXPECT_EQ(rec_.Entries().size(), all.size());
    // From the paused state Restart resumes instead of rewinding. The clock is at 750 + 10000 =
    // 10750, so the note due in 250 ms sounds at 11000 and the last one at 11500.
    s->Restart(false);
    rec_.Run(2000);
    // The third note was 250 ms away when paused.
    EXPECT_EQ(Times(Where(rec_.Entries(), IsNoteOn)), (std::vector<uint64_t>{0, 500, 11000, 11500}));
}

TEST_F(MidiStreamTest, StopRewindsAndTheNextRestartPlaysFromTheStart)
{
    auto s = Open(miditest::Scale(4, 96));
    s->Restart(true);
    rec_.Run(750);
    s->Stop(0);
    EXPECT_EQ(s->State(), cMidiStream::STATE_STOPPED);
    rec_.Run(1000);
    s->Restart(true);
    rec_.Run(600);
    // Stopped at 750 and started again at 1750: the first note comes at once and the second 500 ms
    // later. Had the position been kept, the first would have come at 2000.
    EXPECT_EQ(Times(Where(rec_.Entries(), IsNoteOn)), (std::vector<uint64_t>{0, 500, 1750, 2250}));
}

TEST_F(MidiStreamTest, DeletingAPlayingPlayerLeavesTheDeviceQuiet)
{
    auto s = Open(miditest::Scale(3000, 10));
    s->Restart(true);
    rec_.Run(12345);
    s.reset();
    // Forgets what was played before the deletion, so a note found below could only come from a
    // buffer still queued on the device.
    rec_.Clear();
    rec_.Run(60000);
    for (const Entry& e : rec_.Entries()) EXPECT_EQ(e.nType, plat::cMidiRecorder::kSilence);
}

TEST_F(MidiStreamTest, MetaTicksSkippedAtABufferEndReachTheNextBuffer)
{
    // 1000 notes fill the first buffer; a marker 96 ticks later is the last
    // thing it consumes, and the note after it opens the second buffer.
    cTrack t;
    // Two records a note, so 1000 notes are exactly the 2000 records of one buffer.
    for (int i = 0; i < 1000; ++i) t.Note(0, 0, 60, 96);
    t.Ev(96, {0xFF, 0x06, 0x01, 'M'}).Note(0, 0, 62, 96).End();
    auto s = Open(Smf(0, 96, {t}));
    s->Restart(false);
    rec_.Run(2000 * 1000);
    std::vector<Entry> on = Where(rec_.Entries(), IsNoteOn);
    ASSERT_EQ(on.size(), 1001u);
    EXPECT_EQ(on.back().nUser, 1u);
    // The notes end at 500000 ms and the marker's 96 ticks add 500. If the ticks were lost between
    // the buffers the note would sound at 500000.
    EXPECT_EQ(on.back().nMs, 1000u * 500 + 500);
}

TEST_F(MidiStreamTest, ASysExTooLargeForABufferIsSkipped)
{
    cTrack t;
    // Neither system exclusive message adds time: the note ends at tick 96 (500 ms), where the
    // small message must come out, and the second note starts 96 ticks later, at 1000 ms.
    t.Note(0, 0, 60, 96).SysEx(0, std::string(24000, '\x10') + "\xF7").SysEx(0, "\x7E\x7F\x09\x01\xF7").Note(96, 0, 62, 96).End();
    auto s = Open(Smf(0, 96, {t}));
    s->Restart(false);
    rec_.Run(3000);
    EXPECT_EQ(Times(Where(rec_.Entries(), IsNoteOn)), (std::vector<uint64_t>{0, 1000}));
    std::vector<Entry> longs;
    for (const Entry& e : rec_.Entries())
        if (e.nType == MEVT_LONGMSG) longs.push_back(e);
    ASSERT_EQ(longs.size(), 1u);
    // The device gets the message with its leading F0 but without the length byte that follows it
    // in the file.
    EXPECT_EQ(std::string(longs[0].vLong.begin(), longs[0].vLong.end()), "\xF0\x7E\x7F\x09\x01\xF7");
    EXPECT_EQ(longs[0].nMs, 500u);
    EXPECT_NE(env_.Log().find("Midi x.mid Out "), std::string::npos);
}

// Layouts of other writers, each played to its end: every note sounds once,
// in time order, and the end comes last.
TEST_F(MidiStreamTest, OtherWritersLayoutsPlayToTheirEnd)
{
    struct cCase {
        const char* szName;
        std::string sBytes;
        size_t nNotes;
    };
    cTrack running;  // one status for a whole run of notes, velocity 0 as note off
    running.Ev(0, {0x90, 60, 90});
    // After the first event only data bytes follow. Each step releases the previous key with
    // velocity 0 and strikes the next, giving 20 notes on keys 60 to 79.
    for (int i = 1; i < 20; ++i) running.Ev(48, {60 + i - 1, 0}).Ev(0, {60 + i, 90});
    running.Ev(48, {79, 0}).End();
    // A track with no notes that ends at tick 2000, later than the 15 others, so the end of the
    // song has to come from it. The others give 15 * 6 = 90 notes.
    std::vector<cTrack> many(1, cTrack().Tempo(0, 450000).Ev(0, {0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g'}).End(2000));
    for (int ch = 0; ch < 15; ++ch) {
        cTrack t;
        t.Ev(0, {0xC0 | ch, ch * 5}).Ev(0, {0xB0 | ch, 7, 100});
        for (int n = 0; n < 6; ++n) t.Note(ch * 3, ch, 40 + ch + n, 60 + ch);
        many.push_back(t.End());
    }
    cTrack mixed;
    mixed.SysEx(0, std::string("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10)).Note(10, 0, 60, 90);
    // The F7 event carries two raw bytes in the middle of the notes. The length 4 is spelled out
    // like the 10 above, where the data holds zero bytes that would cut a plain literal short.
    mixed.Ev(0, {0xFF, 0x06, 0x02, 'A', 'B'}).Ev(5, {0xE0, 0x00, 0x50}).Raw(0, std::string("\xF7\x02\xF3\x01", 4));
    mixed.Note(0, 0, 62, 90).Ev(0, {0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41}).Note(30, 0, 64, 90).End();
    cTrack shortOne, longOne;
    shortOne.Note(0, 1, 70, 10).End();
    longOne.Note(500, 2, 72, 700).End(300);
    const std::vector<cCase> cases = {
        {"format 0 running status", Smf(0, 96, {running}), 20},
        {"format 1 sixteen tracks", Smf(1, 192, many), 90},
        {"meta and sysex between notes", Smf(0, 96, {mixed}), 3},
        {"a track ending early", Smf(1, 96, {cTrack().End(), shortOne, longOne}), 2},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.szName);
        rec_.Clear();
        auto s = Open(c.sBytes);
        s->Restart(false);
        rec_.Run(static_cast<uint64_t>(s->Length() * 1000) + 1000);
        std::vector<Entry> all = rec_.Entries();
        EXPECT_EQ(Where(all, IsNoteOn).size(), c.nNotes);
        std::vector<Entry> ends = Where(all, IsEnd);
        ASSERT_EQ(ends.size(), 1u);
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].nMs, all[i].nMs);
        for (const Entry& e : all) {
            // Silence entries are left out, as the player may quiet the device after the end has
            // been reached.
            if (e.nType != plat::cMidiRecorder::kSilence) {
                EXPECT_LE(e.nMs, ends[0].nMs);
            }
        }
        EXPECT_EQ(s->State(), cMidiStream::STATE_STOPPED);
    }
}

// Channel pressure carries one data byte, in the file and on the device; the
// running status after it is its own.
TEST_F(MidiStreamTest, ChannelPressureHasOneDataByte)
{
    cTrack t;
    // If pressure were read with two data bytes, the first one would swallow the delta 5 after
    // 0x4A and everything behind it would be misread. The lone 0x30 runs under status 0xD0, and
    // {62, 80} under the restated 0x90.
    t.Ev(0, {0x90, 60, 90}).Ev(10, {0xD0, 0x4A}).Ev(5, {0x30}).Ev(5, {0x90, 60, 0}).Ev(0, {62, 80}).Ev(20, {62, 0}).End();
    rec_.Clear();
    auto s = Open(Smf(0, 96, {t}));
    s->Restart(false);
    rec_.Run(static_cast<uint64_t>(s->Length() * 1000) + 1000);
    std::vector<DWORD> shorts;
    for (const Entry& e : rec_.Entries())
        if (e.nType == MEVT_SHORTMSG && !IsEnd(e)) shorts.push_back(e.nParm);
    EXPECT_EQ(shorts, (std::vector<DWORD>{0x5A3C90, 0x4AD0, 0x30D0, 0x003C90, 0x503E90, 0x003E90}));
}

TEST_F(MidiStreamTest, TheSetPlaysOnlyLowerCaseMidFiles)
{
    // Both spellings exist and hold a valid piece, so the refusal of x.MID comes from its
    // extension and not from a missing or damaged file.
    test::WriteFile("x.MID", miditest::Scale(2, 96));
    test::WriteFile("x.mid", miditest::Scale(2, 96));
    test::WriteFile("bad.mid", "MThd");
    cMidiSet set;
    set.SetChannels(1);
    EXPECT_EQ(set.Play(0, "x.MID", false), 0);
    EXPECT_EQ(set.Play(1, "x.mid", false), 0);  // no such channel
    EXPECT_EQ(set.Play(0, "bad.mid", true), 0);
    ASSERT_NE(set.Player(0), nullptr);  // stays until the next play
    EXPECT_FALSE(set.Player(0)->HasImage());
    EXPECT_EQ(set.Play(0, "x.mid", true), 1);
    EXPECT_EQ(set.Player(0)->State(), cMidiStream::STATE_PLAYING);
    rec_.Run(100);
    // Takes the same argument as the player's Stop: 1 pauses, and 0 then turns the paused player
    // into a stopped one.
    set.StopAll(1);
    EXPECT_EQ(set.Player(0)->State(), cMidiStream::STATE_PAUSED);
    set.StopAll(0);
    EXPECT_EQ(set.Player(0)->State(), cMidiStream::STATE_STOPPED);
}

TEST_F(MidiStreamTest, WithoutADeviceTheOpenIsLoggedOnce)
{
    // Takes the recorder away before the player is made. The file still converts, and restarting,
    // pausing and deleting must all work with no device.
    plat::cMidiDevice::Select(nullptr);
    auto s = Open(miditest::Scale(2, 96));
    s->Restart(true);
    s->Stop(1);
    s.reset();
    std::string log = env_.Log();
    EXPECT_NE(log.find("Midi x.mid Open There is no MIDI output device."), std::string::npos) << log;
    // Searches on from the first "Open" for another entry of this player; finding none shows that
    // the later calls did not log the failure again.
    EXPECT_EQ(log.find("Midi x.mid", log.find("Open") + 1), std::string::npos) << log;
}

// A converted file's events after the image header, filled into one stream
// buffer at once (the buffer starts as garbage).
struct cFilledBuffer {
    std::vector<char> data = std::vector<char>(cMidiStream::kBufferSize, 'x');
    MIDIHDR h{};
    size_t nTaken = 0;

    explicit cFilledBuffer(const cMidiFile& f)
    {
        // h points into this object's own data, so a copy of the struct would still refer to the
        // original's buffer.
        h.lpData = data.data();
        h.dwBufferLength = cMidiStream::kBufferSize;
        // Ticks of skipped events that wait for the next record. They start at 0 and are dropped
        // here, since one fill takes the whole piece.
        DWORD carry = 0;
        bool tooLarge = false;
        nTaken = FillMidiBuffer(f.Image(), kMidiImageHeader, h, carry, tooLarge);
    }
};

TEST(MidiFillBuffer, MarkerTicksGoToTheNoteAfterIt)
{
    // No such file is there, so the constructor leaves no image; it comes from Convert, which
    // reads the bytes in memory.
    cMidiFile f("unused.mid");
    cTrack t;
    t.Ev(96, {0xFF, 0x06, 0x01, 'M'}).Ev(0, {0x90, 60, 100}).Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}).End(10);
    std::string bytes = Smf(0, 96, {t});
    ASSERT_TRUE(f.Convert(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const cFilledBuffer b(f);
    EXPECT_EQ(b.nTaken, f.Image().size() - kMidiImageHeader);
    // Three records of 12 bytes: the note, the tempo and the end. The marker gives no record, only
    // its 96 ticks, which the note takes over.
    ASSERT_EQ(b.h.dwBytesRecorded, 36u);
    MIDIEVENT ev[3];
    std::memcpy(ev, b.data.data(), sizeof ev);
    EXPECT_EQ(ev[0].dwDeltaTime, 96u);
    EXPECT_EQ(ev[0].dwEvent, 0x00643C90u);
    // The type sits in the top byte and the tempo's three bytes 07 A1 20, read high byte first,
    // are 500000 in the lower 24 bits.
    EXPECT_EQ(ev[1].dwEvent, (DWORD(MEVT_TEMPO) << 24) | 500000u);
    EXPECT_EQ(ev[2].dwDeltaTime, 10u);
    EXPECT_EQ(ev[2].dwEvent, MEVT_F_CALLBACK | 0x2FFFu);
    EXPECT_EQ(b.data[36], 0);  // the rest of the buffer cleared
}

// Channel pressure and program change carry one data byte, also under running
// status: the image restates the status, and the buffer's event words hold the
// one byte with the next event read right after it.
TEST(MidiFillBuffer, PressureAndProgramTakeOneDataByte)
{
    cMidiFile f("unused.mid");
    cTrack t;
    // Two pressures, a note on and two programs on channel 1, the second of each pair under
    // running status.
    t.Ev(0, {0xD1, 0x40}).Ev(5, {0x41}).Ev(0, {0x91, 60, 100}).Ev(0, {0xC1, 3}).Ev(7, {4}).End();
    std::string bytes = Smf(0, 96, {t});
    ASSERT_TRUE(f.Convert(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const std::vector<uint8_t> events(f.Image().begin() + kMidiImageHeader, f.Image().end());
    const std::vector<uint8_t> want = {0x00, 0xD1, 0x40, 0x05, 0xD1, 0x41, 0x00, 0x91, 0x3C, 0x64, 0x00,
                                       0xC1, 0x03, 0x07, 0xC1, 0x04, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(events, want);
    const cFilledBuffer b(f);
    EXPECT_EQ(b.nTaken, f.Image().size() - kMidiImageHeader);
    ASSERT_EQ(b.h.dwBytesRecorded, 6 * sizeof(MIDIEVENT));
    MIDIEVENT ev[6];
    std::memcpy(ev, b.data.data(), sizeof ev);
    const DWORD wantDelta[6] = {0, 5, 0, 0, 7, 0};
    // With one data byte the upper bytes stay zero: D1 40 becomes 0x40D1, while the note on with
    // two becomes 0x643C91. A byte taken from the next event would show up here and shift the
    // deltas above.
    const DWORD wantEvent[6] = {0x40D1u, 0x41D1u, 0x643C91u, 0x03C1u, 0x04C1u, MEVT_F_CALLBACK | 0x2FFFu};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ev[i].dwDeltaTime, wantDelta[i]) << i;
        EXPECT_EQ(ev[i].dwEvent, wantEvent[i]) << i;
    }
}

}  // namespace
