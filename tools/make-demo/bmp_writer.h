// 8-bit palettised pictures drawn by code and written as bitmap files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct cRgb8 {
    uint8_t r = 0, g = 0, b = 0;
};
using cPalette = std::array<cRgb8, 256>;

// A picture of palette indices, drawn with a few primitives. Drawing outside
// the picture is cut off.
class cIndexImage {
public:
    cIndexImage(int32_t w, int32_t h, uint8_t fill = 0);

    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    uint8_t At(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, uint8_t index);
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index);
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index);
    void Disc(int32_t cx, int32_t cy, int32_t radius, uint8_t index);
    // Upper-case letters, digits and a little punctuation from a 5 x 7 font;
    // each font dot becomes scaleX x scaleY pixels, with one dot between letters.
    void Text(int32_t x, int32_t y, const std::string& text, uint8_t index, int32_t scaleX = 1, int32_t scaleY = 1);
    static int32_t TextWidth(const std::string& text, int32_t scaleX = 1);

    const std::vector<uint8_t>& Pixels() const { return m_vPixels; }

private:
    int32_t m_nWidth, m_nHeight;
    std::vector<uint8_t> m_vPixels;  // rows top to bottom
};

// The bytes of an uncompressed 8-bit bitmap file with the whole colour table.
std::string BmpFileBytes(const cIndexImage& image, const cPalette& palette);

}  // namespace demo
