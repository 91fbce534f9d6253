// Font faces for the drawing library's text: a face name as the game names it
// (Shift-JIS, the system's face names) is found as a font file in the usual font
// folders, opened at a cell height, and single Shift-JIS characters are
// rasterised into coverage masks. Metrics follow the system font the game was
// made for: the cell is ascent + descent, a half-width character is half as
// wide as a full-width one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The default Japanese face: fixed-pitch Gothic.
inline constexpr const char* kDefaultFontFile = "ipag.ttf";

struct FontFile {
    std::string strPath;       // real path; empty when no file could be found at all
    std::string strLookedFor;  // file name (or face name) that was searched for last
    bool bFallback = false;    // the face was not found and the default face stands in
};

// The file of a face: the system's Japanese faces map to the IPA faces, other
// names are matched against the family names of the installed fonts; a name
// found nowhere falls back to the default face.
FontFile FindFontFile(std::string_view faceSjis);
// A font file by its file name in the usual font folders; "" when absent.
std::string FindFontFileByName(std::string_view fileName);
// Tests search their own folders instead (an empty list finds nothing), and
// go back to the usual ones.
void SetFontSearchRoots(const std::vector<std::string>& roots);
void ResetFontSearchRoots();

// One Shift-JIS character (1 or 2 bytes) as a code point; 0 for bytes that are
// no character. 0x5C is the yen sign, as the Japanese system fonts draw it.
uint32_t SjisCharToCodePoint(const char* p, int32_t n);

// A rendered character: nWidth x nHeight coverage bytes (0..255; hard-edged
// masks hold only 0 and 255) whose top-left lies at (nLeft, nTop) from the
// top-left of the character cell.
struct GlyphImage {
    int32_t nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    int32_t nAdvance = 0;
    std::vector<uint8_t> vCoverage;
};

class cFontFace {
public:
    // cellHeight: ascent + descent in dots; charWidth: 0 natural, else the width
    // of a half-width character. Null when the file cannot be opened.
    static std::unique_ptr<cFontFace> Open(const std::string& path, int32_t cellHeight, int32_t charWidth);
    ~cFontFace();
    cFontFace(const cFontFace&) = delete;
    cFontFace& operator=(const cFontFace&) = delete;

    int32_t CellHeight() const;
    int32_t Ascent() const;
    const std::string& Path() const;
    // Renders the character; smooth gives 256 coverage levels, else a mask.
    // False (and an empty image) when the bytes are no character or the face
    // cannot render it; the advance is still set.
    bool Render(const char* sjis, int32_t n, bool smooth, GlyphImage& out);
    // Advance of one character in dots.
    int32_t Advance(const char* sjis, int32_t n);
    // Sum of the advances of a line (no line feeds).
    int32_t TextWidth(std::string_view sjis);

private:
    cFontFace();
    bool RenderGlyph(uint32_t code, const char* sjis, int32_t n, bool smooth, GlyphImage& out);
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace plat
