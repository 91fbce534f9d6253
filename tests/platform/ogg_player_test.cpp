// The Ogg player rendered offline (no device: every render waits for the
// decoder), on pieces our encoder writes in the layouts other encoders use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ogg_fixture.h"
#include "platform/ogg_player.h"

namespace {

// Renders until the piece ends (at most limit frames) at the given rate.
std::vector<int16_t> RenderAll(plat::cOggPlayer& p, int32_t rate, size_t limit = 2000000)
{
    std::vector<int16_t> out;
    std::vector<int16_t> block(2 * 1000);
    while (out.size() / 2 < limit) {
        if (!p.Render(block.data(), 1000, rate)) break;
        out.insert(out.end(), block.begin(), block.end());
        if (!p.IsPlaying()) break;
    }
    // The last block is padded with silence after the end.
    while (!out.empty() && out.size() >= 2 && out[out.size() - 1] == 0 && out[out.size() - 2] == 0 && !p.IsPlaying())
        out.resize(out.size() - 2);
    return out;
}

std::vector<int16_t> Play(const std::string& image, int32_t loops, int32_t rate = 0)
{
    plat::cOggPlayer p;
    std::string why;
    EXPECT_TRUE(p.OpenMemory(image, &why)) << why;
    p.SetLoop(loops);
    p.Play();
    return RenderAll(p, rate ? rate : p.Rate());
}

TEST(OggPlayer, LoopsWithoutAGapAndEndsOnItsLastFrame)
{
    const size_t frames = 12000;  // a quarter second, not a whole number of blocks
    plat::cOggEncodeArgs a;
    a.nRate = 48000;
    const std::string ogg = test::OggTone(frames, a);
    const std::vector<int16_t> once = Play(ogg, 0);
    ASSERT_EQ(once.size(), 2 * frames);
    const std::vector<int16_t> twice = Play(ogg, 1);
    ASSERT_EQ(twice.size(), 4 * frames);
    // Sample-identical across the seam: the second pass is the first again.
    EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin()));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin() + static_cast<long>(once.size())));
    // Mono plays on both sides.
    for (size_t i = 0; i < once.size(); i += 2) ASSERT_EQ(once[i], once[i + 1]) << i;

    // Endless keeps going.
    plat::cOggPlayer p;
    ASSERT_TRUE(p.OpenMemory(ogg, nullptr));
    p.SetLoop(plat::kOggLoopEndless);
    p.Play();
    EXPECT_EQ(RenderAll(p, 48000, 10 * frames).size(), 2 * 10 * frames);
    EXPECT_TRUE(p.IsPlaying());
}

TEST(OggPlayer, DecodesTheLayoutsOfOtherEncoders)
{
    struct cCase {
        const char* name;
        int32_t rate, channels;
        size_t comment;
        int32_t segments;
    };
    const cCase cases[] = {
        {"mono 22050", 22050, 1, 0, 0},
        {"stereo 44100", 44100, 2, 0, 0},
        {"stereo 48000", 48000, 2, 0, 0},
        {"a comment header over several pages", 32000, 1, 150000, 0},
        {"packets across pages", 44100, 2, 0, 2},
        {"one segment a page", 22050, 1, 0, 1},
        // (libvorbisenc's 5.1 set-up leaks above 22 050 Hz, hence these rates)
        {"six channels fold to stereo", 22050, 6, 0, 0},
        {"eight channels fold to stereo", 44100, 8, 0, 0},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        plat::cOggEncodeArgs a;
        a.nRate = c.rate;
        a.nChannels = c.channels;
        a.nCommentBytes = c.comment;
        a.nPageSegments = c.segments;
        if (c.segments) a.fQuality = 1.0f;  // packets of more than one segment
        const size_t frames = static_cast<size_t>(c.rate) / 5;
        const std::string ogg = test::OggTone(frames, a);
        ASSERT_FALSE(ogg.empty());
        if (c.comment || c.segments) { EXPECT_GT(test::OggContinuedPages(ogg), 0); }
        plat::cOggPlayer p;
        std::string why;
        ASSERT_TRUE(p.OpenMemory(ogg, &why)) << why;
        EXPECT_EQ(p.Rate(), c.rate);
        EXPECT_EQ(p.Channels(), c.channels);
        p.SetLoop(1);
        p.Play();
        const std::vector<int16_t> out = RenderAll(p, c.rate);
        EXPECT_EQ(out.size(), 4 * frames);
        EXPECT_FALSE(p.Failed());
        int32_t peakL = 0, peakR = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            peakL = std::max<int32_t>(peakL, std::abs(out[i]));
            peakR = std::max<int32_t>(peakR, std::abs(out[i + 1]));
        }
        EXPECT_GT(peakL, 3000);
        EXPECT_GT(peakR, 3000);
        EXPECT_LT(peakL, 32767);
    }
}

TEST(OggPlayer, TheMixersRateIsReachedByResampling)
{
    plat::cOggEncodeArgs a;
    a.nRate = 22050;
    const size_t frames = 22050 / 4;
    const std::string ogg = test::OggTone(frames, a);
    const std::vector<int16_t> out = Play(ogg, 0, 48000);
    // Each source frame is passed once: ceil(frames x 48000 / 22050) output frames.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), frames * 48000.0 / 22050, 3);
}

TEST(OggPlayer, DamagedAndHostileFilesAreRefused)
{
    plat::cOggEncodeArgs a;
    a.nRate = 44100;
    a.nChannels = 2;
    const std::string ogg = test::OggTone(4410, a);
    std::string flipped = ogg;
    flipped[60] = static_cast<char>(flipped[60] ^ 0x5A);  // the first page fails its checksum
    struct cCase {
        const char* name;
        std::string image;
    };
    const cCase cases[] = {
        {"empty", ""},
        {"not Ogg", std::string(5000, 'R')},
        {"only the first page", ogg.substr(0, 58)},
        {"cut inside the headers", ogg.substr(0, 200)},
        {"a damaged first page", flipped},
        {"rate 0", test::WithIdHeader(ogg, 2, 0)},
        {"rate 400 000", test::WithIdHeader(ogg, 2, 400000)},
        {"rate 2^32 - 1", test::WithIdHeader(ogg, 2, 0xFFFFFFFFu)},
        {"255 channels", test::WithIdHeader(ogg, 255, 44100)},
        {"no channel", test::WithIdHeader(ogg, 0, 44100)},
    };
    for (const cCase& c : cases) {
        plat::cOggPlayer p;
        std::string why;
        EXPECT_FALSE(p.OpenMemory(c.image, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_FALSE(p.IsOpen()) << c.name;
        p.Play();  // nothing to play: does nothing
        int16_t block[8] = {};
        EXPECT_FALSE(p.Render(block, 4, 48000)) << c.name;
    }
    plat::cOggPlayer p;
    std::string why;
    EXPECT_FALSE(p.Open("/nonexistent/x.ogg", &why));
    EXPECT_EQ(why, "cannot be opened");
}

TEST(OggPlayer, ACutFilePlaysWhatItHoldsAndStops)
{
    plat::cOggEncodeArgs a;
    a.nRate = 44100;
    a.nChannels = 2;
    a.fQuality = 1.0f;  // several audio pages
    const size_t frames = 44100;
    const std::string ogg = test::OggTone(frames, a);
    ASSERT_GT(ogg.size(), 20000u);
    // Cuts inside the last audio pages, well past the headers.
    for (size_t keep : {ogg.size() - 7, ogg.size() / 2}) {
        plat::cOggPlayer p;
        std::string why;
        ASSERT_TRUE(p.OpenMemory(ogg.substr(0, keep), &why)) << why << " " << keep << "/" << ogg.size();
        p.SetLoop(1);
        p.Play();
        const std::vector<int16_t> out = RenderAll(p, 44100);
        // Both passes play what the file holds, the same frames.
        ASSERT_GT(out.size(), 0u);
        EXPECT_LT(out.size(), 4 * frames);
        const size_t half = out.size() / 2;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<long>(half), out.begin() + static_cast<long>(half)));
    }
}

TEST(OggPlayer, StopSilencesAndCloseForgets)
{
    plat::cOggEncodeArgs a;
    a.nRate = 48000;
    plat::cOggPlayer p;
    ASSERT_TRUE(p.OpenMemory(test::OggTone(48000, a), nullptr));
    p.Play();
    int16_t block[2 * 256];
    EXPECT_TRUE(p.Render(block, 256, 48000));
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.Render(block, 256, 48000));
    p.Close();
    EXPECT_FALSE(p.IsOpen());
    p.Play();
    EXPECT_FALSE(p.Render(block, 256, 48000));
}

}  // namespace
