/*
 * Fills the 256 fixed colours once and derives the blend table from them. DemoPalette hands out
 * the one shared table, and BlendTableBytes calls NearestIndex for each pair of entries to turn a
 * mean colour back into a palette number.
 */
#include "demo_palette.h"

namespace demo {

namespace {

cPalette BuildPalette()
{
    cPalette p{};
    // A key colour that no other entry comes near, even at 5 or 6 bits a channel.
    p[kKey] = {255, 0, 128};
    for (int i = 1; i <= 15; ++i) p[Grey(i)] = {uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p[Cube(r, g, b)] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
    p[kSky] = {96, 160, 255};
    p[kSkyDark] = {56, 112, 216};
    p[kSkyLight] = {168, 208, 255};
    p[kNight] = {24, 24, 72};
    p[kSkin] = {255, 216, 168};
    p[kBrown] = {168, 96, 48};
    p[kLeaf] = {72, 184, 72};
    p[kGold] = {248, 200, 24};
    p[kFrameCol] = {216, 216, 255};
    p[kTextCol] = {255, 255, 255};
    // Fourteen steps fill 242 to 255, ending at (60, 94, 194); a fifteenth would run past the last
    // entry.
    for (int i = 0; i < 14; ++i) p[kWindowDark + i] = {uint8_t(8 + i * 4), uint8_t(16 + i * 6), uint8_t(64 + i * 10)};
    return p;
}

}  // namespace

const cPalette& DemoPalette()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const cPalette palette = BuildPalette();
    return palette;
}

uint8_t NearestIndex(const cPalette& palette, int r, int g, int b)
{
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower of two equal entries: white gives 15, not kWhite
        // (231) or kTextCol (241).
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

std::string BlendTableBytes(const cPalette& palette)
{
    std::string table(65536, '\0');
    for (int below = 0; below < 256; ++below)
        for (int over = 0; over < 256; ++over) {
            const cRgb8& a = palette[below];
            const cRgb8& c = palette[over];
            // Halving rounds down: greys 1 (17) and 2 (34) average 25, so byte 258 holds 1.
            table[static_cast<size_t>(below) * 256 + over] =
                static_cast<char>(NearestIndex(palette, (a.r + c.r) / 2, (a.g + c.g) / 2, (a.b + c.b) / 2));
        }
    return table;
}

}  // namespace demo
