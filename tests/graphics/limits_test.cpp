// Drawing calls at the limits of 32 bits. Positions and sizes come from stage
// files and flow variables, so any value can arrive: each call must draw what
// the same call with sizes cut to the surface draws, touch nothing outside its
// surfaces and take no longer than the pixels it can write.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "gfx_fixture.h"
#include "platform/text.h"
#include "text_fixture.h"

using namespace gfxtest;

namespace {

// The renderer plus a texture in system memory (the Direct3D software copy
// reads and writes those).
class cLimitScene {
public:
    // Without a working renderer sys is never created and bOk stays false, so a test has to check
    // bOk before it draws.
    explicit cLimitScene(Mode mode) : r(mode)
    {
        if (!r.Ok()) return;
        bOk = DDCreateSurface(&sys, 64, 32, 1, 1, 1, nullptr, 0);
        // The blue square lies off centre inside the orange one, on a key-coloured border, so a
        // shifted or mirrored copy shows.
        DDFillSurface(&sys, kKey);
        DDFillRect(&sys, 4, 4, 40, 20, kOrange);
        DDFillRect(&sys, 10, 8, 8, 8, kBlue);
        // Gives every scene the same start; on the checkerboard stray pixels stand out.
        DDBlt(&BackBuffer, 0, 0, 160, 120, r.Pic(kPicBack), 0, 0, 0);
    }
    // The body runs before r is destroyed, so sys is released while the library is still up.
    ~cLimitScene() { DDReleaseSurface(&sys); }
    // Declared before sys, because the library has to be started before the texture is made and
    // has to outlive it.
    Renderer r;
    DDSURFACEDATA sys;
    bool bOk = false;
};

std::vector<uint32_t> Pixels(DDSURFACEDATA* sd)
{
    cSurfaceLock lock;
    if (!lock.Lock(sd)) return {};
    std::vector<uint32_t> out;
    // Rows lie m_nPitch elements apart, which may be more than nWidth, so they are copied one by
    // one without the padding.
    for (int32_t y = 0; y < sd->nHeight; ++y)
        out.insert(out.end(), lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch,
                   lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch + sd->nWidth);
    return out;
}

using Call = std::function<void(cLimitScene&)>;

struct LimitCase {
    const char* what;
    Call call;  // the call at the limits
    // What it draws instead, per personality (none: nothing at all).
    std::function<Call(Mode)> same;
    // Compared on the system-memory texture instead of the back buffer.
    bool bOnSys = false;
};

std::function<Call(Mode)> Always(Call c) { return [c](Mode) { return c; }; }
// Returns an empty Call: the second scene keeps its backdrop, so the call at the limits must leave
// no trace.
std::function<Call(Mode)> NoneAnywhere() { return [](Mode) { return Call(); }; }

DDSURFACEDATA* BB() { return &BackBuffer; }

// The expected sizes are what is left of the 160 x 120 back buffer (64 x 32 for sys): from x = 100
// there are 60 columns, from y = 100 there are 20 rows. A far edge such as INT_MAX - 10 + 32 does
// not fit in 32 bits, so a plain sum would overflow. A source that starts at -20 moves up to 0
// while the destination stays at x = 10, which leaves 150 columns. Where the picture ends first,
// it sets the limit: 80 columns for the digits.
const LimitCase kCases[] = {
    {"blit near INT32_MAX in x", [](cLimitScene& s) { DDBlt(BB(), INT_MAX - 10, 0, 32, 16, s.r.Pic(kPicChara), 0, 0, 0); },
     NoneAnywhere()},
    {"blit near INT32_MAX in y", [](cLimitScene& s) { DDBlt(BB(), 0, INT_MAX - 10, 32, 16, s.r.Pic(kPicChara), 0, 0, 0); },
     NoneAnywhere()},
    {"blit at INT32_MIN", [](cLimitScene& s) { DDBlt(BB(), INT_MIN, INT_MIN, 32, 16, s.r.Pic(kPicChara), 0, 0, 0); },
     NoneAnywhere()},
    {"blit INT32_MAX wide", [](cLimitScene& s) { DDBlt(BB(), 100, 10, INT_MAX, 16, s.r.Pic(kPicStrip), 0, 0, 1); },
     Always([](cLimitScene& s) { DDBlt(BB(), 100, 10, 60, 16, s.r.Pic(kPicStrip), 0, 0, 1); })},
    {"blit INT32_MAX wide from a negative source", [](cLimitScene& s) { DDBlt(BB(), 10, 10, INT_MAX, 16, s.r.Pic(kPicStrip), -20, 0, 1); },
     Always([](cLimitScene& s) { DDBlt(BB(), 10, 10, 150, 16, s.r.Pic(kPicStrip), 0, 0, 1); })},
    {"source offset near INT32_MAX", [](cLimitScene& s) { DDBlt(BB(), 0, -3, 120, INT_MAX, s.r.Pic(kPicBack), 0, INT_MAX - 14, 1); },
     NoneAnywhere()},
    {"blit into system memory near INT32_MAX", [](cLimitScene& s) { DDBlt(&s.sys, INT_MAX - 10, 0, 32, 16, s.r.Pic(kPicChara), 0, 0, 0); },
     NoneAnywhere(), true},
    {"blit of 2^30 x 32 from system memory", [](cLimitScene& s) { DDBlt(BB(), 0, 0, 1 << 30, 32, &s.sys, 0, 0, 0); },
     Always([](cLimitScene& s) { DDBlt(BB(), 0, 0, 64, 32, &s.sys, 0, 0, 0); })},
    {"stretch from system memory 2^30 tall",
     [](cLimitScene& s) { DDDraw3D(BB(), 0, 0, 160, 1 << 30, &s.sys, 0, 0, 64, 32, 0); },
     [](Mode m) -> Call {
         // DirectDraw shows less than one source row, which draws nothing.
         if (!IsD3D(m)) return nullptr;
         // 32 source rows over 2^30 make each 2^25 screen rows tall, so all 120 visible rows show
         // the first source row.
         return [](cLimitScene& s) { DDDraw3D(BB(), 0, 0, 160, 120, &s.sys, 0, 0, 64, 1, 0); };
     }},
    {"stretch near INT32_MAX", [](cLimitScene& s) { DDDraw3D(BB(), INT_MAX - 10, 0, 64, 16, s.r.Pic(kPicStrip), 0, 0, 32, 16, 1); },
     NoneAnywhere()},
    {"stretch INT32_MAX tall",
     [](cLimitScene& s) { DDDraw3D(BB(), 0, 100, 32, INT_MAX, s.r.Pic(kPicStrip), 0, 0, 32, 16, 1); },
     [](Mode m) -> Call {
         // 16 source rows over INT_MAX make each about 2^27 rows tall, so the 20 visible rows show
         // the first alone. Under DirectDraw nothing is drawn, as in the stretch from system
         // memory.
         if (!IsD3D(m)) return nullptr;
         return [](cLimitScene& s) { DDDraw3D(BB(), 0, 100, 32, 20, s.r.Pic(kPicStrip), 0, 0, 32, 1, 1); };
     }},
    {"mirrored stretch of INT32_MIN", [](cLimitScene& s) { DDDraw3D(BB(), 10, 10, 32, 16, s.r.Pic(kPicStrip), 40, 0, INT_MIN, 16, 1); },
     NoneAnywhere()},
    {"batched blits at the limits",
     [](cLimitScene& s) {
         // Queued calls have to be cut like direct ones: the first leaves nothing, the second 60
         // columns, the third one source row under Direct3D. The expectation makes the surviving
         // calls without a batch.
         DDBeginBatch(1);
         DDBlt(BB(), INT_MAX - 10, 0, 32, 16, s.r.Pic(kPicChara), 0, 0, 1);
         DDBlt(BB(), 100, 10, INT_MAX, 16, s.r.Pic(kPicStrip), 0, 0, 1);
         DDDraw3D(BB(), 0, 100, 32, INT_MAX, s.r.Pic(kPicStrip), 0, 0, 32, 16, 1);
         DDEndBatch();
     },
     [](Mode m) -> Call {
         // m is captured by value, because the returned call runs after this function has ended.
         return [m](cLimitScene& s) {
             DDBlt(BB(), 100, 10, 60, 16, s.r.Pic(kPicStrip), 0, 0, 1);
             if (IsD3D(m)) DDDraw3D(BB(), 0, 100, 32, 20, s.r.Pic(kPicStrip), 0, 0, 32, 1, 1);
         };
     }},
    {"fill near INT32_MAX", [](cLimitScene&) { DDFillRect(BB(), INT_MAX - 5, 0, 10, 10, kRed); }, NoneAnywhere()},
    {"fill INT32_MAX wide", [](cLimitScene&) { DDFillRect(BB(), 100, 10, INT_MAX, 10, kRed); },
     Always([](cLimitScene&) { DDFillRect(BB(), 100, 10, 60, 10, kRed); })},
    {"fill from INT32_MIN", [](cLimitScene&) { DDFillRect(BB(), INT_MIN, 0, INT_MAX, 10, kRed); }, NoneAnywhere()},
    {"fill of system memory INT32_MAX tall", [](cLimitScene& s) { DDFillRect(&s.sys, 2, 30, 8, INT_MAX, kRed); },
     Always([](cLimitScene& s) { DDFillRect(&s.sys, 2, 30, 8, 2, kRed); }), true},
    {"batched fills at the limits",
     [](cLimitScene&) {
         // The first fill vanishes and the second is cut to the 20 rows from y = 100 down.
         DDBeginFillBatch();
         DDFillRect(BB(), INT_MAX - 5, 0, 10, 10, kRed);
         DDFillRect(BB(), 0, 100, 20, INT_MAX, kRed);
         DDEndFillBatch();
     },
     Always([](cLimitScene&) { DDFillRect(BB(), 0, 100, 20, 20, kRed); })},
    {"box of INT32_MAX sides", [](cLimitScene&) { DDBox(BB(), 10, 10, INT_MAX, INT_MAX, 2, kRed); },
     // Its far sides lie beyond 32 bits, where the sums wrap as they always did.
     Always([](cLimitScene&) {
         // Top and left side only: 160 - 10 = 150 columns and 120 - 10 = 110 rows remain.
         DDFillRect(BB(), 10, 10, 150, 2, kRed);
         DDFillRect(BB(), 10, 10, 2, 110, kRed);
     })},
    {"window near INT32_MAX", [](cLimitScene& s) { DDWindow(BB(), 10, INT_MAX - 1, 40, 20, s.r.Pic(kPicBack), 2, kRed); },
     NoneAnywhere()},
    {"window INT32_MAX wide",
     [](cLimitScene& s) { DDWindow(BB(), 20, 20, INT_MAX - 8, 30, s.r.Pic(kPicChara), 2, kRed); },
     Always([](cLimitScene& s) {
         // The picture is neither stretched nor repeated: its 64 columns end the blit long before
         // the window does.
         DDBlt(BB(), 20, 20, 64, 30, s.r.Pic(kPicChara), 0, 0, 0);
         // The frame lies 2 pixels outside the window: it starts at 18, runs 160 - 18 = 142
         // columns, has its lower bar at 20 + 30 = 50 and a left bar of 30 + 2 * 2 = 34 rows. The
         // right bar is off the surface.
         DDFillRect(BB(), 18, 18, 142, 2, kRed);
         DDFillRect(BB(), 18, 50, 142, 2, kRed);
         DDFillRect(BB(), 18, 18, 2, 34, kRed);
     })},
    {"circle centred at INT32_MAX", [](cLimitScene&) { DDCircle(BB(), INT_MAX, INT_MAX, 5, kRed); }, NoneAnywhere()},
    {"circle of radius INT32_MAX", [](cLimitScene&) { DDCircle(BB(), 80, 60, INT_MAX, kRed); }, NoneAnywhere()},
    {"circle of radius 2^30 crossing the surface", [](cLimitScene&) { DDCircle(BB(), 80, (1 << 30) + 60, 1 << 30, kRed); },
     // Near its top the circle is a straight row.
     Always([](cLimitScene&) { DDFillRect(BB(), 0, 60, 160, 1, kRed); })},
    {"digits near INT32_MAX",
     [](cLimitScene& s) { DDNumber(BB(), INT_MAX - 20, 10, 8, 12, s.r.Pic(kPicDigits), 0, 0, 1, 12345, 0, 0, 0); },
     NoneAnywhere()},
    {"digits at INT32_MAX - 1 in y",
     [](cLimitScene& s) { DDNumber(BB(), 10, INT_MAX - 1, 8, 12, s.r.Pic(kPicDigits), 0, 0, 1, 12345, 0, 0, 0); },
     NoneAnywhere()},
    {"digit 0 in a cell INT32_MAX wide",
     [](cLimitScene& s) { DDNumber(BB(), 10, 10, INT_MAX, 12, s.r.Pic(kPicDigits), 0, 0, 1, 0, 0, 0, 0); },
     Always([](cLimitScene& s) { DDBlt(BB(), 10, 10, 80, 12, s.r.Pic(kPicDigits), 0, 0, 1); })},
};

class LimitTest : public ::testing::TestWithParam<Mode> {};

TEST_P(LimitTest, DrawsWhatTheCutCallDraws)
{
    for (const LimitCase& c : kCases) {
        std::vector<uint32_t> drawn, expected;
        {
            // This block ends the first scene before the second begins, since both draw on the one
            // global back buffer; the pixels are copied out before that.
            cLimitScene s(GetParam());
            ASSERT_TRUE(s.bOk);
            c.call(s);
            drawn = Pixels(c.bOnSys ? &s.sys : &BackBuffer);
        }
        {
            cLimitScene s(GetParam());
            ASSERT_TRUE(s.bOk);
            // An empty Call converts to false, which leaves the untouched start as the
            // expectation.
            if (Call same = c.same(GetParam())) same(s);
            expected = Pixels(c.bOnSys ? &s.sys : &BackBuffer);
        }
        // Pixels returns nothing when the lock fails, and two empty pictures would compare equal.
        ASSERT_FALSE(drawn.empty()) << c.what;
        // A mismatch prints the name of the case and not 19200 pixels, and the loop goes on with
        // the next case.
        EXPECT_TRUE(drawn == expected) << c.what;
    }
}

// Text at the limits: glyphs from the caches, from the font engine, bitmap
// letters, boxes and the grid text, onto the back buffer and through the
// work surface of a system-memory texture.
TEST_P(LimitTest, TextOffTheFarEdgeDrawsNothing)
{
    auto defs = texttest::RuntimeFontDefs(1, 1, 0);
    texttest::TextScene s(GetParam(), 160, 120, {defs.begin(), defs.end()});
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDSURFACEDATA sys;
    ASSERT_TRUE(DDCreateSurface(&sys, 64, 32, 1, 1, 1, nullptr, 0));
    DDFillSurface(&sys, texttest::kPaper);
    DDFillSurface(&BackBuffer, texttest::kPaper);
    // Taken after the fills, so any glyph pixel that lands on either surface makes a difference.
    std::vector<uint32_t> before = Pixels(&BackBuffer), sysBefore = Pixels(&sys);
    const char* text = SJ("漢字かな abc ｶﾅ 123\n次の行");
    for (int32_t f : {0, 1, 2}) {
        Font& font = s.Fonts(f);
        // Two starts lie just below INT_MAX, where the second line or the following glyphs would
        // pass it. The other two lie at or near INT_MIN, from where a text this short cannot reach
        // the surface.
        for (auto [x, y] : {std::pair{10, INT_MAX - 1}, {INT_MAX - 20, 10}, {INT_MIN, 10}, {10, INT_MIN + 5}}) {
            font.DrawText(&BackBuffer, x, y, text, 0);
            font.DrawText(&sys, x, y, text, 0);
            font.DrawTextBox(&BackBuffer, x, y, 0, 0, text, 4);
            // The largest unsigned 32-bit value has ten digits, the longest a number of this type
            // can be.
            DDNumber(&BackBuffer, x, y, font.nPitch, font.nLineHeight, s.Digits(f), 0, 0, 1, 4294967295u, 12, 1, 0);
            DDText(&BackBuffer, x, y, 4, 4, s.Pic(texttest::kPicDigitFont), "ABC\nxyz");
        }
    }
    // Compared once after all draws, so a failure does not tell which font or position caused it.
    EXPECT_TRUE(Pixels(&BackBuffer) == before);
    EXPECT_TRUE(Pixels(&sys) == sysBefore);
    // Released by hand while s still exists.
    DDReleaseSurface(&sys);
}

// googletest wants unique test names of letters, digits and underscores, which ModeName supplies
// for these modes.
INSTANTIATE_TEST_SUITE_P(Personalities, LimitTest,
                         ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32, Mode::kD3D16, Mode::kDD16),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

}  // namespace
