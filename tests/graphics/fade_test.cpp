// Fade steps per personality, the frames a fade presents, and the palette
// operations around them.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx_fixture.h"
#include "platform/options.h"
#include "platform/png.h"
#include "text_fixture.h"

using namespace gfxtest;

namespace {

// Fades the whole palette by one step per call. The step is in degrees, and the result turns true
// on the call that reaches the end; finishNow gets there in a single call.
bool FadeOut(bool finishNow = false, double step = 10, BYTE r = 0, BYTE g = 0, BYTE b = 0)
{
    return DDFadeOut(PaletteCur, 0, 255, r, g, b, step, PaletteFile, finishNow);
}
bool FadeIn(bool finishNow = false, double step = 10)
{
    return DDFadeIn(PaletteCur, 0, 255, 0, 0, 0, step, PaletteFile, finishNow);
}

// The red channel of a white picture after one step: Direct3D darkens the
// scene drawn this frame, DirectDraw 8 the display palette, DirectDraw 32 the
// copy its first step took (later frames draw blue, which the fade hides).
int32_t WhiteAfterStep(Mode m, bool first, const std::function<bool()>& step, bool* done)
{
    // Only the first frame is white in 32-bit DirectDraw. If later ones were white as well, the
    // test could not tell the kept copy from fresh drawing.
    DDFillSurface(&BackBuffer, m == Mode::kDD32 && !first ? kBlue : kWhite);
    *done = step();
    // The pixels of an 8-bit surface are indices that a fade leaves alone, so the level has to be
    // read from the palette.
    if (m == Mode::kDD8) return lpDDPalette->aEntries[kWhite].peRed;
    return static_cast<int32_t>(texttest::PixelAt(&BackBuffer, 3, 3) >> 16 & 0xFF);
}

// One row describes a complete fade. The size of levels is also the number of calls it must take,
// with only the last one returning true.
struct StepTable {
    Mode mode;
    bool out;
    std::vector<int32_t> levels;  // the white channel drawn by each call of step 10
};

// The levels follow the sine of an angle that moves 10 degrees per call, cut to whole numbers. The
// third call of a fade-out is at 70 degrees: 255 x 0.9397 = 239.6, so 239. DirectDraw cuts twice:
// at 20 degrees the level is 87 of 256, and 255 x 87 / 256 = 86.7 gives 86 where Direct3D has 87.
const StepTable kTables[] = {
    {Mode::kD3D32, true, {255, 251, 239, 220, 195, 163, 127, 87, 44, 0}},
    {Mode::kD3D32, false, {0, 44, 87, 127, 163, 195, 220, 239, 251, 255}},
    // DirectDraw levels run to 256: white x level / 256.
    {Mode::kDD8, true, {255, 251, 239, 220, 195, 163, 126, 86, 43, 0}},
    {Mode::kDD8, false, {0, 43, 86, 126, 163, 195, 220, 239, 251, 255}},
    {Mode::kDD32, true, {255, 251, 239, 220, 195, 163, 126, 86, 43, 0}},
    {Mode::kDD32, false, {0, 43, 86, 126, 163, 195, 220, 239, 251, 255}},
};

TEST(Fade, StepTablesPerPersonality)
{
    for (const StepTable& t : kTables) {
        Renderer r(t.mode);
        ASSERT_TRUE(r.Ok());
        // The angles are global and carry over between calls, so a fade left half done elsewhere
        // would shift the whole table.
        DDFadeAngles = DDFADEANGLES{};  // no other fade in progress
        std::string what = std::string(ModeName(t.mode)) + (t.out ? " out" : " in");
        for (int round = 0; round < 2; ++round) {  // the next fade starts over
            for (size_t i = 0; i < t.levels.size(); ++i) {
                bool done = false;
                int32_t v = WhiteAfterStep(t.mode, i == 0, [&] { return t.out ? FadeOut() : FadeIn(); }, &done);
                EXPECT_EQ(v, t.levels[i]) << what << " call " << i + 1;
                EXPECT_EQ(done, i + 1 == t.levels.size()) << what << " call " << i + 1;
            }
        }
    }
}

TEST(Fade, StepThatDoesNotDivideNinetyEndsExactly)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8}) {
        Renderer r(m);
        ASSERT_TRUE(r.Ok());
        DDFadeAngles = DDFADEANGLES{};
        int calls = 0, last = -1;
        bool done = false;
        // The limit of 100 calls keeps a fade that never reports its end from hanging the test.
        while (!done && calls < 100) {
            last = WhiteAfterStep(m, calls == 0, [] { return FadeOut(false, 7); }, &done);
            ++calls;
        }
        EXPECT_EQ(calls, 14) << ModeName(m);  // 90, 83, ..., 6, then 0
        EXPECT_EQ(last, 0);
        calls = 0;
        done = false;
        while (!done && calls < 100) {
            last = WhiteAfterStep(m, calls == 0, [] { return FadeIn(false, 7); }, &done);
            ++calls;
        }
        // 0, 7, ..., 84 takes 13 calls; the next angle would be 91 and is held at 90, so white
        // comes back at its full 255.
        EXPECT_EQ(calls, 14) << ModeName(m);
        EXPECT_EQ(last, 255);
    }
}

TEST(Fade, FinishNowDrawsTheEndAtOnce)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8, Mode::kDD32}) {
        Renderer r(m);
        ASSERT_TRUE(r.Ok());
        DDFadeAngles = DDFADEANGLES{};
        DDFillSurface(&BackBuffer, kWhite);
        // Towards red: DirectDraw goes to the colour, Direct3D always to black.
        EXPECT_TRUE(DDFadeOut(PaletteCur, 0, 255, 200, 0, 0, 10, PaletteFile, true)) << ModeName(m);
        // Direct3D ends in opaque black whatever colour is passed. The DirectDraw value is red 200
        // (0xC8) with a zero top byte.
        DWORD expect = m == Mode::kD3D32 ? 0xFF000000u : 0xC80000u;
        if (m == Mode::kDD8) {
            const PALETTEENTRY& e = lpDDPalette->aEntries[kWhite];
            EXPECT_EQ((e.peRed << 16 | e.peGreen << 8 | e.peBlue), 0xC80000);
        } else {
            EXPECT_EQ(texttest::PixelAt(&BackBuffer, 5, 5), expect) << ModeName(m);
        }
        // The angle went back: a new fade-out starts unfaded.
        bool done = false;
        // This leaves a fade-out one step in, and the FadeIn(true) after it must still finish in
        // one call.
        EXPECT_EQ(WhiteAfterStep(m, true, [] { return FadeOut(); }, &done), 255);
        EXPECT_TRUE(FadeIn(true)) << ModeName(m);
    }
}

TEST(Fade, HeadlessRunWritesTheFadedFrames)
{
    test::TempDir dir;
    for (Mode m : {Mode::kD3D32, Mode::kDD8, Mode::kDD32}) {
        std::vector<plat::Shot> shots;
        // Shots count frames from 1, so they match loop passes 0, 3 and 9.
        for (uint32_t f : {1u, 4u, 10u}) shots.push_back({f, (dir.Path() / (std::string(ModeName(m)) + std::to_string(f) + ".png")).string()});
        plat::Options o;
        o.bHeadless = true;
        o.shots = shots;
        // The options are set before the Renderer is built and replaced by plain ones once it is
        // gone, so later tests write no shots.
        plat::SetRunOptions(o);
        {
            Renderer r(m);
            ASSERT_TRUE(r.Ok());
            DDFadeAngles = DDFADEANGLES{};
            for (int frame = 0; frame < 10; ++frame) {
                DDFillSurface(&BackBuffer, kWhite);
                DDFillRect(&BackBuffer, 10 * frame, 0, 10, 10, kRed);  // moves, but DirectDraw 32 stands still
                // The fade has to come after the drawing and before the frame is presented,
                // because under Direct3D it darkens what has been drawn so far.
                FadeOut();
                r.Frame();
            }
        }
        plat::Options plain;
        plain.bHeadless = true;
        plat::SetRunOptions(plain);
        const int32_t expect[3] = {255, 220, 0};  // frames at 90, 60 and 0 degrees
        for (size_t i = 0; i < shots.size(); ++i) {
            int32_t w = 0, h = 0;
            std::vector<uint32_t> px;
            ASSERT_TRUE(plat::ReadPng(shots[i].file, w, h, px)) << shots[i].file;
            ASSERT_EQ(w * h, 160 * 120);
            // Pixel (80, 60) is white background in each frame, since the red square stays in rows
            // 0 to 9.
            EXPECT_EQ(static_cast<int32_t>(px[60 * 160 + 80] & 0xFF), expect[i]) << shots[i].file;
            // Frame 4's red square: at x 30 while the scene moves, at 0 when frozen.
            if (i == 1) {
                bool frozen = m == Mode::kDD32;
                // Green separates the two colours: at 60 degrees white still has about 220, while
                // red started at only 0x28. The square of frame 4 covers x 30 to 39, and the one
                // of the first frame x 0 to 9.
                EXPECT_EQ((px[5 * 160 + 35] >> 8 & 0xFF) < 100, !frozen) << shots[i].file;
                EXPECT_EQ((px[5 * 160 + 5] >> 8 & 0xFF) < 100, frozen) << shots[i].file;
            }
        }
    }
}

TEST(Palette, BlendLevelsAndRange)
{
    PALETTEENTRY src[256], out[256];
    for (int i = 0; i < 256; ++i) {
        src[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 100, 0};
        // These values differ from the source and from the blend colours, so an entry that should
        // stay untouched can be recognised, flags included.
        out[i] = PALETTEENTRY{1, 2, 3, 9};
    }
    // Level 256 is the pure source and level 0 the pure colour. At 128, green 255 becomes 255 x
    // 128 / 256 = 127.5, cut to 127.
    DDBlendPalette(out, 10, 20, 256, 50, 60, 70, src);
    for (int i = 10; i <= 20; ++i) {
        EXPECT_EQ(out[i].peRed, src[i].peRed);
        EXPECT_EQ(out[i].peGreen, src[i].peGreen);
        EXPECT_EQ(out[i].peFlags, PC_RESERVED);
    }
    EXPECT_EQ(out[9].peFlags, 9);
    EXPECT_EQ(out[21].peRed, 1);
    DDBlendPalette(out, 0, 255, 0, 50, 60, 70, src);
    EXPECT_EQ((std::array<int, 3>{out[77].peRed, out[77].peGreen, out[77].peBlue}), (std::array<int, 3>{50, 60, 70}));
    DDBlendPalette(out, 0, 0, 128, 0, 0, 0, src);
    EXPECT_EQ(out[0].peGreen, 127);
    DDBlendPalette(out, 5, 300, 128, 0, 0, 0, src);  // a range past the palette changes nothing
    // The 50 is left from the blend at level 0. A range merely cut to 255 would have written 5 x
    // 128 / 256 = 2 here.
    EXPECT_EQ(out[5].peRed, 50);
}

TEST(Palette, Rotation)
{
    Renderer r(Mode::kDD8);
    ASSERT_TRUE(r.Ok());
    PALETTEENTRY pal[256] = {};
    auto set = [&](std::array<BYTE, 4> v) {
        for (int i = 0; i < 4; ++i) pal[208 + i].peRed = v[i];
    };
    auto get = [&] { return std::array<BYTE, 4>{pal[208].peRed, pal[209].peRed, pal[210].peRed, pal[211].peRed}; };
    set({'A', 'B', 'C', 'D'});
    // Source and destination are the same array, so the rotation must not read entries it has
    // already overwritten. Direction 1 moves each entry one place down and wraps the first to the
    // end; direction 0 is the reverse.
    DDRotatePalette(pal, 208, 211, 1, 1, pal);
    EXPECT_EQ(get(), (std::array<BYTE, 4>{'B', 'C', 'D', 'A'}));
    DDRotatePalette(pal, 208, 211, 1, 0, pal);
    EXPECT_EQ(get(), (std::array<BYTE, 4>{'A', 'B', 'C', 'D'}));
    // Three places up in a range of four is the same as one place down.
    DDRotatePalette(pal, 208, 211, 3, 0, pal);
    EXPECT_EQ(get(), (std::array<BYTE, 4>{'B', 'C', 'D', 'A'}));
    PALETTEENTRY out[256] = {};
    DDRotatePalette(out, 208, 211, 2, 5, pal);  // another direction only copies
    // pal holds B, C, D, A at this point, so B in front means an unrotated copy.
    EXPECT_EQ(out[208].peRed, 'B');
    DDRotatePalette(out, 208, 211, 9, 1, pal);  // a count past the range only copies
    EXPECT_EQ(out[208].peRed, 'B');
}

TEST(Palette, BlendTableFile)
{
    test::TempDir dir;
    {
        Renderer r(Mode::kDD8);
        ASSERT_TRUE(r.Ok());
        std::filesystem::create_directories("bmp/hbt");
        test::WriteFile("bmp/hbt/hbt03.dat", std::string(1000, '\x07'));
        std::memset(BlendTable, 0x55, sizeof BlendTable);
        // The path uses backslashes and another case than the directory on disk, and must still
        // find the file.
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\HBT\\hbt03.dat"));
        // A file shorter than the table is accepted: its 1000 bytes are loaded and the rest keeps
        // the 0x55 set before.
        EXPECT_EQ(BlendTable[999], 7);
        EXPECT_EQ(BlendTable[1000], 0x55);
        EXPECT_FALSE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt04.dat"));
        std::string full(65536, '\0');
        // Each byte is the high byte of its position XOR the low byte, so a shifted or transposed
        // load shows. Position 3 * 256 + 5 holds 6.
        for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<char>((i >> 8) ^ (i & 0xFF));
        test::WriteFile("bmp/hbt/hbt05.dat", full + "extra");
        EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt05.dat"));
        EXPECT_EQ(BlendTable[3 * 256 + 5], 3 ^ 5);
        // The last position is 255 ^ 255 = 0; the bytes of "extra" lie past the table and are
        // ignored.
        EXPECT_EQ(BlendTable[65535], 0);
    }
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    std::memset(BlendTable, 0x55, sizeof BlendTable);
    EXPECT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\missing.dat"));  // Direct3D reads nothing
    EXPECT_EQ(BlendTable[0], 0x55);
}

TEST(Palette, EntryAsSixteenBitPixel)
{
    Renderer r(Mode::kDD32);
    ASSERT_TRUE(r.Ok());
    CHANNELMASKS saved = ChannelMasks;
    // A 5-6-5 layout: first the shifts for red, green and blue, then their masks.
    ChannelMasks = CHANNELMASKS{{11, 5, 0, 0}, {0x1F, 0x3F, 0x1F, 0}};
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}), 0xFFFF);
    // Channels are masked, not scaled: 32 and 64 lie one bit above the masks 0x1F and 0x3F, so
    // nothing remains of them.
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{32, 64, 32, 0}), 0);
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{1, 2, 3, 0}), (1 << 11) | (2 << 5) | 3);
    // The masks are global, and the last check needs those of the 32-bit mode back.
    ChannelMasks = saved;
    // At 32 bits only the low 16 bits remain.
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{0x12, 0x34, 0x56, 0}), 0x3456);
}

TEST(Palette, FadeOfAHighColourPicture)
{
    Renderer r(Mode::kDD32);
    ASSERT_TRUE(r.Ok());
    DDFillSurface(&DDWorkSD, kWhite);
    DDFillSurface(&BackBuffer, kBlack);
    // Byte 3 is set directly in the pixel store so that a write to it would show.
    BackBuffer.lpDDS->pixels.vPixels[0] = 0xAB000000u;
    // Level 128 halves the white to 127 (0x7F) and adds half of the colour: blue is 127.5 + 50 =
    // 177.5, cut to 177 (0xB1).
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 128, 0, 0, 100, &DDWorkSD), 1);
    EXPECT_EQ(texttest::PixelAt(&BackBuffer, 0, 0), 0xAB7F7FB1u);  // the top byte is not written
    EXPECT_EQ(texttest::PixelAt(&BackBuffer, 9, 9), 0x007F7FB1u);
    DDSURFACEDATA none;
    // A source surface that was never created makes the call return 0.
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 128, 0, 0, 0, &none), 0);
}

}  // namespace
