/*
 * Finds a font file for a Shift-JIS face name and rasterises single characters of it with
 * FreeType. Searches share one process-wide index behind a mutex, filled on demand: the folders
 * are walked at the first look-up, and family names are read only when the alias table yields no
 * file. An opened face has its own FreeType library, cell metrics and two caches, for advances and
 * rendered glyphs. These have no lock, so calls on one face must not overlap. Drawing and
 * measuring both go through Advance, so a drawn line is as wide as TextWidth says.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/text.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// The system's Japanese faces and their stand-ins.
struct cFaceAlias {
    const char* szFaceUtf8;
    const char* szFile;
};
// Compared byte for byte with the face name after its conversion to UTF-8, so letter case and
// width count: "ms gothic" matches no entry and goes on to the family names.
constexpr cFaceAlias kAliases[] = {
    {"ＭＳ ゴシック", "ipag.ttf"},    {"MS Gothic", "ipag.ttf"},       {"ＭＳ Ｐゴシック", "ipagp.ttf"},
    {"MS PGothic", "ipagp.ttf"},      {"MS UI Gothic", "ipagp.ttf"},  {"ＭＳ 明朝", "ipam.ttf"},
    {"MS Mincho", "ipam.ttf"},        {"ＭＳ Ｐ明朝", "ipamp.ttf"},    {"MS PMincho", "ipamp.ttf"},
};

// Folds only A to Z, so the bytes of multibyte UTF-8 characters stay intact whatever the locale.
// Keys of both index maps and the names looked up in them must pass through here alike.
std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The public functions take the mutex; Scan, ReadFamilies, Forget and FileLocked expect it held
// already.
struct cFontIndex {
    std::mutex mutex;
    std::vector<std::string> roots;
    bool bCustomRoots = false;
    bool bScanned = false;
    bool bFamiliesRead = false;
    std::vector<std::string> vPaths;              // every font file, in search order
    std::map<std::string, std::string> byFile;    // lower-case file name -> path
    std::map<std::string, std::string> byFamily;  // lower-case family name -> path
};
cFontIndex& Index()
{
    static cFontIndex index;
    return index;
}

// The order here does not rank the folders, since Scan sorts the files of all roots together.
std::vector<std::string> DefaultRoots()
{
    std::vector<std::string> r = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        r.push_back(std::string(home) + "/.local/share/fonts");
        r.push_back(std::string(home) + "/.fonts");
    }
    return r;
}

bool IsFontFile(const fs::path& p)
{
    std::string ext = Lower(p.extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Walks the font folders once. Sorted, so that the same folders always give
// the same choice; links are followed, so a family found through an alias
// names its real file.
void Scan(cFontIndex& ix)
{
    if (ix.bScanned) return;
    // Set before the walk, so a walk that finds nothing is not repeated. Fonts installed later are
    // seen only after Forget.
    ix.bScanned = true;
    if (!ix.bCustomRoots) ix.roots = DefaultRoots();
    std::vector<fs::path> files;
    for (const std::string& root : ix.roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        // A link to a file counts as a file, but linked folders below the root are not entered. An
        // error ends the walk of this root and keeps what it has found so far.
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && IsFontFile(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::error_code ec;
        fs::path real = fs::canonical(p, ec);
        std::string path = ec ? p.string() : real.string();
        // emplace keeps the first path for a name: of /usr/local/share/fonts/ipag.ttf and
        // /usr/share/fonts/ipag.ttf the first wins, as "local" sorts before "share". The key is
        // the name as found, the value the link's target. The path is moved from on the next line,
        // so this copy has to come first.
        ix.byFile.emplace(Lower(p.filename().string()), path);
        ix.vPaths.push_back(std::move(path));
    }
}

// Family names, read only from the first face of each file. Opening every
// font costs more than the rest of the search, and faces the runtime knows
// are found by file name, so this waits for the first face it does not know.
void ReadFamilies(cFontIndex& ix)
{
    Scan(ix);
    if (ix.bFamiliesRead) return;
    ix.bFamiliesRead = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    for (const std::string& path : ix.vPaths) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
            // Files that share a family name, such as a regular and a bold cut, compete here; the
            // first in vPaths order is kept.
            if (face->family_name) ix.byFamily.emplace(Lower(face->family_name), path);
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(lib);
}

// The flags and the maps must be cleared together: with bScanned left set, the emptied maps would
// never be filled again. The roots stay, and Scan replaces them only when bCustomRoots is false.
void Forget(cFontIndex& ix)
{
    ix.bScanned = false;
    ix.bFamiliesRead = false;
    ix.byFile.clear();
    ix.byFamily.clear();
    ix.vPaths.clear();
}

// Needs the index mutex held. FindFontFile uses this instead of FindFontFileByName, which would
// lock the same non-recursive mutex a second time.
std::string FileLocked(cFontIndex& ix, std::string_view fileName)
{
    Scan(ix);
    auto it = ix.byFile.find(Lower(fileName));
    return it == ix.byFile.end() ? std::string() : it->second;
}

}  // namespace

// Tests point the search at their own folders; an empty list finds nothing.
void SetFontSearchRoots(const std::vector<std::string>& roots)
{
    cFontIndex& ix = Index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    ix.roots = roots;
    ix.bCustomRoots = true;
    Forget(ix);
}

void ResetFontSearchRoots()
{
    cFontIndex& ix = Index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    ix.bCustomRoots = false;
    Forget(ix);
}

std::string FindFontFileByName(std::string_view fileName)
{
    cFontIndex& ix = Index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    return FileLocked(ix, fileName);
}

// Tries the alias table, then the family names, then the default file. "MS Mincho" without
// ipam.ttf is looked up as a family; if no font has that name, the result is ipag.ttf with
// bFallback set.
FontFile FindFontFile(std::string_view faceSjis)
{
    cFontIndex& ix = Index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    std::string face = SjisToUtf8(faceSjis);
    FontFile r;
    for (const cFaceAlias& a : kAliases) {
        if (face != a.szFaceUtf8) continue;
        r.strLookedFor = a.szFile;
        r.strPath = FileLocked(ix, a.szFile);
        if (!r.strPath.empty()) return r;
        // No return here: an installed font that itself bears the requested name can still be
        // found by family.
        break;
    }
    if (!face.empty()) {
        ReadFamilies(ix);
        auto it = ix.byFamily.find(Lower(face));
        if (it != ix.byFamily.end()) {
            r.strPath = it->second;
            return r;
        }
    }
    // Also reached with an empty face name. The default file may be absent too, so a caller has to
    // test strPath as well as bFallback.
    r.bFallback = true;
    r.strLookedFor = kDefaultFontFile;
    r.strPath = FileLocked(ix, kDefaultFontFile);
    return r;
}

uint32_t SjisCharToCodePoint(const char* p, int32_t n)
{
    if (!p || n < 1) return 0;
    auto b = static_cast<unsigned char>(p[0]);
    if (n == 1) {
        if (b == 0x5C) return 0xA5;
        if (b < 0x80) return b;
        // Half-width katakana lie in the same order in both codes: 0xB1 gives 0xFF61 + 0x10 =
        // 0xFF71.
        if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
        return 0;
    }
    std::string u = SjisToUtf8(std::string_view(p, 2));
    // A pair that does not convert comes back as question marks.
    if (u.empty() || u[0] == '?') return 0;
    // The cast through unsigned char matters where char is signed: a byte such as 0xE3 would
    // otherwise widen to a huge value.
    auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(u[i])); };
    if (c(0) < 0x80) return c(0);
    if ((c(0) & 0xE0) == 0xC0 && u.size() >= 2) return (c(0) & 0x1F) << 6 | (c(1) & 0x3F);
    // For example E3 81 82 gives 3 << 12 | 1 << 6 | 2 = 0x3042.
    if ((c(0) & 0xF0) == 0xE0 && u.size() >= 3) return (c(0) & 0x0F) << 12 | (c(1) & 0x3F) << 6 | (c(2) & 0x3F);
    if ((c(0) & 0xF8) == 0xF0 && u.size() >= 4)
        return (c(0) & 0x07) << 18 | (c(1) & 0x3F) << 12 | (c(2) & 0x3F) << 6 | (c(3) & 0x3F);
    return 0;
}

// Both caches hold for the one size set in Open and live as long as the face.
struct cFontFace::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string path;
    int32_t nCellHeight = 0;
    int32_t nAscent = 0;
    int32_t nHalfWidth = 0;  // advance of a half-width character
    std::map<uint32_t, int32_t> advances;
    // Rendered characters by code point * 2 + smooth, with Render's result.
    std::map<uint64_t, std::pair<bool, GlyphImage>> glyphs;
};

cFontFace::cFontFace() : m(std::make_unique<Impl>()) {}

// The face goes before the library it was made with. Either can be null when Open gave up part
// way.
cFontFace::~cFontFace()
{
    if (m->face) FT_Done_Face(m->face);
    if (m->lib) FT_Done_FreeType(m->lib);
}

std::unique_ptr<cFontFace> cFontFace::Open(const std::string& path, int32_t cellHeight, int32_t charWidth)
{
    if (path.empty() || cellHeight <= 0 || cellHeight > 4096 || charWidth < 0 || charWidth > 4096) return nullptr;
    std::unique_ptr<cFontFace> f(new cFontFace());
    Impl& m = *f->m;
    if (FT_Init_FreeType(&m.lib) != 0) {
        // Nulled so that the destructor, which runs as f leaves scope, does not release a handle
        // that was never made.
        m.lib = nullptr;
        return nullptr;
    }
    if (FT_New_Face(m.lib, path.c_str(), 0, &m.face) != 0) {
        m.face = nullptr;
        return nullptr;
    }
    m.path = path;
    // The cell is the face's ascender + descender scaled to cellHeight.
    int32_t asc = m.face->ascender, desc = -m.face->descender;
    // The values of the hhea table take precedence when the font has one. Descenders are negative
    // below the baseline, hence the sign change.
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(m.face, FT_SFNT_HHEA))) {
        asc = hhea->Ascender;
        desc = -hhea->Descender;
    }
    int32_t span = asc + desc > 0 ? asc + desc : m.face->units_per_EM;
    int32_t upem = m.face->units_per_EM > 0 ? m.face->units_per_EM : span;
    // Rounded to the nearest dot. With ascender 1000, descender -200, 1000 units per em and a cell
    // of 24, span is 1200 and em is (24000 + 600) / 1200 = 20; the ascent also comes to 20 and the
    // natural half width to 10.
    auto em = static_cast<FT_UInt>(std::max<int64_t>(1, (static_cast<int64_t>(cellHeight) * upem + span / 2) / span));
    // A half-width character is half an em wide, so the em is twice charWidth. Zero makes FreeType
    // use the height for the width too.
    FT_UInt emWidth = charWidth > 0 ? static_cast<FT_UInt>(charWidth * 2) : 0;
    if (FT_Set_Pixel_Sizes(m.face, emWidth, em) != 0) return nullptr;
    m.nCellHeight = cellHeight;
    m.nAscent = static_cast<int32_t>((static_cast<int64_t>(cellHeight) * asc + span / 2) / span);
    m.nHalfWidth = charWidth > 0 ? charWidth : static_cast<int32_t>((em + 1) / 2);
    return f;
}

int32_t cFontFace::CellHeight() const { return m->nCellHeight; }
int32_t cFontFace::Ascent() const { return m->nAscent; }
const std::string& cFontFace::Path() const { return m->path; }

bool cFontFace::Render(const char* sjis, int32_t n, bool smooth, GlyphImage& out)
{
    const uint32_t code = SjisCharToCodePoint(sjis, n);
    if (code == 0) {
        out = GlyphImage{};
        // The advance is set even for bytes that are no character, so a caller can step past them.
        out.nAdvance = Advance(sjis, n);
        return false;
    }
    // Texts are drawn anew every frame: each character is rendered once. Its
    // advance, kept by code point from the first look-up on, is the same.
    const uint64_t key = uint64_t{code} << 1 | (smooth ? 1u : 0u);
    auto it = m->glyphs.find(key);
    // Failures are kept as well: a character the face lacks is tried once, and later calls get the
    // same false and advance from the cache.
    if (it == m->glyphs.end()) {
        GlyphImage g;
        const bool ok = RenderGlyph(code, sjis, n, smooth, g);
        it = m->glyphs.emplace(key, std::make_pair(ok, std::move(g))).first;
    }
    // A copy, so the caller may alter its image without touching the cached one.
    out = it->second.second;
    return it->second.first;
}

bool cFontFace::RenderGlyph(uint32_t code, const char* sjis, int32_t n, bool smooth, GlyphImage& out)
{
    out = GlyphImage{};
    // Has to come before the load below: Advance may load a glyph itself, and a face has only one
    // glyph slot, which that would overwrite.
    out.nAdvance = Advance(sjis, n);
    FT_UInt index = FT_Get_Char_Index(m->face, code);
    // Index 0 is the missing-glyph shape; it is reported as a failure instead of being drawn as a
    // box.
    if (index == 0) return false;
    FT_Int32 flags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    if (FT_Load_Glyph(m->face, index, flags) != 0) return false;
    const FT_GlyphSlot g = m->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    out.nLeft = g->bitmap_left;
    // bitmap_top counts upwards from the baseline, the cell downwards from its top: ascent 20 and
    // top 15 give row 5. Negative when a glyph rises above the cell.
    out.nTop = m->nAscent - g->bitmap_top;
    out.nWidth = static_cast<int32_t>(bm.width);
    out.nHeight = static_cast<int32_t>(bm.rows);
    // A blank such as a space has no rows, which leaves the mask empty while the result is still
    // true.
    out.vCoverage.assign(static_cast<size_t>(out.nWidth) * static_cast<size_t>(out.nHeight), 0);
    for (int32_t y = 0; y < out.nHeight; ++y) {
        // Rows are pitch bytes apart, padding included, which need not equal the width.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = out.vCoverage.data() + static_cast<size_t>(y) * static_cast<size_t>(out.nWidth);
        for (int32_t x = 0; x < out.nWidth; ++x) {
            // One bit per dot, highest bit first: x = 10 is read from byte 1, shifted right by 5.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) dst[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
            else dst[x] = row[x];
        }
    }
    return true;
}

int32_t cFontFace::Advance(const char* sjis, int32_t n)
{
    uint32_t code = SjisCharToCodePoint(sjis, n);
    auto it = m->advances.find(code);
    if (it != m->advances.end()) return it->second;
    // Without a glyph: a full-width character is two half-width cells.
    int32_t adv = n >= 2 ? m->nHalfWidth * 2 : m->nHalfWidth;
    FT_UInt index = code ? FT_Get_Char_Index(m->face, code) : 0;
    // FreeType gives advances in 64ths of a dot; adding 32 rounds to the nearest: 650 gives 10,
    // 672 (10.5) gives 11.
    if (index != 0 && FT_Load_Glyph(m->face, index, FT_LOAD_DEFAULT) == 0)
        adv = static_cast<int32_t>((m->face->glyph->advance.x + 32) >> 6);
    m->advances.emplace(code, adv);
    return adv;
}

int32_t cFontFace::TextWidth(std::string_view sjis)
{
    int32_t w = 0;
    for (size_t i = 0; i < sjis.size();) {
        // A lead byte at the very end is measured alone, so nothing is read beyond the view.
        int32_t n = IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        w += Advance(sjis.data() + i, n);
        i += static_cast<size_t>(n);
    }
    return w;
}

}  // namespace plat
