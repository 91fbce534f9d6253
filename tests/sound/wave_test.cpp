// The WAV reader on images made here: the layouts it takes, the ones it
// refuses with their messages, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "../support/test_support.h"
#include "platform/text.h"
#include "platform/wav_image.h"
#include "sound/wave.h"

namespace {

using plat::RiffWave;
using plat::WavChunk;
using plat::WavFmtBody;

// Builds WAV images in memory, writes them to a file and loads them with LoadWave, checking the
// result, the bytes kept, the format fields and the run log. A table of layouts shares one loading
// helper and one Wave object, so what an earlier image left behind would show in the next check.
// The other tests cover the format fields at several rates and paths that give no file. The eight
// data bytes all differ, so a shifted or shortened payload can't pass.
const std::string kData = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
const std::string kFmt16 = WavChunk("fmt ", WavFmtBody(1, 1, 22050, 16));

constexpr const char* kBadFile = "不正なファイルです";
constexpr const char* kUnsupported = "対応していない形式か";
constexpr const char* kNotPcm = "PCM形式以外の形式です";

// Lowest byte first, as RIFF sizes are stored: 1000000 is 0x000F4240 and becomes 40 42 0F 00.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

struct Case {
    const char* name;
    std::string image;
    bool ok;
    // A null message also applies to refused images: LoadWave then returns false, and the log must
    // hold no failure text.
    const char* message;  // UTF-8 part of the logged message; null for none
    // Expected for both vData.size() and dwSize, and 0 whenever the image is refused.
    size_t dataBytes;
};

class WaveTest : public ::testing::Test {
protected:
    // Loads the image from a file and returns the run log's text.
    std::string Load(const std::string& image, bool* ok)
    {
        // Written as wave/t.wav but loaded as wave\T.WAV, so every load also depends on the
        // backslash and the letter case being resolved.
        test::WriteFile("wave/t.wav", image);
        // Cases that expect no message run after cases that log one, so they rely on this call
        // starting an empty report.
        RunLogOpen("Report_Game.txt");
        *ok = LoadWave("wave\\T.WAV", wave_);
        return plat::SjisToUtf8(test::ReadFile("Report_Game.txt"));
    }
    test::TempDir dir_;
    Wave wave_;
};

TEST_F(WaveTest, LayoutsAndRefusals)
{
    // 52 bytes: a 12-byte RIFF header, a 24-byte fmt chunk and a 16-byte data chunk. Cutting at 12
    // + 8 + 10 keeps 10 of the 16 format bytes, dropping 3 bytes leaves 5 of data, and dropping 8
    // ends the image right after the data header.
    std::string cutRiff = RiffWave(kFmt16 + WavChunk("data", kData));
    // Sizes larger than the file are cut to what is there for data, but refused for fmt. Chunks
    // are searched forwards, so data placed before fmt isn't found, and a chunk of odd size is
    // followed by a pad byte that must be skipped.
    const Case cases[] = {
        {"fmt 16", RiffWave(kFmt16 + WavChunk("data", kData)), true, nullptr, 8},
        {"fmt 18", RiffWave(WavChunk("fmt ", WavFmtBody(1, 1, 22050, 16, 18)) + WavChunk("data", kData)), true,
         nullptr, 8},
        {"fmt 40 extensible", RiffWave(WavChunk("fmt ", WavFmtBody(0xFFFE, 2, 48000, 16, 40)) + WavChunk("data", kData)),
         false, kUnsupported, 0},
        {"fmt 19", RiffWave(WavChunk("fmt ", WavFmtBody(1, 1, 22050, 16, 19)) + WavChunk("data", kData)), false,
         kUnsupported, 0},
        {"fmt 14 leaves no sample size", RiffWave(WavChunk("fmt ", WavFmtBody(1, 1, 22050, 16, 14)) + WavChunk("data", kData)),
         false, kUnsupported, 0},
        {"float", RiffWave(WavChunk("fmt ", WavFmtBody(3, 1, 22050, 32)) + WavChunk("data", kData)), false, kNotPcm, 0},
        {"no RIFF", "RIFX" + cutRiff.substr(4), false, kBadFile, 0},
        {"RIFF of another form", "RIFF" + Le32(4 + 8) + "AVI " + WavChunk("data", ""), false, kBadFile, 0},
        {"cut inside the RIFF header", cutRiff.substr(0, 6), false, kBadFile, 0},
        {"empty file", "", false, kBadFile, 0},
        {"no fmt", RiffWave(WavChunk("data", kData)), false, nullptr, 0},
        {"no data", RiffWave(kFmt16), false, nullptr, 0},
        {"empty data", RiffWave(kFmt16 + WavChunk("data", "")), false, nullptr, 0},
        {"data before fmt is not found", RiffWave(WavChunk("data", kData) + kFmt16), false, nullptr, 0},
        {"fmt cut short", cutRiff.substr(0, 12 + 8 + 10), false, kUnsupported, 0},
        {"data cut to what is held", cutRiff.substr(0, cutRiff.size() - 3), true, nullptr, 5},
        {"data header only", cutRiff.substr(0, cutRiff.size() - 8), false, nullptr, 0},
        {"LIST before data",
         RiffWave(kFmt16 + WavChunk("LIST", "INFOICMT" + Le32(3) + "ab\0\0") + WavChunk("data", kData)), true, nullptr,
         8},
        {"chunks before fmt and after data",
         RiffWave(WavChunk("JUNK", std::string(28, '\0')) + kFmt16 + WavChunk("fact", Le32(4)) + WavChunk("data", kData) +
                  WavChunk("LIST", "INFO")),
         true, nullptr, 8},
        {"odd chunks with their pad byte",
         RiffWave(WavChunk("junk", "abc") + kFmt16 + WavChunk("note", "x") + WavChunk("data", kData.substr(0, 7))), true,
         nullptr, 7},
        {"RIFF size past the end", "RIFF" + Le32(0xFFFFFFF0u) + cutRiff.substr(8), true, nullptr, 8},
        {"data size past the end", RiffWave(kFmt16 + "data" + Le32(1000000) + kData), true, nullptr, 8},
        {"huge fmt size", RiffWave("fmt " + Le32(0xFFFFFFFFu) + std::string(16, '\0')), false, kUnsupported, 0},
    };
    for (const Case& c : cases) {
        bool ok = false;
        std::string log = Load(c.image, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        // wave_ still holds the previous case's result, so a refusal has to empty it: the
        // extensible case expects 0 bytes straight after a load of 8.
        EXPECT_EQ(wave_.vData.size(), c.dataBytes) << c.name;
        EXPECT_EQ(wave_.dwSize, c.dataBytes) << c.name;
        if (c.message) {
            // The log names the file as the caller wrote it, not as it is spelt on disk.
            EXPECT_NE(log.find("wave\\T.WAV の読み込みに失敗しました…"), std::string::npos) << c.name << log;
            EXPECT_NE(log.find(c.message), std::string::npos) << c.name << log;
        } else {
            EXPECT_EQ(log.find("失敗"), std::string::npos) << c.name << log;
        }
        if (c.ok) {
            // A shortened payload must be a prefix of the original: with 5 bytes held, 01 to 05.
            EXPECT_EQ(std::string(wave_.vData.begin(), wave_.vData.end()), kData.substr(0, c.dataBytes)) << c.name;
        }
    }
}

TEST_F(WaveTest, TheFormatBlockIsReadAsWrittenAtAnyRate)
{
    for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u}) {
        for (uint16_t channels : {1, 2}) {
            bool ok = false;
            Load(plat::PcmWavImage(channels, rate, 16, kData), &ok);
            ASSERT_TRUE(ok) << rate;
            EXPECT_EQ(wave_.wfx.wFormatTag, 1);
            EXPECT_EQ(wave_.wfx.nChannels, channels);
            EXPECT_EQ(wave_.wfx.nSamplesPerSec, rate);
            // Bytes per second are rate times frame size: 44100 Hz in stereo gives 44100 * 2 * 2 =
            // 176400.
            EXPECT_EQ(wave_.wfx.nAvgBytesPerSec, rate * channels * 2);
            EXPECT_EQ(wave_.wfx.nBlockAlign, channels * 2);
            EXPECT_EQ(wave_.wfx.wBitsPerSample, 16);
        }
    }
}

TEST_F(WaveTest, AMissingFileOrTheFolderItselfIsFalseWithoutAMessage)
{
    // Opens the report directly, because Load would first write a file.
    RunLogOpen("Report_Game.txt");
    EXPECT_FALSE(LoadWave("wave\\none.wav", wave_));
    EXPECT_FALSE(LoadWave("", wave_));  // resolves to the project folder
    EXPECT_FALSE(LoadWave("..\\outside.wav", wave_));
    // Searches the raw bytes of the report, so the word goes through SJ, whereas Load converts the
    // log to UTF-8 instead. The report was opened once, so this covers all three calls.
    EXPECT_EQ(test::ReadFile("Report_Game.txt").find(SJ("失敗")), std::string::npos);
}

}  // namespace
