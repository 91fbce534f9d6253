// The raster and pixel effects against their plain per-pixel references, in
// each personality, over random pictures with transparent pixels; their
// behaviour at the limits of 32 bits; and one frame of each family.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "fx_fixture.h"

using namespace gfxtest;
using fxref::cCanvas;
using fxtest::FxTest;
using fxtest::Randomise;
using fxtest::kSrcW;
using fxtest::kSrcH;

namespace {

struct WaveCase {
    int32_t x, y, w, h, freq;
    double amp;
    int32_t phase, slice, sx, sy, flags, vertical;
};

TEST_P(FxTest, WaveMatchesItsReference)
{
    const WaveCase cases[] = {
        {10, 10, 64, 48, 2, 8.0, 0, 1, 0, 0, 1, 0},       // every row a strip
        {10, 10, 64, 48, 3, 12.5, 90, 1, 0, 0, 1, 1},     // columns
        {20, 30, 64, 48, 2, -9.0, 45, 5, 0, 0, 1, 0},     // a last strip cut short
        {20, 30, 64, 48, 1, 6.0, 10, 100, 0, 0, 1, 0},    // one strip of the whole rectangle
        {20, 30, 64, 48, 2, 0.0, 0, 1, 0, 0, 1, 0},       // a plain blit
        {20, 30, 64, 48, 2, 8.0, 0, 0, 0, 0, 1, 0},       // slice 0: nothing
        {-20, 90, 64, 48, 4, 40.0, 200, 2, 0, 0, 1, 0},   // across the left and bottom edges
        {120, -20, 64, 48, 4, 40.0, 30, 2, 0, 0, 0, 1},   // right and top edges, without the key
        {30, 30, 64, 48, 2, 8.0, 0, 1, 20, 10, 1, 0},     // source beyond its right and bottom
        {30, 30, 64, 48, 2, 1e12, 5, 3, 0, 0, 1, 0},      // offsets without an int32
        {30, 30, 64, 48, INT_MIN, 30.0, INT_MAX, 1, 0, 0, 1, 1},
    };
    for (const WaveCase& c : cases) {
        cCanvas src = fxref::Capture(&m_a);
        fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, &m_a);
        EXPECT_EQ(Differ(
                      &BackBuffer,
                      [&] {
                          DDWave(&BackBuffer, c.x, c.y, c.w, c.h, c.freq, c.amp, c.phase, c.slice, &m_a, c.sx, c.sy, c.flags,
                                 c.vertical);
                      },
                      [&](cCanvas& d) {
                          fxref::Wave(d, src, rule, c.x, c.y, c.w, c.h, c.freq, c.amp, c.phase, c.slice, c.sx, c.sy,
                                      c.flags, c.vertical);
                      }),
                  "")
            << "wave at " << c.x << "," << c.y << " slice " << c.slice << " amplitude " << c.amp;
    }
}

struct SplitCase {
    int32_t x, y, w, h, strip, offset, sx, sy, flags, vertical;
};

TEST_P(FxTest, SplitMatchesItsReference)
{
    const SplitCase cases[] = {
        {20, 20, 64, 10, 3, 7, 0, 0, 1, 0},     // rows 0-2 and 6-8 right, 3-5 left, 9 left out
        {20, 20, 64, 48, 4, 9, 0, 0, 1, 1},     // columns
        {20, 20, 64, 48, 0, 9, 0, 0, 1, 0},     // a plain blit
        {20, 20, 64, 48, -4, 9, 0, 0, 1, 0},    // strips of negative thickness: nothing
        {20, 20, 64, 48, 24, 50, 0, 0, 1, 0},   // two strips pushed off both sides
        {20, 20, 64, 48, 49, 5, 0, 0, 1, 0},    // no whole strip
        {100, 80, 64, 48, 5, -30, 0, 0, 0, 1},  // across the right and bottom edges, no key
    };
    for (const SplitCase& c : cases) {
        cCanvas src = fxref::Capture(&m_a);
        fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, &m_a);
        EXPECT_EQ(Differ(
                      &BackBuffer,
                      [&] {
                          EXPECT_EQ(DDSplit(&BackBuffer, c.x, c.y, c.w, c.h, c.strip, c.offset, &m_a, c.sx, c.sy, c.flags,
                                            c.vertical),
                                    1);
                      },
                      [&](cCanvas& d) {
                          fxref::Split(d, src, rule, c.x, c.y, c.w, c.h, c.strip, c.offset, c.sx, c.sy, c.flags, c.vertical);
                      }),
                  "")
            << "split strip " << c.strip << " offset " << c.offset;
    }
}

TEST_P(FxTest, BurstMatchesItsReference)
{
    struct Case {
        int32_t x, y, w, h, sx, sy, distance, flags;
    };
    const Case cases[] = {
        {40, 30, 64, 48, 0, 0, 0, 1},    // redrawn unchanged
        {40, 30, 64, 48, 0, 0, 12, 1},   //
        {40, 30, 63, 47, 0, 0, -9, 1},   // quarters overlap in draw order; odd sizes lose a column and row
        {40, 30, 64, 48, 0, 0, 50, 0},   // quarters across every edge, no key
    };
    for (const Case& c : cases) {
        cCanvas src = fxref::Capture(&m_a);
        fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, &m_a);
        EXPECT_EQ(Differ(
                      &BackBuffer, [&] { DDBurst(&BackBuffer, c.x, c.y, c.w, c.h, &m_a, c.sx, c.sy, c.distance, c.flags); },
                      [&](cCanvas& d) { fxref::Burst(d, src, rule, c.x, c.y, c.w, c.h, c.sx, c.sy, c.distance, c.flags); }),
                  "")
            << "burst distance " << c.distance;
    }
}

TEST_P(FxTest, RotateDepthMatchesItsReference)
{
    struct Case {
        int32_t x, y, w, h, sw, sh, phase, vertical;
    };
    // The turning rectangle stays inside the screen, where the stretch is plain.
    const Case cases[] = {
        {40, 30, 32, 32, 32, 32, 0, 0},   {40, 30, 32, 32, 32, 32, 15, 0},  {40, 30, 32, 32, 32, 32, 16, 0},
        {40, 30, 32, 32, 32, 32, 31, 0},  {40, 30, 32, 32, 32, 32, 32, 0},  {40, 30, 32, 32, 32, 32, 47, 0},
        {40, 30, 32, 32, 32, 32, 48, 0},  {40, 30, 32, 32, 32, 32, 9, 1},   {40, 30, 32, 32, 32, 32, 40, 1},
        {40, 30, 48, 40, 32, 32, 7, 0},   {40, 30, 32, 32, 32, 32, -5, 0},  // a negative phase draws wider
        {40, 30, 1, 32, 32, 32, 3, 0},    // one dot wide: the front, unnarrowed
        {40, 30, 0, 32, 32, 32, 3, 0},    {40, 30, 32, 32, 32, 32, 3, 2},   // nothing
    };
    for (const Case& c : cases) {
        cCanvas front = fxref::Capture(&m_a), back = fxref::Capture(&m_b);
        fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, &m_a);
        EXPECT_EQ(Differ(
                      &BackBuffer,
                      [&] {
                          DDRotateDepth(&BackBuffer, c.x, c.y, c.w, c.h, &m_a, 0, 0, &m_b, 16, 8, c.sw, c.sh, 1, c.phase,
                                        c.vertical);
                      },
                      [&](cCanvas& d) {
                          fxref::RotateDepth(d, front, back, rule, c.x, c.y, c.w, c.h, 0, 0, 16, 8, c.sw, c.sh, 1, c.phase,
                                             c.vertical);
                      }),
                  "")
            << "depth turn phase " << c.phase << " vertical " << c.vertical << " width " << c.w;
    }
}

TEST_P(FxTest, BlitEffectsGoOutInOneBatchRun)
{
    if (GetParam() != Mode::kD3D32) GTEST_SKIP() << "batches exist only under Direct3D";
    DDWave(&BackBuffer, 0, 0, 64, 48, 2, 8.0, 0, 1, &m_a, 0, 0, 1, 0);
    EXPECT_EQ(dd::LastSpriteRuns(), 1);
    DDBurst(&BackBuffer, 10, 10, 64, 48, &m_a, 0, 0, 4, 1);
    EXPECT_EQ(dd::LastSpriteRuns(), 1);
    // The one-draw effects open no batch: in one the caller holds open they
    // are recorded and drawn when it closes.
    cCanvas before = fxref::Capture(&BackBuffer);
    DDBeginBatch(0);
    DDRotateDepth(&BackBuffer, 0, 0, 32, 32, &m_a, 0, 0, &m_b, 0, 0, 32, 32, 1, 0, 0);
    DDSplit(&BackBuffer, 0, 40, 32, 32, 0, 0, &m_b, 0, 0, 1, 0);
    EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
    DDEndBatch();
    EXPECT_EQ(dd::LastSpriteRuns(), 2);
    EXPECT_NE(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
}

struct PixelCase {
    int32_t x, y, w, h, reach, sx, sy, trans;
};

const PixelCase kPixelCases[] = {
    {10, 10, 40, 30, 1, 0, 0, 1},     {10, 10, 40, 30, 1, 0, 0, 0},    {10, 10, 40, 30, 3, 4, 2, 1},
    {10, 10, 64, 48, 40, 0, 0, 1},    // a reach wider than the rectangle
    {-10, -5, 40, 30, 2, 0, 0, 1},    // across the left and top of the destination
    {140, 100, 40, 30, 2, 0, 0, 1},   // right and bottom
    {20, 20, 40, 30, 2, -8, -6, 1},   // the source across its left and top
    {20, 20, 40, 30, 2, 40, 30, 1},   // its right and bottom
    {200, 20, 40, 30, 2, 0, 0, 1},    // wholly outside the destination
    {20, 20, 40, 30, 2, 100, 0, 1},   // wholly outside the source
    {20, 20, 1, 1, 2, 5, 5, 1},       {20, 20, 10, 10, 4, 0, 0, 1},
    {20, 20, 40, 30, 0, 0, 0, 1},     // nothing
    {20, 20, 40, 30, -3, 0, 0, 1},    // nothing: an empty window, a block of 0
};

TEST_P(FxTest, BlurMatchesItsReference)
{
    for (const PixelCase& c : kPixelCases)
        for (int32_t ry : {c.reach, c.reach + 1}) {
            cCanvas src = fxref::Capture(&m_a);
            EXPECT_EQ(Differ(
                          &BackBuffer,
                          [&] { EXPECT_TRUE(DDBlur(&BackBuffer, c.x, c.y, c.w, c.h, c.reach, ry, &m_a, c.sx, c.sy, c.trans)); },
                          [&](cCanvas& d) { fxref::Blur(d, src, c.x, c.y, c.w, c.h, c.reach, ry, c.sx, c.sy, c.trans); }),
                      "")
                << "blur at " << c.x << "," << c.y << " " << c.w << "x" << c.h << " reach " << c.reach << "," << ry
                << " from " << c.sx << "," << c.sy << " trans " << c.trans;
        }
}

TEST_P(FxTest, MosaicMatchesItsReference)
{
    for (const PixelCase& c : kPixelCases)
        for (int32_t block : {c.reach, c.reach * 4, 100}) {
            cCanvas src = fxref::Capture(&m_a);
            EXPECT_EQ(Differ(
                          &BackBuffer,
                          [&] { EXPECT_TRUE(DDMosaic(&BackBuffer, c.x, c.y, c.w, c.h, block, &m_a, c.sx, c.sy, c.trans)); },
                          [&](cCanvas& d) { fxref::Mosaic(d, src, c.x, c.y, c.w, c.h, block, c.sx, c.sy, c.trans); }),
                      "")
                << "mosaic at " << c.x << "," << c.y << " " << c.w << "x" << c.h << " block " << block << " from "
                << c.sx << "," << c.sy << " trans " << c.trans;
        }
}

// Drawn onto the surface it reads, an effect sees the source as it was.
TEST_P(FxTest, PixelEffectsReadTheirOwnDestinationAsItWas)
{
    Randomise(&BackBuffer, 21, true);
    for (const auto& at : {std::array{30, 30, 20, 20}, std::array{20, 20, 30, 30}}) {
        // Plain locals: clang 14 cannot capture structured bindings in a lambda.
        const int x = at[0], y = at[1], sx = at[2], sy = at[3];
        EXPECT_EQ(Differ(
                      &BackBuffer, [&] { DDBlur(&BackBuffer, x, y, 60, 50, 2, 3, &BackBuffer, sx, sy, 1); },
                      [&](cCanvas& d) { fxref::Blur(d, d, x, y, 60, 50, 2, 3, sx, sy, 1); }),
                  "");
        EXPECT_EQ(Differ(
                      &BackBuffer, [&] { DDMosaic(&BackBuffer, x, y, 60, 50, 7, &BackBuffer, sx, sy, 1); },
                      [&](cCanvas& d) { fxref::Mosaic(d, d, x, y, 60, 50, 7, sx, sy, 1); }),
                  "");
    }
}

TEST_P(FxTest, PixelEffectsOnASystemMemoryDestination)
{
    DDSURFACEDATA work;
    ASSERT_TRUE(DDCreateSurface(&work, 50, 40, 1, 1, 1, nullptr, 0));
    Randomise(&work, 31, false);
    cCanvas src = fxref::Capture(&m_a);
    EXPECT_EQ(Differ(
                  &work, [&] { DDBlur(&work, -3, 4, 64, 48, 2, 2, &m_a, 0, 0, 1); },
                  [&](cCanvas& d) { fxref::Blur(d, src, -3, 4, 64, 48, 2, 2, 0, 0, 1); }),
              "");
    EXPECT_EQ(Differ(
                  &work, [&] { DDMosaic(&work, 5, -2, 64, 48, 6, &m_a, 0, 0, 1); },
                  [&](cCanvas& d) { fxref::Mosaic(d, src, 5, -2, 64, 48, 6, 0, 0, 1); }),
              "");
    DDReleaseSurface(&work);
}

// Values at the limits of 32 bits: every call returns at once, touches nothing
// outside the surfaces (the sanitiser build watches), and a rectangle that
// cannot reach the destination leaves it as it was.
TEST_P(FxTest, LimitsOfThirtyTwoBits)
{
    const int32_t lo = INT_MIN, hi = INT_MAX;
    // A keyed system-memory picture, which the Direct3D pixel paths read.
    DDSURFACEDATA sys;
    ASSERT_TRUE(DDCreateSurface(&sys, kSrcW, kSrcH, 1, 1, 1, nullptr, 0));
    Randomise(&sys, 17, true);
    cCanvas before;
    auto unchanged = [&] { return fxref::Capture(&BackBuffer).vPixels == before.vPixels; };
    const int32_t far[] = {lo, lo + 1, -hi / 2, hi / 2, hi - 1, hi};
    for (int32_t v : far) {
        before = fxref::Capture(&BackBuffer);
        DDWave(&BackBuffer, v, v, 64, 48, 2, 8.0, 0, 1, &m_a, v, v, 1, 0);
        DDWave(&BackBuffer, v, 0, 64, 48, 2, 8.0, 0, 1, &m_a, 0, v, 1, 1);
        DDSplit(&BackBuffer, v, v, 64, 48, 4, 3, &m_a, 0, 0, 1, 0);
        DDSplit(&BackBuffer, 0, v, 64, 48, 0, 3, &m_a, v, 0, 1, 0);
        DDBurst(&BackBuffer, v, v, 64, 48, &m_a, 0, 0, 3, 1);
        DDRotateDepth(&BackBuffer, v, v, 32, 32, &m_a, 0, 0, &m_b, 0, 0, 32, 32, 1, 5, 0);
        EXPECT_TRUE(DDBlur(&BackBuffer, v, v, 40, 30, 2, 2, &m_a, 0, 0, 1));
        EXPECT_TRUE(DDMosaic(&BackBuffer, v, v, 40, 30, 4, &m_a, 0, 0, 1));
        for (DDSURFACEDATA* src : {&m_a, &sys}) {
            EXPECT_TRUE(DDBltAlpha(&BackBuffer, v, v, 64, 48, src, 0, 0, 1, BlendTable, 100));
            EXPECT_TRUE(DDBlendColor(&BackBuffer, v, v, 64, 48, src, 0, 0, 1, PaletteCur, BlendTable, 3, 2));
            EXPECT_TRUE(DDLens(&BackBuffer, v, v, 40, 8, src, 30, 20, 1, 1));
            EXPECT_TRUE(DDRotate(&BackBuffer, v, v, 64, 48, 32, 24, 45, src, 0, 0, 1));
            DDCircleCopy(&BackBuffer, v, v, 40, 40, 20, 3, src, 32, 24, 1);
            // Centres outside the source: nothing there to show.
            EXPECT_TRUE(DDLens(&BackBuffer, 80, 60, 40, 8, src, v, v, 1, 0));
            DDCircleCopy(&BackBuffer, 80, 60, 40, 40, 20, 1, src, v, v, 1);
            DDCircleCopy(&BackBuffer, 80, 60, 40, 40, 20, 2, src, v, 24, 1);
        }
        if (v < -1000 || v > 1000) {
            EXPECT_TRUE(unchanged()) << v;
        }
        // Far corners with the largest sizes reach back over both surfaces.
        EXPECT_TRUE(DDBlur(&BackBuffer, v, 0, hi, hi, 2, 2, &m_a, v, 0, 1));
        EXPECT_TRUE(DDMosaic(&BackBuffer, v, 0, hi, hi, 4, &m_a, v, 0, 1));
        // Offsets, amplitudes, distances and phases: the pieces fly off.
        DDWave(&BackBuffer, 0, 0, 64, 48, v, static_cast<double>(v), v, 1, &m_a, 0, 0, 1, 0);
        DDSplit(&BackBuffer, 0, 0, 64, 48, 4, v, &m_a, 0, 0, 1, 0);
        DDSplit(&BackBuffer, 0, 0, 64, 48, v, 3, &m_a, 0, 0, 1, 1);
        DDBurst(&BackBuffer, 0, 0, 64, 48, &m_a, 0, 0, v, 1);
        DDRotateDepth(&BackBuffer, 20, 20, 32, 32, &m_a, 0, 0, &m_b, 0, 0, 32, 32, 1, v, 0);
        DDRotateDepth(&BackBuffer, 20, 20, 32, 32, &m_a, v, v, &m_b, v, v, 32, 32, 1, 16, 1);
    }
    // Sizes, radii, strengths, angles, pivots and strips of the colour and
    // geometric effects at the limits: each returns at once.
    for (DDSURFACEDATA* src : {&m_a, &sys})
        for (int32_t v : far) {
            EXPECT_TRUE(DDBltAlpha(&BackBuffer, -5, -5, hi, hi, src, v, v, 1, BlendTable, v));
            EXPECT_TRUE(DDBlendColor(&BackBuffer, 0, 0, hi, hi, src, 0, 0, 1, PaletteCur, BlendTable, v, v));
            EXPECT_TRUE(DDBlendColor(&BackBuffer, 0, 0, 64, 48, src, 0, 0, 1, PaletteCur, BlendTable, 3, v));
            EXPECT_EQ(DDChangeColor(&BackBuffer, v, v, v, v, v, 9, 9, 9), 1);
            DDLens(&BackBuffer, 80, 60, hi, v, src, 30, 20, 1, 1);
            DDLens(&BackBuffer, v, v, hi, hi, src, v, v, 0, 1);
            EXPECT_TRUE(DDRotate(&BackBuffer, 80, 60, hi, hi, v, v, v, src, 0, 0, 1));
            EXPECT_TRUE(DDRotate(&BackBuffer, v, 60, hi, 48, hi / 2, 24, 30, src, v, 0, 0));
            EXPECT_TRUE(DDRotate(&BackBuffer, 80, 60, 64, 48, v, v, 45, src, 0, 0, 0));
            DDCircleCopy(&BackBuffer, 80, 60, hi, hi, hi, 1, src, 32, 24, 1);
            DDCircleCopy(&BackBuffer, 80, 60, hi, hi, hi, 2, src, 32, 24, 0);
            DDCircleCopy(&BackBuffer, 80, 60, v, v, hi, hi, src, 32, 24, 1);
            DDCircleCopy(&BackBuffer, v, v, hi, v, 300, 7, src, v, v, 1);
        }
    // Sizes, reaches and blocks of the pixel effects at the limits.
    for (int32_t v : {lo, -1, 1, hi}) {
        EXPECT_TRUE(DDBlur(&BackBuffer, 0, 0, 160, 120, v, v, &m_a, 0, 0, 1));
        EXPECT_TRUE(DDBlur(&BackBuffer, -5, -5, hi, v, hi, 1, &m_a, 0, 0, 0));
        EXPECT_TRUE(DDMosaic(&BackBuffer, 0, 0, 160, 120, v, &m_a, 0, 0, 1));
        EXPECT_TRUE(DDMosaic(&BackBuffer, lo, lo, hi, hi, v, &m_a, lo, lo, 0));
        EXPECT_TRUE(DDMosaic(&BackBuffer, -3, -3, v, hi, 7, &m_a, -3, -3, 1));
    }
    DDReleaseSurface(&sys);
    EXPECT_FALSE(DDBlur(nullptr, 0, 0, 10, 10, 1, 1, &m_a, 0, 0, 1));
    EXPECT_FALSE(DDMosaic(&BackBuffer, 0, 0, 10, 10, 2, nullptr, 0, 0, 1));
    EXPECT_TRUE(DDBlur(nullptr, 0, 0, 10, 10, 0, 1, nullptr, 0, 0, 1));
}

TEST_P(FxTest, BlurOfOneDotReachKeepsTheCorner)
{
    if (GetParam() == Mode::kDD8) {
        // Palette indices cannot be averaged: nothing is drawn.
        cCanvas before = fxref::Capture(&BackBuffer);
        EXPECT_TRUE(DDBlur(&BackBuffer, 0, 0, 10, 10, 1, 1, &m_plain, 0, 0, 0));
        EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
        return;
    }
    cCanvas src = fxref::Capture(&m_plain);
    ASSERT_TRUE(DDBlur(&BackBuffer, 5, 6, 10, 10, 1, 1, &m_plain, 3, 2, 0));
    cCanvas got = fxref::Capture(&BackBuffer);
    EXPECT_EQ(got.At(5, 6) & 0xFFFFFF, src.At(3, 2) & 0xFFFFFF);
    // Next to it: the pixel and its left neighbour.
    auto ch = [](uint32_t p, int s) { return (p >> s) & 0xFF; };
    for (int s : {0, 8, 16}) EXPECT_EQ(ch(got.At(6, 6), s), (ch(src.At(3, 2), s) + ch(src.At(4, 2), s)) / 2);
}

// DirectDraw 32: a pixel with byte 3 set is not the transmit colour, but the
// average of such pixels drops byte 3 and may be: that cell is not written.
TEST_P(FxTest, MosaicCellAveragingToTheTransmitColourIsLeft)
{
    if (GetParam() != Mode::kDD32) GTEST_SKIP() << "only DirectDraw 32 keeps byte 3 apart";
    cCanvas src = fxref::Capture(&m_plain);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) src.At(x, y) = x < 8 ? (0x01000000u | DDInitParams.dwTransmit) : 0x00102030u;
    fxref::Restore(&m_plain, src);
    cCanvas before = fxref::Capture(&BackBuffer);
    ASSERT_TRUE(DDMosaic(&BackBuffer, 0, 0, 16, 8, 8, &m_plain, 0, 0, 1));
    cCanvas got = fxref::Capture(&BackBuffer);
    EXPECT_EQ(got.At(3, 3), before.At(3, 3));
    EXPECT_EQ(got.At(11, 3), (before.At(11, 3) & 0xFF000000u) | 0x102030u);
    ASSERT_TRUE(DDMosaic(&BackBuffer, 0, 0, 16, 8, 8, &m_plain, 0, 0, 0));
    EXPECT_EQ(fxref::Capture(&BackBuffer).At(3, 3) & 0xFFFFFF, DDInitParams.dwTransmit);
}

INSTANTIATE_TEST_SUITE_P(Personalities, FxTest, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(ModeName(i.param)); });

}  // namespace
