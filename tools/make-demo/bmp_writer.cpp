/*
 * Draws into a grid of palette indices and turns the grid into the bytes of an 8-bit bitmap file.
 * The shapes and the text all come down to Set, which drops pixels outside the picture, so callers
 * may draw across an edge. Colours play no part until BmpFileBytes joins the indices with a
 * palette; it builds the whole file in memory and leaves saving to the caller.
 */
#include "bmp_writer.h"

#include <cctype>
#include <cstring>

namespace demo {

namespace {

// Rows of 5 bits, top row first, bit 4 the left dot.
struct cGlyph {
    char c;
    uint8_t rows[7];
};

// Each number is one row: in 'A', 14 is 01110, the top bar, and 17 is 10001, the two sides.
constexpr cGlyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'?', {14, 17, 1, 2, 4, 0, 4}},      {'.', {0, 0, 0, 0, 0, 12, 12}},
    {',', {0, 0, 0, 0, 12, 4, 8}},       {':', {0, 12, 12, 0, 12, 12, 0}},    {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'+', {0, 4, 4, 31, 4, 4, 0}},       {'/', {1, 1, 2, 4, 8, 16, 16}},      {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'=', {0, 0, 31, 0, 31, 0, 0}},      {'%', {24, 25, 2, 4, 8, 19, 3}},
};

// Lower case finds the upper-case glyph. The cast to unsigned char is needed because toupper is
// undefined for negative values other than EOF. Null means the font lacks the character, as with a
// space.
const cGlyph* FindGlyph(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const cGlyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

void Put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// Lowest byte first, as bitmap files need on any host: 1078 (0x436) becomes 36 04 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Both sides are widened before multiplying, so the product is not limited to 32 bits. Neither may
// be negative, as the cast would make it huge.
cIndexImage::cIndexImage(int32_t w, int32_t h, uint8_t fill)
    : m_nWidth(w), m_nHeight(h), m_vPixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill)
{
}

// Outside the picture the answer is 0, which can't be told from a pixel of index 0.
uint8_t cIndexImage::At(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return m_vPixels[static_cast<size_t>(y) * m_nWidth + x];
}

void cIndexImage::Set(int32_t x, int32_t y, uint8_t index)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    m_vPixels[static_cast<size_t>(y) * m_nWidth + x] = index;
}

// The right and bottom edges are exclusive, so a width or height of zero or less draws nothing.
void cIndexImage::Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index)
{
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) Set(i, j, index);
}

void cIndexImage::Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index)
{
    Fill(x, y, w, 1, index);
    Fill(x, y + h - 1, w, 1, index);
    Fill(x, y, 1, h, index);
    Fill(x + w - 1, y, 1, h, index);
}

// Covers 2 * radius + 1 pixels across; radius 0 sets just the centre. With radius 2, the offset
// (2, 0) is in (4 <= 4) and (2, 1) is out (5 > 4).
void cIndexImage::Disc(int32_t cx, int32_t cy, int32_t radius, uint8_t index)
{
    for (int32_t j = -radius; j <= radius; ++j)
        for (int32_t i = -radius; i <= radius; ++i)
            if (i * i + j * j <= radius * radius) Set(cx + i, cy + j, index);
}

void cIndexImage::Text(int32_t x, int32_t y, const std::string& text, uint8_t index, int32_t scaleX, int32_t scaleY)
{
    for (char c : text) {
        if (const cGlyph* g = FindGlyph(c))
            for (int32_t row = 0; row < 7; ++row)
                for (int32_t col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col)) Fill(x + col * scaleX, y + row * scaleY, scaleX, scaleY, index);
        // Also reached when no glyph was found, so a space leaves an empty cell of five dots plus
        // the gap.
        x += 6 * scaleX;
    }
}

// Leaves out the gap after the last letter: two letters at scale 2 take 2 * 6 * 2 - 2 = 22 pixels.
int32_t cIndexImage::TextWidth(const std::string& text, int32_t scaleX)
{
    return text.empty() ? 0 : static_cast<int32_t>(text.size()) * 6 * scaleX - scaleX;
}

std::string BmpFileBytes(const cIndexImage& image, const cPalette& palette)
{
    // Rows are padded to a multiple of four bytes: width 5 gives 8, width 8 stays 8.
    const uint32_t stride = (static_cast<uint32_t>(image.Width()) + 3u) & ~3u;
    // File header, info header and 256 colours of four bytes: the pixels start at byte 1078.
    const uint32_t offset = 14 + 40 + 256 * 4;
    const uint32_t dataSize = stride * static_cast<uint32_t>(image.Height());
    std::string s;
    s.reserve(offset + dataSize);
    s += "BM";
    Put32(s, offset + dataSize);
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(image.Width()));
    Put32(s, static_cast<uint32_t>(image.Height()));  // positive: rows bottom-up
    Put16(s, 1);
    Put16(s, 8);
    Put32(s, 0);  // no compression
    Put32(s, dataSize);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 256);
    Put32(s, 0);
    // The colour table stores blue first, with a zero fourth byte.
    for (const cRgb8& c : palette) {
        s.push_back(static_cast<char>(c.b));
        s.push_back(static_cast<char>(c.g));
        s.push_back(static_cast<char>(c.r));
        s.push_back(0);
    }
    // Pixels are kept top row first, so going backwards gives the bottom-up order that the
    // positive height promises.
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        const uint8_t* row = image.Pixels().data() + static_cast<size_t>(y) * image.Width();
        s.append(reinterpret_cast<const char*>(row), static_cast<size_t>(image.Width()));
        s.append(stride - static_cast<uint32_t>(image.Width()), '\0');
    }
    return s;
}

}  // namespace demo
