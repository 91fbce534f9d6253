// The fixed pictures of the runtime, drawn by code. Sizes follow the layouts
// the screens and the game read: sheets of 32-dot cells numbered by column,
// 15 to a column; shot graphics of 16 dots, two frames one below the other.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "bmp_writer.h"
#include "demo_files.h"
#include "demo_palette.h"
#include "sys_pictures.h"

namespace demo {

namespace {

using cPainter = std::function<void(cIndexImage&)>;

struct cPictureSpec {
    int32_t nWidth;
    int32_t nHeight;
    cPainter paint;
};

void Palette(cIndexImage& im)
{
    // Entry n at column n % 16, row 8 + n / 16; everything else, the top-left
    // pixel included, is the key colour.
    for (int n = 0; n < 256; ++n) im.Set(n % 16, 8 + n / 16, static_cast<uint8_t>(n));
}

void Debug(cIndexImage& im)
{
    // 16 columns of 8 x 16 cells, byte b at column b % 16, row b / 16.
    for (int b = 33; b < 127; ++b)
        im.Text((b % 16) * 8 + 1, (b / 16) * 16 + 1, std::string(1, static_cast<char>(b)), kTextCol, 1, 2);
}

void Bricks(cIndexImage& im, int x, int y, uint8_t face, uint8_t mortar)
{
    im.Fill(x, y, 32, 32, face);
    for (int row = 0; row < 4; ++row) {
        im.Fill(x, y + row * 8 + 7, 32, 1, mortar);
        int off = (row % 2) * 8;
        for (int col = off; col < 32; col += 16) im.Fill(x + col, y + row * 8, 1, 7, mortar);
    }
}

void Block(cIndexImage& im)
{
    // Block graphic n: column n / 15, row n % 15. 0 stays empty.
    auto cell = [](int n, int& x, int& y) {
        x = (n / 15) * 32;
        y = (n % 15) * 32;
    };
    int x, y;
    cell(1, x, y);  // ground with grass
    im.Fill(x, y, 32, 32, kBrown);
    im.Fill(x, y, 32, 6, kLeaf);
    for (int i = 0; i < 6; ++i) im.Set(x + 3 + i * 5, y + 14 + (i % 3) * 5, Cube(2, 1, 0));
    cell(2, x, y);  // earth
    im.Fill(x, y, 32, 32, kBrown);
    for (int i = 0; i < 8; ++i) im.Set(x + 2 + i * 4, y + 4 + (i * 7) % 24, Cube(2, 1, 0));
    cell(3, x, y);  // bricks
    Bricks(im, x, y, Cube(4, 2, 1), Cube(2, 1, 0));
    cell(4, x, y);  // stone
    im.Fill(x, y, 32, 32, Grey(9));
    im.Frame(x, y, 32, 32, Grey(5));
    im.Fill(x + 2, y + 2, 28, 2, Grey(12));
    cell(5, x, y);  // question block
    im.Fill(x, y, 32, 32, kGold);
    im.Frame(x, y, 32, 32, Cube(3, 2, 0));
    im.Text(x + 11, y + 9, "?", Cube(3, 1, 0), 2, 2);
    cell(6, x, y);  // used block
    im.Fill(x, y, 32, 32, Cube(3, 2, 1));
    im.Frame(x, y, 32, 32, Cube(2, 1, 0));
    cell(7, x, y);  // spikes
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 16; ++j) im.Fill(x + i * 8 + j / 4, y + 16 + j, 8 - (j / 4) * 2, 1, Grey(11));
    cell(8, x, y);  // water
    im.Fill(x, y + 4, 32, 28, Cube(0, 2, 5));
    im.Fill(x, y + 4, 32, 2, Cube(2, 4, 5));
    cell(9, x, y);  // thin platform
    im.Fill(x, y, 32, 8, Cube(4, 3, 1));
    im.Frame(x, y, 32, 8, Cube(2, 1, 0));
    cell(10, x, y);  // ladder
    im.Fill(x + 6, y, 3, 32, kBrown);
    im.Fill(x + 23, y, 3, 32, kBrown);
    for (int j = 4; j < 32; j += 8) im.Fill(x + 6, y + j, 20, 2, kBrown);
    cell(11, x, y);  // cloud (background)
    im.Disc(x + 10, y + 20, 8, kWhite);
    im.Disc(x + 20, y + 16, 10, kWhite);
    cell(12, x, y);  // bush (background)
    im.Disc(x + 16, y + 26, 12, kLeaf);
    cell(13, x, y);  // ice: pale, with slanted shine
    im.Fill(x, y, 32, 32, Cube(3, 4, 5));
    im.Frame(x, y, 32, 32, Cube(2, 3, 5));
    for (int j = 0; j < 8; ++j) {
        im.Fill(x + 6 + j, y + 4 + j, 2, 1, kWhite);
        im.Fill(x + 18 + j, y + 14 + j, 2, 1, kWhite);
    }
    // The rest: numbered plain blocks, so every graphic shows something.
    for (int n = 14; n < 16 * 15; ++n) {
        cell(n, x, y);
        im.Fill(x + 1, y + 1, 30, 30, Cube(n % 6, (n / 6) % 6, (n / 36) % 6));
        im.Text(x + 4, y + 12, std::to_string(n), kTextCol);
    }
}

// A figure of a 32-dot cell facing left; frame picks the legs, and from
// kCheerFrame on it raises its arms.
void Figure(cIndexImage& im, int x, int y, uint8_t body, uint8_t head, int frame)
{
    im.Disc(x + 16, y + 9, 7, head);
    im.Fill(x + 10, y + 7, 3, 3, kBlack);  // the eye looks left
    im.Fill(x + 9, y + 16, 14, 9, body);
    if (frame >= kCheerFrame) {
        im.Fill(x + 5, y + 4, 3, 14, body);
        im.Fill(x + 24, y + 4, 3, 14, body);
    }
    int spread = (frame % 4 == 1) ? 4 : (frame % 4 == 3) ? -4 : 0;
    im.Fill(x + 11 - spread / 2, y + 25, 4, 7, body);
    im.Fill(x + 17 + spread / 2, y + 25, 4, 7, body);
}

void Character(cIndexImage& im)
{
    // Row r is character graphic r; frames run along the row.
    struct cLook {
        uint8_t body, head;
    };
    const cLook looks[] = {{Cube(0, 1, 5), kSkin}, {Cube(5, 0, 0), Cube(5, 3, 3)}, {Cube(0, 4, 0), Cube(3, 5, 3)},
                           {Cube(4, 0, 4), Cube(5, 3, 5)}, {Cube(5, 3, 0), Cube(5, 5, 2)}};
    for (int row = 0; row < 15; ++row)
        for (int frame = 0; frame < 20; ++frame) {
            const cLook& l = looks[row % 5];
            int x = frame * 32, y = row * 32;
            if (row == 2 && frame % 2) y -= 2;  // the flyer bobs
            Figure(im, x, y, l.body, l.head, frame);
        }
}

// The other character sheets hold one figure each in their own colours, so
// a stage start finds every sheet the picture table names.
template <int kSheet>
void SpareCharacter(cIndexImage& im)
{
    Figure(im, 0, 0, Cube(kSheet % 6, 5 - kSheet % 6, 2), kSkin, 0);
}

void Shot(cIndexImage& im)
{
    // Graphic g, frame f at x = (g % 30) * 16, y = (f + 2 * (g / 30)) * 16.
    for (int g = 0; g < 60; ++g)
        for (int f = 0; f < 2; ++f) {
            int x = (g % 30) * 16, y = (f + 2 * (g / 30)) * 16;
            uint8_t c = Cube(5, (g * 2) % 6, (g / 3) % 6);
            im.Disc(x + 8, y + 8, f ? 5 : 6, c);
            im.Disc(x + 6, y + 6, 2, kWhite);
        }
}

// Item n in column n / 15, row n % 15; the art fills the first artW dots of
// a cell (the mini icons are 16-dot squares in 32-dot wide columns).
void Items(cIndexImage& im, int cellW, int cellH, int artW)
{
    for (int n = 0; n < 15 * (im.Width() / cellW); ++n) {
        int x = (n / 15) * cellW, y = (n % 15) * cellH;
        int cx = x + artW / 2, cy = y + cellH / 2, r = cellH / 2 - 3;
        switch (n % 5) {
        case 0:  // coin
            im.Disc(cx, cy, r, kGold);
            im.Fill(cx - 1, cy - r / 2, 2, r, Cube(4, 3, 0));
            break;
        case 1:  // heart
            im.Disc(cx - r / 2, cy - r / 3, r / 2 + 1, Cube(5, 0, 1));
            im.Disc(cx + r / 2, cy - r / 3, r / 2 + 1, Cube(5, 0, 1));
            for (int j = 0; j < r; ++j) im.Fill(cx - r + j, cy + j - r / 3, 2 * (r - j), 1, Cube(5, 0, 1));
            break;
        case 2:  // gem
            for (int j = 0; j < r; ++j) im.Fill(cx - j, cy - r + j, 2 * j + 1, 1, Cube(1, 4, 5));
            for (int j = 0; j < r; ++j) im.Fill(cx - r + j, cy + j, 2 * (r - j) + 1, 1, Cube(0, 2, 5));
            break;
        case 3:  // goal flag
            im.Fill(x + 4, y + 2, 2, cellH - 4, Grey(12));
            im.Fill(x + 6, y + 3, artW / 2, cellH / 3, Cube(5, 1, 0));
            break;
        default:  // star
            im.Disc(cx, cy, r, Cube(5, 5, 1));
            im.Disc(cx, cy, r / 2, kGold);
            break;
        }
    }
}

void Marks(cIndexImage& im)
{
    for (int n = 0; n < 225; ++n) {
        int x = (n / 15) * 32, y = (n % 15) * 32;
        im.Frame(x + 2, y + 2, 28, 28, Cube(5, 5, 0));
        im.Text(x + 5, y + 12, std::to_string(n), Cube(5, 5, 0));
    }
}

void WindowBack(cIndexImage& im)
{
    for (int y = 0; y < im.Height(); ++y)
        im.Fill(0, y, im.Width(), 1, static_cast<uint8_t>(kWindowDark + (y * 14) / im.Height()));
}

void StatusWindow(cIndexImage& im)
{
    im.Fill(0, 0, im.Width(), im.Height(), kWindowDark + 2);
    im.Frame(0, 0, im.Width(), im.Height(), kFrameCol);
    im.Frame(0, 0, im.Width(), 20, kFrameCol);  // the status bar shows the top 20 rows
}

void Sky(cIndexImage& im)
{
    for (int y = 0; y < im.Height(); ++y) im.Fill(0, y, im.Width(), 1, y < im.Height() / 2 ? kSkyDark : kSky);
    for (int i = 0; i < 6; ++i) {
        im.Disc(60 + i * 110, 80 + (i % 3) * 30, 18, kSkyLight);
        im.Disc(80 + i * 110, 72 + (i % 3) * 30, 22, kSkyLight);
    }
}

void Title(cIndexImage& im)
{
    Sky(im);
    im.Fill(0, 400, 640, 80, kBrown);
    im.Fill(0, 400, 640, 10, kLeaf);
    const std::string title = "DEMO QUEST";
    int w = cIndexImage::TextWidth(title, 8);
    im.Text((640 - w) / 2 + 4, 84, title, kNight, 8, 8);
    im.Text((640 - w) / 2, 80, title, kGold, 8, 8);
    Figure(im, 120, 368, Cube(0, 1, 5), kSkin, 1);
}

const char* const kMenuCaptions[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAY", "OPTIONS", "QUIT"};

void GameMode(cIndexImage& im)
{
    // Strip k (32 dots high) is the caption of title-menu item k.
    for (int k = 0; k < 7; ++k) im.Text(4, 32 * k + 6, kMenuCaptions[k], kTextCol, 3, 3);
}

void Accessory(cIndexImage& im)
{
    auto arrow = [&](int x, int y, int size, uint8_t c) {
        for (int j = 0; j < size / 2; ++j) im.Fill(x + 2, y + j + 2, j + 1, 1, c), im.Fill(x + 2, y + size - 3 - j, j + 1, 1, c);
    };
    arrow(0, 0, 32, Cube(5, 5, 0));        // menu cursor
    arrow(64, 0, 16, Cube(5, 5, 0));       // list cursor
    im.Disc(88, 8, 5, Cube(0, 5, 0));      // chosen slot
    im.Text(100, 12, "OK", Cube(0, 5, 0), 2, 2);  // cleared mark at (96, 0)
    im.Disc(8, 56, 6, kSkin);              // life icon at (0, 48): a head in 16 x 16
    im.Fill(3, 61, 10, 3, Cube(0, 1, 5));
    im.Fill(5, 54, 2, 2, kBlack);
    im.Text(17, 52, "!", Cube(5, 1, 0));   // new place marker at (16, 48)
    for (int k = 0; k < 4; ++k) {          // map cursor: down, up, left, right; two frames each
        int x = (k == 0 || k == 3) ? 0 : 64, y = (k < 2) ? 64 : 96;
        for (int f = 0; f < 2; ++f) Figure(im, x + 32 * f, y, Cube(0, 1, 5), kSkin, f);
    }
    // Status-bar icons at y 32: score, stage score, life, special, lives.
    im.Disc(8, 40, 6, kGold), im.Fill(7, 36, 2, 9, Cube(5, 3, 0));
    im.Disc(24, 40, 6, Cube(5, 4, 0)), im.Text(22, 37, "S", kBlack);
    im.Disc(37, 39, 4, Cube(5, 0, 1)), im.Disc(43, 39, 4, Cube(5, 0, 1)), im.Fill(35, 41, 10, 4, Cube(5, 0, 1));
    im.Fill(54, 34, 4, 7, Cube(1, 3, 5)), im.Fill(50, 40, 8, 2, Cube(1, 3, 5)), im.Fill(50, 40, 4, 8, Cube(1, 3, 5));
    im.Disc(72, 40, 6, kSkin), im.Fill(69, 38, 2, 2, kBlack), im.Fill(74, 38, 2, 2, kBlack);
    // Status-bar gauges, 50 x 16: frames at y 128, fills at 144 and (low) 160; life at x 0, special at 64.
    for (int x : {0, 64}) {
        im.Fill(x, 128, 50, 16, kBlack);
        im.Frame(x, 128, 50, 16, kFrameCol);
        im.Fill(x + 2, 144 + 4, 46, 8, x == 0 ? Cube(0, 5, 1) : Cube(1, 2, 5));
        im.Fill(x + 2, 160 + 4, 46, 8, Cube(5, 1, 0));
    }
    for (int k = 0; k < 24; ++k) {         // gauges: HP at x 0, SP at x 64, rows 2 apart from 208
        im.Fill(0, 208 + 2 * k, 64, 2, Cube(5 - k / 5, k / 5, 0));
        im.Fill(64, 208 + 2 * k, 64, 2, Cube(0, k / 5, 5));
    }
}

void Symbol(cIndexImage& im)
{
    for (int i = 0; i < 26; ++i) im.Text(i * 16 + 2, 1, std::string(1, static_cast<char>('A' + i)), kTextCol, 2, 2);
}

void Word(cIndexImage& im)
{
    // The captions of a stage run, each in its strip, centred; then the two
    // digit strips of 32 x 32 cells (area number, time left).
    struct Caption {
        int32_t x, y, w;
        const char* text;
    } const captions[] = {
        {0, 0, 128, "AREA"},    {160, 0, 80, "START"},      {0, 32, 128, "REPLAY"},
        {0, 64, 128, "CLEAR!"}, {0, 96, 144, "GAME OVER"},
    };
    for (const Caption& c : captions) {
        const int32_t w = cIndexImage::TextWidth(c.text, 2);
        im.Text(c.x + (c.w - w) / 2, c.y + 8, c.text, kTextCol, 2, 2);
    }
    for (int32_t strip : {128, 160})
        for (int32_t d = 0; d < 10; ++d) im.Text(32 * d + 8, strip + 4, std::to_string(d), kTextCol, 2, 3);
}

// Five chips of 32 x 32 a row, as the map reads them: the tile kinds 0 to 4
// are impassable (trees, water), 5 to 9 passable (paths, grass).
void WorldMapChip(cIndexImage& im)
{
    for (int chip = 0; chip < 5 * 16; ++chip) {
        const int x = chip % 5 * 32, y = chip / 5 * 32;
        switch (chip % 10) {
        case 0:
        case 1:
        case 2:
            im.Fill(x, y, 32, 32, kLeaf);
            im.Disc(x + 16, y + 14, 10, Cube(0, 3, 0));
            im.Fill(x + 14, y + 22, 4, 8, kBrown);
            break;
        case 3:
        case 4: im.Fill(x, y, 32, 32, Cube(0, 2, 5)); break;
        case 5:
        case 6:
        case 7: im.Fill(x, y, 32, 32, Cube(4, 4, 2)); break;
        default: im.Fill(x, y, 32, 32, kLeaf);
        }
    }
}

void WorldEvent(cIndexImage& im)
{
    for (int row = 0; row < im.Height() / 32; ++row) {
        im.Disc(16, row * 32 + 16, 12, Cube(5, 1, 0));
        im.Disc(48, row * 32 + 16, 12, Cube(0, 4, 5));
        im.Text(13, row * 32 + 13, std::to_string(row % 10), kTextCol);
        im.Text(45, row * 32 + 13, std::to_string(row % 10), kTextCol);
    }
}

void WorldBack(cIndexImage& im)
{
    im.Fill(0, 0, im.Width(), im.Height(), Cube(0, 2, 5));
    im.Disc(320, 240, 220, kLeaf);
    im.Disc(180, 180, 90, Cube(1, 4, 1));
}

// Frames of a spinning top in 64-dot cells: a disc and a bar that turns.
void Spinner(cIndexImage& im)
{
    const int cell = 32 * kAnimeGraphicCell;
    for (int frame = 0; frame < 16; ++frame) {
        const int x = frame % 8 * cell, y = frame / 8 * cell;
        im.Disc(x + cell / 2, y + cell / 2, cell / 2 - 4, Cube(5, 2, 0));
        im.Disc(x + cell / 2, y + cell / 2, cell / 4, Cube(5, 5, 1));
        const int step = frame % 4;
        if (step % 2 == 0) im.Fill(x + 6, y + cell / 2 - 3, cell - 12, 6, kBlack);
        else im.Fill(x + cell / 2 - 3, y + 6, 6, cell - 12, kBlack);
    }
}

// A spark that bursts over its frames: a growing ring of rays round a core.
void Spark(cIndexImage& im)
{
    for (int f = 0; f < kSparkFrames; ++f) {
        const int cx = f * kSparkCell + kSparkCell / 2, cy = kSparkCell / 2;
        const int reach = 5 + f * 3;
        for (int d = 2; d <= reach; ++d) {
            const uint8_t c = d > reach - 2 ? Cube(5, 2, 0) : Cube(5, 5, 2);
            im.Fill(cx - d, cy, 1, 1, c), im.Fill(cx + d, cy, 1, 1, c);
            im.Fill(cx, cy - d, 1, 1, c), im.Fill(cx, cy + d, 1, 1, c);
            const int e = d * 2 / 3;
            im.Fill(cx - e, cy - e, 1, 1, c), im.Fill(cx + e, cy + e, 1, 1, c);
            im.Fill(cx + e, cy - e, 1, 1, c), im.Fill(cx - e, cy + e, 1, 1, c);
        }
        if (f < kSparkFrames - 1) im.Disc(cx, cy, 4 - f, Cube(5, 5, 5));
    }
}

// Background pictures: far hills over the sky colour, clouds, and grass tufts
// in front of the ground.
void FarHills(cIndexImage& im)
{
    for (int x = 0; x < im.Width(); ++x) {
        const int t = x % 160;
        const int top = 300 - (t < 80 ? t : 160 - t) - (x / 160 % 2) * 30;
        im.Fill(x, top, 1, im.Height() - top, x / 160 % 2 ? Cube(1, 3, 2) : Cube(1, 2, 1));
    }
}

void Clouds(cIndexImage& im)
{
    im.Disc(50, 60, 22, kSkyLight), im.Disc(80, 50, 28, kSkyLight), im.Disc(110, 62, 20, kSkyLight);
    im.Disc(220, 110, 14, kWhite), im.Disc(240, 104, 18, kWhite), im.Disc(262, 112, 12, kWhite);
}

void GrassTufts(cIndexImage& im)
{
    for (int k = 0; k < 4; ++k) {
        const int x = 10 + k * 37 + (k % 2) * 9;
        for (int j = 0; j < 6; ++j) im.Fill(x + j * 2, 408 - (j % 3) * 3, 1, 8 + (j % 3) * 3, Cube(0, 4 - k % 2, 0));
    }
}

// The swing's blades, one frame a row; pointing left, or mirrored to the right.
void Sword(cIndexImage& im, bool right)
{
    for (int i = 0; i < kSwordFrames; ++i) {
        const int w = kSwordLengths[i], top = i * kSwordHeight;
        // x counts from the tip; the picture holds it at the left or the right.
        auto put = [&](int x, int y, int cw, int ch, uint8_t c) { im.Fill(right ? w - x - cw : x, top + y, cw, ch, c); };
        put(2, 4, w - 8, 4, Grey(13));  // the blade
        put(3, 5, w - 10, 1, kWhite);   // its edge catching the light
        put(0, 5, 2, 2, Grey(13));      // the tip
        put(w - 6, 1, 2, 10, kGold);    // the guard
        put(w - 4, 5, 4, 2, kBrown);    // the grip
    }
}

// A framed board with a word on it.
void Sign(cIndexImage& im)
{
    im.Fill(0, 0, kSignW, kSignH, Cube(1, 1, 3));
    im.Frame(0, 0, kSignW, kSignH, Cube(5, 5, 1));
    im.Frame(2, 2, kSignW - 4, kSignH - 4, Cube(3, 3, 0));
    const std::string word = "DEMO";
    im.Text((kSignW - cIndexImage::TextWidth(word, 4)) / 2, (kSignH - 28) / 2, word, kTextCol, 4, 4);
}

const std::map<std::string, cPictureSpec>& Specs()
{
    static const std::map<std::string, cPictureSpec> specs = {
        {"bmp\\plt\\Palette.bmp", {64, 32, Palette}},
        {"bmp\\Debug.bmp", {128, 224, Debug}},
        {"bmp\\Block.bmp", {512, 480, Block}},
        {"bmp\\Character1.bmp", {640, 480, Character}},
        {"bmp\\Character2.bmp", {32, 32, SpareCharacter<2>}},
        {"bmp\\Character3.bmp", {32, 32, SpareCharacter<3>}},
        {"bmp\\Character4.bmp", {32, 32, SpareCharacter<4>}},
        {"bmp\\Character5.bmp", {32, 32, SpareCharacter<5>}},
        {"bmp\\Character6.bmp", {32, 32, SpareCharacter<6>}},
        {"bmp\\Character7.bmp", {32, 32, SpareCharacter<7>}},
        {"bmp\\Character8.bmp", {32, 32, SpareCharacter<8>}},
        {"bmp\\Shot.bmp", {480, 64, Shot}},
        {"bmp\\Item.bmp", {480, 480, [](cIndexImage& im) { Items(im, 32, 32, 32); }}},
        {"bmp\\Item_Mini.bmp", {480, 240, [](cIndexImage& im) { Items(im, 32, 16, 16); }}},
        {"bmp\\Mark.bmp", {480, 480, Marks}},
        {"bmp\\Window.bmp", {640, 480, WindowBack}},
        {"bmp\\StatusWindow.bmp", {640, 64, StatusWindow}},
        {"bmp\\Title.bmp", {640, 480, Title}},
        {"bmp\\GameMode.bmp", {256, 224, GameMode}},
        {"bmp\\Accessory.bmp", {256, 256, Accessory}},
        {"bmp\\Symbol.bmp", {512, 32, Symbol}},
        {"bmp\\Word.bmp", {320, 192, Word}},
        {"bmp\\WorldMapChip.bmp", {512, 512, WorldMapChip}},
        {"bmp\\WorldEvent.bmp", {64, 256, WorldEvent}},
        {"bmp\\WorldBack.bmp", {640, 480, WorldBack}},
    };
    return specs;
}

}  // namespace

bool WritePictures()
{
    const cPalette& palette = DemoPalette();
    // Every file the picture table names, once; optional files the demo does
    // not use (the stage backgrounds of the picture table) are left out.
    std::map<std::string, bool> done;
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        if (std::strcmp(row.szFile, "E") == 0 || done[row.szFile]) continue;
        done[row.szFile] = true;
        auto it = Specs().find(row.szFile);
        if (it == Specs().end()) {
            if (row.bOptional) continue;
            std::fprintf(stderr, "make-demo: no drawing for %s\n", row.szFile);
            return false;
        }
        cIndexImage im(it->second.nWidth, it->second.nHeight, kKey);
        it->second.paint(im);
        if (!WriteProjectFile(row.szFile, BmpFileBytes(im, palette))) return false;
    }
    cIndexImage spinner(512, 128, kKey);
    Spinner(spinner);
    if (!WriteProjectFile(kAnimeGraphicFile, BmpFileBytes(spinner, palette))) return false;
    cIndexImage spark(kSparkFrames * kSparkCell, kSparkCell, kKey);
    Spark(spark);
    cIndexImage sign(kSignW, kSignH, kKey);
    Sign(sign);
    if (!WriteProjectFile(kSparkFile, BmpFileBytes(spark, palette)) || !WriteProjectFile(kSignFile, BmpFileBytes(sign, palette)))
        return false;
    for (int d = 0; d < 2; ++d) {
        cIndexImage sword(kSwordPictureW, kSwordFrames * kSwordHeight, kKey);
        Sword(sword, d == 1);
        if (!WriteProjectFile(kSwordFiles[d], BmpFileBytes(sword, palette))) return false;
    }
    const struct {
        const char* file;
        int32_t w, h;
        void (*paint)(cIndexImage&);
    } backgrounds[] = {{kBgFarFile, 320, 480, FarHills}, {kBgCloudFile, 320, 480, Clouds}, {kBgFrontFile, 160, 480, GrassTufts}};
    for (const auto& bg : backgrounds) {
        cIndexImage im(bg.w, bg.h, kKey);
        bg.paint(im);
        if (!WriteProjectFile(bg.file, BmpFileBytes(im, palette))) return false;
    }
    return WriteProjectFile("bmp\\hbt\\hbt00.dat", BlendTableBytes(palette));
}

}  // namespace demo
