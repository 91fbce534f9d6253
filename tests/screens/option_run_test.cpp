// The options screen in the runtime, headless on the demo: one process opens
// it from the title, changes every option and leaves; the next one finds the
// choices in Option.dat and on its screen, and hears the volume steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "base/record.h"
#include "platform/wav_image.h"
#include "project/option_data.h"
#include "project/paths.h"

namespace {

namespace fs = std::filesystem;

// From the title (options is the item above quit) into the options screen,
// whose fade-in is over by frame 70.
constexpr const char* kToOptions = "20 Up down\n22 Up up\n26 Up down\n28 Up up\n34 Z down\n36 Z up\n";

// Each key held two frames, one key every `gap` frames from frame 70.
std::string Keys(std::initializer_list<const char*> keys, int gap)
{
    std::string text = kToOptions;
    int frame = 70;
    for (const char* k : keys) {
        text += std::to_string(frame) + " " + k + " down\n" + std::to_string(frame + 2) + " " + k + " up\n";
        frame += gap;
    }
    return text;
}

// A sound of one level for 50 ms, 16-bit mono at 22 050 Hz.
std::string Level(int16_t level)
{
    std::string d;
    for (int i = 0; i < 1102; ++i) {
        d.push_back(static_cast<char>(level & 0xFF));
        d.push_back(static_cast<char>((level >> 8) & 0xFF));
    }
    return plat::PcmWavImage(1, 22050, 16, d);
}

// The level of each sound of the mix: the left sample 10 ms into every run
// of sound that follows at least 20 ms of silence (16-bit stereo at 48 kHz).
std::vector<int> SoundLevels(const std::string& wav)
{
    std::vector<int16_t> left;
    for (size_t at = 44; at + 4 <= wav.size(); at += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | (static_cast<uint8_t>(wav[at + 1]) << 8)));
    std::vector<int> levels;
    size_t quiet = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] == 0) {
            ++quiet;
            continue;
        }
        if (quiet >= 960 && i + 480 < left.size()) levels.push_back(left[i + 480]);
        quiet = 0;
    }
    return levels;
}

class OptionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = demotest::BuildDir() / "make-demo";
        ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir_.Path().string() + "' >/dev/null"), 0);
        nCurVersion = 786;
    }
    void TearDown() override { nCurVersion = 0; }
    test::RunResult Run(const std::string& keys, const std::string& args, int frames)
    {
        test::WriteFile(dir_.Path() / "keys.txt", keys);
        return test::RunRuntime(dir_.Path(), "", "--input keys.txt " + args, frames);
    }
    std::string Read(const char* name) { return test::ReadFile(dir_.Path() / name); }

    test::TempDir dir_;
};

TEST_F(OptionRunTest, ChoicesMadeInOneProcessAreSavedAndShownByTheNext)
{
    // Colour set 0 - 1 -> 23, music off, volume 7 -> 8, ranking mode 0 - 1 -> 3,
    // the name typed in the dialog; the frame after the name, then back.
    const std::string edit = Keys({"Z", "Down", "Z", "Down", "Z", "Up", "Z", "Down", "Z", "Up", "Z", "Down", "Z",
                                   "Down", "Z", "Down", "Z", "Down", "Z"},
                                  6);
    const std::string answer = "--answer '\xe7\x99\xbb\xe9\x8c\xb2\xe5\x90\x8d=ABC' --shot 170:edited.png";
    auto first = Run(edit, answer, 240);
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.log.find("Box ["), std::string::npos) << first.log;
    const std::string edited = Read("edited.png");
    ASSERT_FALSE(edited.empty());
    cOptionData saved;
    ASSERT_EQ(saved.LoadFile(PathTable[PATH_OPTION]), 1);
    EXPECT_EQ(saved.m_nColorSet, 23);
    EXPECT_EQ(saved.m_bBgm, 0);
    EXPECT_EQ(saved.m_nSeVolume, 8);
    EXPECT_EQ(saved.m_nRankEntryMode, 3);
    EXPECT_EQ(saved.m_strRankName, "ABC");

    // The next process shows them: its screen with the cursor on the name row
    // is the first one's, pixel for pixel.
    auto second = Run(Keys({"Down", "Down", "Down", "Down"}, 6), "--shot 95:shown.png", 100);
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(Read("shown.png"), edited);

    // A second run of the first process on fresh player files draws the same.
    fs::remove_all(dir_.Path() / "user_data");
    ASSERT_EQ(Run(edit, answer, 240).code, 0);
    EXPECT_EQ(Read("edited.png"), edited);
}

TEST_F(OptionRunTest, VolumeStepsSoundAtOnceAndCancelBringsTheOldLevelBack)
{
    // Only the cursor sound is heard, at one level; music off, volume 8.
    test::WriteFile(dir_.Path() / "wave" / "sys00.wav", Level(8000));
    test::WriteFile(dir_.Path() / "wave" / "sys01.wav", Level(0));
    test::WriteFile(dir_.Path() / "wave" / "sys02.wav", Level(0));
    cOptionData o;
    o.m_bBgm = 0;
    o.m_nSeVolume = 8;
    fs::create_directories(dir_.Path() / "user_data");
    ASSERT_TRUE(o.SaveFile(PathTable[PATH_OPTION]));
    // Two rows down to the volume, edit it down twice (7, 6), cancel, a row down.
    auto r = Run(Keys({"Down", "Down", "Z", "Down", "Down", "X", "Down"}, 30), "--audio-out out.wav", 300);
    ASSERT_EQ(r.code, 0) << r.log;
    const std::vector<int> levels = SoundLevels(Read("out.wav"));
    // The title's two Up presses, then the screen's five cursor sounds.
    ASSERT_EQ(levels.size(), 7u) << ::testing::PrintToString(levels);
    const double base = levels[0];
    auto gain = [](int32_t step) { return std::pow(10.0, SeVolumeTable[step] / 2000.0); };
    const double expect[7] = {1, 1, 1, 1, gain(7) / gain(8), gain(6) / gain(8), 1};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(levels[i] / base, expect[i], 0.01) << "sound " << i;
}

// The menus' auto-repeat as start-up sets it: a held key passes on its first
// frame, on the 18th after it and then every 6th. Up held for 48 frames on
// the volume steps it 6 times: 7 round the wrap to 2, saved on leaving.
TEST_F(OptionRunTest, AHeldKeyRepeatsAfter18FramesThenEvery6)
{
    const std::string keys = std::string(kToOptions) +
                             "70 Down down\n72 Down up\n76 Down down\n78 Down up\n82 Z down\n84 Z up\n"
                             "90 Up down\n138 Up up\n150 Z down\n152 Z up\n158 X down\n160 X up\n";
    auto r = Run(keys, "", 200);
    ASSERT_EQ(r.code, 0) << r.log;
    cOptionData saved;
    ASSERT_EQ(saved.LoadFile(PathTable[PATH_OPTION]), 1);
    EXPECT_EQ(saved.m_nSeVolume, 2);
}

}  // namespace
