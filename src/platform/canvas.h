// A small RGBA drawing surface for the runtime's own dialogs and boxes, which
// must work before the drawing library starts. Text is Shift-JIS, drawn with
// the Japanese font through FreeType.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Colours are 0xAARRGGBB.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

class cCanvas {
public:
    cCanvas() = default;
    cCanvas(int w, int h, uint32_t fill = 0xFF000000u) { Resize(w, h, fill); }

    void Resize(int w, int h, uint32_t fill = 0xFF000000u);
    int Width() const { return m_nW; }
    int Height() const { return m_nH; }
    const uint32_t* Pixels() const { return m_vPixels.data(); }
    uint32_t* Pixels() { return m_vPixels.data(); }
    // 0 outside the canvas.
    uint32_t Pixel(int x, int y) const;

    // Drawing is clipped to the clip rectangle (the whole canvas by default).
    void SetClip(int x, int y, int w, int h);
    void ResetClip();

    void Fill(int x, int y, int w, int h, uint32_t colour);
    void Frame(int x, int y, int w, int h, uint32_t colour);
    void Line(int x0, int y0, int x1, int y1, uint32_t colour);
    void Blit(const cCanvas& src, int x, int y);

    // Draws one line of Shift-JIS text with its top at y; returns its advance in
    // pixels. Control characters are skipped. Without a font nothing is drawn
    // but the advance is still the monospace estimate.
    int Text(int x, int y, std::string_view sjis, uint32_t colour, int px = 12);

    static int TextWidth(std::string_view sjis, int px = 12);
    // Height of a line of text of that pixel size.
    static int LineHeight(int px = 12);
    static bool HasFont();

private:
    void Blend(int x, int y, uint32_t colour, uint8_t coverage);

    int m_nW = 0, m_nH = 0;
    int m_nClipL = 0, m_nClipT = 0, m_nClipR = 0, m_nClipB = 0;
    std::vector<uint32_t> m_vPixels;
};

}  // namespace plat
