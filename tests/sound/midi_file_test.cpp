// The standard MIDI file reader: header checks, the merge into one track, the
// image bytes, the song length, and refusals of damaged files.
#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "midi_builder.h"
#include "platform/text.h"
#include "sound/midi_file.h"

namespace {

using miditest::Be;
using miditest::cTrack;
using miditest::Smf;

std::string Hex(const std::vector<uint8_t>& v)
{
    std::string out;
    char b[4];
    for (uint8_t c : v) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Two tracks: tempo, marker and tempo change in the first; running status and
// events at the same ticks as the first track's in the second.
std::string GoldenSource()
{
    cTrack conductor;
    conductor.Tempo(0, 500000).Ev(96, {0xFF, 0x06, 0x01, 'A'}).Tempo(96, 250000).End();
    cTrack music;
    music.Ev(0, {0xC0, 0x05}).Ev(0, {0x90, 0x3C, 0x64}).Ev(0, {0x3E, 0x64});
    music.Ev(96, {0x80, 0x3C, 0x00}).Ev(0, {0x3E, 0x00});
    music.Ev(384, {0x90, 0x40, 0x64}).Ev(96, {0x40, 0x00}).End();
    return Smf(1, 96, {conductor, music});
}

class MidiFileTest : public ::testing::Test {
protected:
    // Converts bytes written to "x.mid"; the run log holds the refusals.
    bool Convert(const std::string& bytes)
    {
        test::WriteFile("x.mid", bytes);
        file_ = std::make_unique<cMidiFile>("x.mid");
        return file_->HasImage();
    }
    std::string Log() const { return env_.Log(); }

    test::TempDir dir_;
    test::LogAndWindow env_;
    std::unique_ptr<cMidiFile> file_;
};

TEST_F(MidiFileTest, GoldenImageOfATwoTrackFile)
{
    ASSERT_TRUE(Convert(GoldenSource())) << Log();
    // t 0: tempo (track 0 first), program, note on, the running note restated;
    // t 96: the marker before track 1's note offs; t 192: tempo 250000; t 480, 576.
    static const char raw[] = "\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x05\x00\x90\x3C\x64\x00\x90\x3E\x64\x60\xFF\x06\x01\x41"
                              "\x00\x80\x3C\x00\x00\x80\x3E\x00\x60\xFF\x51\x03\x03\xD0\x90\x82\x20\x90\x40\x64\x60\x90"
                              "\x40\x00\x00\xFF\x2F\x00";
    std::string body(raw, sizeof raw - 1);
    std::string want = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18) + Be(uint32_t(body.size()), 4) + body;
    EXPECT_EQ(Hex(file_->Image()), Hex(Bytes(want)));
    // 192 ticks at 500000 us and 384 at 250000, 96 ticks a quarter.
    EXPECT_DOUBLE_EQ(file_->Length(), 2.0);
}

TEST_F(MidiFileTest, SkippedMetaTicksStayWithTheNextEvent)
{
    cTrack t;
    t.Ev(96, {0xFF, 0x06, 0x01, 'M'}).Ev(0, {0x90, 60, 100}).End(48);
    ASSERT_TRUE(Convert(Smf(0, 480, {t})));
    const std::vector<uint8_t>& img = file_->Image();
    ASSERT_EQ(img.size(), 22u + 5 + 4 + 4);
    EXPECT_EQ(img[22], 0x60);      // the marker at delta 96
    EXPECT_EQ(img[27], 0x00);      // the note right after it
    EXPECT_EQ(img[31], 48);        // the end after the track's last delta
    // Without tempo events a quarter lasts 500000 us.
    EXPECT_DOUBLE_EQ(file_->Length(), 144.0 / 480 * 0.5);
}

TEST_F(MidiFileTest, TheFinalEndComesAtTheLatestTrackEnd)
{
    cTrack a, b, c;
    a.Note(0, 0, 60, 10).End(500);  // ends last, though its events end first
    b.Note(0, 1, 62, 100).End();
    c.End();
    ASSERT_TRUE(Convert(Smf(1, 96, {a, b, c})));
    const std::vector<uint8_t>& img = file_->Image();
    // Only one end-of-track, the last event, 410 ticks after b's note off at 100.
    std::string s(img.begin(), img.end());
    EXPECT_EQ(s.find("\xFF\x2F"), s.size() - 3);
    EXPECT_EQ(uint8_t(s[s.size() - 5]), 0x83);
    EXPECT_EQ(uint8_t(s[s.size() - 4]), 0x1A);  // 410 = 3 * 128 + 26
    EXPECT_DOUBLE_EQ(file_->Length(), 510.0 / 96 * 0.5);
}

// The chunk lengths are not read: each track ends at its end-of-track event.
// A length one too big (the whole piece), too small or past any file gives
// the same image.
TEST_F(MidiFileTest, TrackLengthFieldsAreNotUsed)
{
    const std::string whole = GoldenSource();
    ASSERT_TRUE(Convert(whole)) << Log();
    const std::vector<uint8_t> want = file_->Image();
    const size_t second = whole.find("MTrk", 22);
    ASSERT_NE(second, std::string::npos);
    const uint32_t lastLength = uint32_t(whole.size() - second - 8);
    for (const auto& [at, length] : {std::pair<size_t, uint32_t>{second, lastLength + 1}, {14, 0}, {14, 0xFFFFFFFF},
                                     {second, 0x7FFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << "at " << at << " length " << length);
        std::string bytes = whole;
        bytes.replace(at + 4, 4, Be(length, 4));
        ASSERT_TRUE(Convert(bytes)) << Log();
        EXPECT_EQ(Hex(file_->Image()), Hex(want));
    }
}

struct cRefusal {
    const char* szName;
    std::string sBytes;
    const char* szUtf8Reason;
};

std::string WithHeader(int headerLen, int format, int tracks, int division, const std::string& rest)
{
    return "MThd" + Be(headerLen, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2) + rest;
}

TEST_F(MidiFileTest, DamagedFilesAreRefusedWithTheirReason)
{
    const std::string okTrack = miditest::Chunk(cTrack().Note(0, 0, 60, 96).End());
    cTrack far;
    for (int i = 0; i < 17; ++i) far.Ev(0x0FFFFFFF, {0xC0, 1});
    const std::vector<cRefusal> cases = {
        {"not MThd", "MTHd" + WithHeader(6, 0, 1, 96, okTrack).substr(4), "標準MIDIでない(4)"},
        {"header length 7", WithHeader(7, 0, 1, 96, okTrack), "標準MIDIでない(6)"},
        {"format 2", WithHeader(6, 2, 1, 96, okTrack), "対応フォーマットが2でない"},
        {"format 3", WithHeader(6, 3, 1, 96, okTrack), "対応フォーマットが0または1でない"},
        {"no MTrk", WithHeader(6, 0, 1, 96, "MTRk" + okTrack.substr(4)), "標準MIDIでない(4)"},
        {"no tracks", WithHeader(6, 0, 0, 96, okTrack), "トラックがありません"},
        {"division 0", WithHeader(6, 0, 1, 0, okTrack), "時間単位が0です"},
        {"SMPTE without ticks", WithHeader(6, 0, 1, 0xE700, okTrack), "時間単位が0です"},
        {"four-byte VLQ", WithHeader(6, 0, 1, 96, "MTrk" + Be(8, 4) + std::string("\xFF\xFF\xFF\xFF\xC0\x01\x00\x00", 8)),
         "可変長数値が不正です"},
        {"sysex past the end", WithHeader(6, 0, 1, 96, miditest::Chunk(cTrack().Raw(0, std::string("\xF0\x7F\x01", 3)))),
         "イベントの長さがファイルを越えています"},
        {"two tracks, one given", WithHeader(6, 1, 2, 96, okTrack), "ファイルが途中で終わっています"},
        {"time past 32 bits", WithHeader(6, 0, 1, 96, miditest::Chunk(far.End())), "時間が大きすぎます"},
    };
    for (const cRefusal& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_FALSE(Convert(c.sBytes));
        EXPECT_NE(Log().find(std::string("Midi x.mid Init ") + plat::Utf8ToSjis(c.szUtf8Reason) + "\r\n"), std::string::npos)
            << Log();
        EXPECT_EQ(file_->Length(), 0.0);
    }
}

TEST_F(MidiFileTest, EveryTruncationIsRefused)
{
    const std::string whole = GoldenSource();
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        cMidiFile f("unused.mid");
        // Read from a block of exactly n bytes, so an over-read is caught by the sanitizer.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        EXPECT_FALSE(f.Convert(cut.data(), cut.size()));
        EXPECT_FALSE(f.HasImage());
    }
}

TEST_F(MidiFileTest, AMissingFileIsLogged)
{
    cMidiFile f("bgm\\none.mid");
    EXPECT_FALSE(f.HasImage());
    EXPECT_NE(Log().find(std::string("Midi bgm\\none.mid Create ") + SJ("ファイルが開けません")), std::string::npos) << Log();
}

TEST(MidiVlq, RoundTripAndLimits)
{
    struct cCase {
        uint32_t nValue;
        std::string sBytes;
    };
    const std::vector<cCase> cases = {{0, std::string(1, '\0')},      {0x7F, "\x7F"},         {0x80, std::string("\x81\x00", 2)},
                                      {0x3FFF, "\xFF\x7F"},           {0x4000, std::string("\x81\x80\x00", 3)},
                                      {0x0FFFFFFF, "\xFF\xFF\xFF\x7F"}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.nValue);
        uint8_t out[4] = {};
        int n = WriteVlq(out, c.nValue);
        ASSERT_EQ(n, int(c.sBytes.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.sBytes);
        uint32_t back = 1;
        EXPECT_EQ(ReadVlq(out, 4, back), n);
        EXPECT_EQ(back, c.nValue);
        // One byte short is no value.
        EXPECT_EQ(ReadVlq(out, n - 1, back), 0);
    }
    uint8_t out[4];
    EXPECT_EQ(WriteVlq(out, 0x10000000), 0);
    const uint8_t endless[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    uint32_t v;
    EXPECT_EQ(ReadVlq(endless, 5, v), 0);
}

}  // namespace
