// Random drawing calls with extreme rectangles, positions, sizes and source
// offsets in every personality. Built with the address and undefined-behaviour
// sanitizers (scripts/test), a call that reads or writes outside a surface or
// overflows stops the run; a call that walks more than the pixels it can write
// shows as the slowest call printed at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <random>

#include "gfx_fixture.h"
#include "platform/text.h"

using namespace gfxtest;

namespace {

// Seeded source of call arguments. The standard fixes what std::mt19937 returns for a seed, and
// plain remainders are used, not library distributions, so a seed gives the same numbers with
// another standard library.
class cSweep {
public:
    explicit cSweep(uint32_t seed) : m_rng(seed) {}

    // Chooses between a listed edge value, any 32-bit pattern and a small number with about equal
    // chance. Whichever it is, two numbers leave the generator: one for the choice and one for the
    // value.
    int32_t Value()
    {
        static const int32_t edges[] = {INT_MIN, INT_MIN + 1, INT_MIN / 2, -65536, -1000, -100, -33, -16, -1, 0, 1, 2,
                                        15, 16, 31, 32, 63, 64, 100, 119, 120, 159, 160, 1000, 65536, 1 << 30,
                                        INT_MAX / 2, INT_MAX - 33, INT_MAX - 14, INT_MAX - 1, INT_MAX};
        switch (m_rng() % 3) {
        case 0: return edges[m_rng() % std::size(edges)];
        case 1: return static_cast<int32_t>(m_rng());
        // The remainder, 0 to 599, is made signed before 200 is taken off, giving -200 to 399. An
        // unsigned subtraction would wrap instead of going negative.
        default: return static_cast<int32_t>(m_rng() % 600) - 200;
        }
    }
    // Gives 0 to n - 1, so n must not be 0.
    uint32_t Pick(uint32_t n) { return m_rng() % n; }

private:
    std::mt19937 m_rng;
};

class SweepTest : public ::testing::TestWithParam<Mode> {};

TEST_P(SweepTest, ExtremeCallsStayInsideTheirSurfaces)
{
    Renderer r(GetParam());
    ASSERT_TRUE(r.Ok()) << r.Log();
    Font font;
    ASSERT_TRUE(font.Create(SJ("ＭＳ ゴシック"), 0, 16, 16, 16, kWhite, r.Pic(kPicBack), 1, kRed, nullptr, 1));
    DDSURFACEDATA sys;
    ASSERT_TRUE(DDCreateSurface(&sys, 48, 40, 1, 1, 1, nullptr, 0));
    DDFillSurface(&sys, kOrange);

    DDSURFACEDATA* dsts[] = {&BackBuffer, r.Pic(kPicTarget), &sys};
    // sys is in both lists, so a call can have the same surface as source and destination.
    DDSURFACEDATA* srcs[] = {r.Pic(kPicChara), r.Pic(kPicShared), r.Pic(kPicMirror), r.Pic(kPicStrip),
                             r.Pic(kPicBack),  r.Pic(kPicDigits), &sys};
    const char* texts[] = {SJ("漢字かな"), "abc\nXYZ", SJ("ｶﾀｶﾅ 123"), SJ("未登録の字\n０１")};
    cSweep g(23);
    double slowest = 0;
    int32_t slowestKind = -1;
    for (int32_t n = 0; n < 12000; ++n) {
        DDSURFACEDATA* d = dsts[g.Pick(std::size(dsts))];
        DDSURFACEDATA* s = srcs[g.Pick(std::size(srcs))];
        // These are drawn even when the chosen kind ignores some of them, so the count of numbers
        // taken before the switch does not depend on the kind.
        int32_t x = g.Value(), y = g.Value(), w = g.Value(), h = g.Value();
        int32_t sx = g.Value(), sy = g.Value(), sw = g.Value(), sh = g.Value();
        int32_t flags = static_cast<int32_t>(g.Pick(2)), colour = static_cast<int32_t>(g.Pick(256));
        int32_t kind = static_cast<int32_t>(g.Pick(13));
        auto start = std::chrono::steady_clock::now();
        switch (kind) {
        case 0: DDBlt(d, x, y, w, h, s, sx, sy, flags); break;
        case 1: DDDraw3D(d, x, y, w, h, s, sx, sy, sw, sh, flags); break;
        case 2: {
            DDBLENDSETTINGS blend{0x80C0FF40, static_cast<int32_t>(1 + g.Pick(11))};
            DDBltStretchBlend(d, x, y, w, h, s, sx, sy, sw, sh, flags, &blend);
            break;
        }
        case 3: DDFillRect(d, x, y, w, h, static_cast<DWORD>(colour)); break;
        case 4: DDBox(d, x, y, w, h, sw, static_cast<DWORD>(colour)); break;
        case 5: DDWindow(d, x, y, w, h, s, sh, static_cast<DWORD>(colour)); break;
        case 6: DDCircle(d, x, y, w, static_cast<DWORD>(colour)); break;
        case 7: DDPutPixel(d, x, y, static_cast<DWORD>(colour)); break;
        // sw is signed, so a negative value arrives as a huge number: -1 becomes 0xFFFFFFFF.
        case 8: DDNumber(d, x, y, w, h, s, sx, sy, flags, static_cast<DWORD>(sw), h, flags, 0); break;
        case 9: font.DrawText(d, x, y, texts[g.Pick(std::size(texts))], 0); break;
        // The width is 0 in about half the calls and w in the rest; a factor of 0 or 1 cannot
        // overflow, even with INT_MIN.
        case 10: font.DrawTextBox(d, x, y, static_cast<int32_t>(g.Pick(2)) * w, h, texts[g.Pick(std::size(texts))], sx); break;
        case 11: DDText(d, x, y, w, h, s, "AZ\nb"); break;
        default: {
            // A batch of blits and one of fills.
            DDBeginBatch(1);
            DDBatchRegister(s);
            // The four blits share one source rectangle and get fresh destinations. The compiler
            // may evaluate the arguments in any order, but four Value calls always take eight
            // numbers, so later rounds stay in step.
            for (int32_t k = 0; k < 4; ++k) DDDraw3D(d, g.Value(), g.Value(), g.Value(), g.Value(), s, sx, sy, sw, sh, 1);
            DDEndBatch();
            DDBeginFillBatch();
            for (int32_t k = 0; k < 4; ++k) DDFillRect(d, g.Value(), g.Value(), g.Value(), g.Value(), 3);
            DDEndFillBatch();
            break;
        }
        }
        // For the default kind this is the time of both batches together, eight drawing calls, not
        // of one call.
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > slowest) {
            slowest = ms;
            slowestKind = kind;
        }
    }
    std::printf("slowest call of %s: kind %d, %.3f ms\n", ModeName(GetParam()), slowestKind, slowest);
    // The font and sys are given back while r still exists; r goes at the closing brace.
    font.Release();
    DDReleaseSurface(&sys);
}

INSTANTIATE_TEST_SUITE_P(Personalities, SweepTest,
                         ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32, Mode::kD3D16, Mode::kDD16),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

}  // namespace
