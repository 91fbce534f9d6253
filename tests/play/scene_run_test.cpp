// The demo stage opened from the command line, run headless as a child
// process: its captions, the pause menu and leaving it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "platform/audio.h"
#include "platform/wav_image.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStage = "data/stg4/demo.stg4_000";

class SceneRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = demotest::BuildDir() / "make-demo";
        ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir_.Path().string() + "' >/dev/null"), 0);
    }
    test::RunResult Run(const std::string& input, const std::string& args, int frames)
    {
        test::WriteFile(dir_.Path() / "keys.txt", input);
        return test::RunRuntime(dir_.Path(), "", "--input keys.txt " + args + " " + kStage, frames);
    }
    std::string Shot(const char* name) { return test::ReadFile(dir_.Path() / name); }
    // The stage's opening message holds the game from its first play frame
    // (170) until confirm after its 10-frame guard.
    static constexpr const char* kOpening = "180 Z down\n183 Z up\n";

    test::TempDir dir_;
};

// Fade-in, then 79 frames of the area caption and 79 of the start caption;
// after the opening message Space at frame 200 opens the pause menu with the cursor on "continue".
TEST_F(SceneRunTest, CaptionsAndPauseMenuAreTheSameOnEveryRun)
{
    const std::string keys = std::string(kOpening) + "200 Space down\n203 Space up\n";
    const std::string shots = "--shot 60:area.png --shot 120:start.png --shot 220:pause.png";
    auto first = Run(keys, shots, 230);
    ASSERT_EQ(first.code, 0) << first.log;
    const std::string area = Shot("area.png"), start = Shot("start.png"), pause = Shot("pause.png");
    ASSERT_FALSE(area.empty());
    EXPECT_NE(area, start);
    EXPECT_NE(start, pause);

    auto second = Run(keys, shots, 230);
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(Shot("area.png"), area);
    EXPECT_EQ(Shot("start.png"), start);
    EXPECT_EQ(Shot("pause.png"), pause);
}

// Up moves the cursor to "quit", Z confirms it: a stage played directly
// closes the program before its frames run out.
TEST_F(SceneRunTest, ConfirmingQuitInThePauseMenuEndsTheProgram)
{
    const std::string keys =
        std::string(kOpening) + "200 Space down\n203 Space up\n210 Up down\n212 Up up\n215 Z down\n218 Z up\n";
    auto r = Run(keys, "", 600);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("Frames :"), std::string::npos) << r.log;
    EXPECT_GE(test::LineIndex(r, "WM_CLOSE 成功！"), 0) << r.errLog;
    EXPECT_GE(test::LineIndex(r, "GameLoop WM_QUIT!"), 0) << r.errLog;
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

// The time in ms of the first mixed frame (16-bit stereo after the header)
// whose left sample has that sign; -1 when none has.
double FirstMs(const std::string& wav, int sign)
{
    for (size_t at = 44; at + 4 <= wav.size(); at += 4) {
        const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | (static_cast<uint8_t>(wav[at + 1]) << 8));
        if (v * sign > 0) return static_cast<double>((at - 44) / 4) * 1000.0 / plat::kMixRate;
    }
    return -1;
}

// The pause sound starts with the Space frame and the confirm sound with the
// frame of the confirm, 15 frames later.
TEST_F(SceneRunTest, PauseAndConfirmSoundsStartOnTheirFrames)
{
    test::WriteFile(dir_.Path() / "wave" / "sys00.wav", Level(0));  // the cursor sound stays out of the way
    // So does the hero's death sound: a hero that falls out of the stage
    // requests it in every play frame until its death display runs.
    test::WriteFile(dir_.Path() / "wave" / "sys08.wav", Level(0));
    // So does the stage's music, which the stage set-up requests.
    fs::remove_all(dir_.Path() / "bgm");
    // And the opening message's sounds.
    test::WriteFile(dir_.Path() / "wave" / "sys11.wav", Level(0));
    test::WriteFile(dir_.Path() / "wave" / "sys12.wav", Level(0));
    test::WriteFile(dir_.Path() / "wave" / "sys04.wav", Level(8000));
    test::WriteFile(dir_.Path() / "wave" / "sys01.wav", Level(-8000));
    const std::string keys =
        std::string(kOpening) + "200 Space down\n203 Space up\n210 Up down\n212 Up up\n215 Z down\n218 Z up\n";
    auto r = Run(keys, "--audio-out out.wav", 600);
    ASSERT_EQ(r.code, 0) << r.log;
    const std::string wav = test::ReadFile(dir_.Path() / "out.wav");
    // The same run cut at frame 200 tells the clock time of its present; the
    // frame's logic runs one frame time before it (Direct3D paces in the present).
    auto cut = Run(keys, "", 200);
    const size_t at = cut.log.find("Frames : 200 (");
    ASSERT_NE(at, std::string::npos) << cut.log;
    const double frame200 = std::stod(cut.log.substr(at + 14));
    const double frameMs = 1000.0 / 60;
    const double pause = FirstMs(wav, 1), confirm = FirstMs(wav, -1);
    EXPECT_NEAR(pause, frame200 - frameMs, 2);
    EXPECT_NEAR(confirm - pause, 15 * frameMs, 2);
}

// The left channel of a 16-bit stereo WAV the runtime wrote.
std::vector<int16_t> LeftSamples(const std::string& wav)
{
    std::vector<int16_t> out;
    for (size_t at = 44; at + 4 <= wav.size(); at += 4)
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | (static_cast<uint8_t>(wav[at + 1]) << 8)));
    return out;
}

// The RMS over [from, from + n) of a, or of a - b when b is given.
double Rms(const std::vector<int16_t>& a, size_t from, size_t n, const std::vector<int16_t>* b = nullptr)
{
    double sum = 0;
    for (size_t i = from; i < from + n; ++i) {
        const double v = a[i] - (b ? (*b)[i] : 0);
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(n));
}

// The opening flow's music command, run when confirm closes the opening
// message, switches the stage tune to the world-map tune on the sample of
// that frame's logic. A run that never confirms keeps the stage tune; the
// two match up to the switch and differ after it.
TEST_F(SceneRunTest, TheOpeningFlowSwitchesTheMusicOnItsFrame)
{
    // Only the music is heard.
    for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path() / "wave"))
        test::WriteFile(e.path(), Level(0));
    auto a = Run(kOpening, "--audio-out a.wav", 600);
    ASSERT_EQ(a.code, 0) << a.log;
    const std::string switched = test::ReadFile(dir_.Path() / "a.wav");
    ASSERT_EQ(Run(kOpening, "--audio-out a.wav", 600).code, 0);
    EXPECT_EQ(test::ReadFile(dir_.Path() / "a.wav"), switched);
    ASSERT_EQ(Run("", "--audio-out b.wav", 600).code, 0);
    const std::vector<int16_t> sa = LeftSamples(switched), sb = LeftSamples(test::ReadFile(dir_.Path() / "b.wav"));
    ASSERT_EQ(sa.size(), sb.size());
    ASSERT_GT(sa.size(), size_t{plat::kMixRate} * 9);

    // The confirm is taken in frame 181, the first whose logic runs again;
    // its logic runs one frame time before its present.
    auto cut = Run(kOpening, "", 181);
    const size_t at = cut.log.find("Frames : 181 (");
    ASSERT_NE(at, std::string::npos) << cut.log;
    const double logicMs = std::stod(cut.log.substr(at + 14)) - 1000.0 / 60;
    size_t first = 0;
    while (first < sa.size() && sa[first] == sb[first]) ++first;
    ASSERT_LT(first, sa.size());
    EXPECT_NEAR(static_cast<double>(first) * 1000.0 / plat::kMixRate, logicMs, 2);

    // Music all through, in half-second windows on both sides of the switch;
    // after it another tune, not the stage tune with a change of level.
    const size_t half = plat::kMixRate / 2;
    for (size_t from = 0; from + half <= sa.size(); from += half)
        EXPECT_GT(Rms(sa, from, half), 200) << "at " << from;
    for (size_t from = first; from + half <= first + 4 * half; from += half)
        EXPECT_GT(Rms(sa, from, half, &sb), 0.5 * Rms(sb, from, half)) << "at " << from;
}


}  // namespace
