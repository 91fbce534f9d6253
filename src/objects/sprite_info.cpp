/*
 * Turns a chip's kind and index into a source picture and a dot position inside it. SelectChip
 * stores the surfaces of the own and the opposite facing for both picture paths, then lets
 * UseStretchPath decide which of them become pSrc and pSrcOther. DrawChip skips that choice and
 * draws its icon from the other-path pictures directly. Both get the layout of animation graphics
 * from AnimeCells and compute offsets in 64 bits, saturating them at the end. SelectChipSheets
 * sets shared pointers that keep the path in force at the time of the call.
 */
#include "objects/sprite_info.h"

#include <algorithm>
#include <limits>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd_context.h"
#include "objects/obj.h"
#include "shell/ini_values.h"

// These three stay null until SelectChipSheets runs; they point into SysBitmapSDs and own nothing.
DDSURFACEDATA* lpMarkSD = nullptr;
DDSURFACEDATA* lpEffectWorkSD = nullptr;
DDSURFACEDATA* lpEffectWork2SD = nullptr;

namespace {

// Fixed pictures of the chip sheets: (stretch path, other path).
enum : int32_t {
    kPicBlockStretch = 2,
    kPicBlockOther = 3,
    // Sheet s has its left image at 4 + 2s and the mirror at 5 + 2s, so eight sheets take 4 to 19
    // here and 22 to 37 on the other path.
    kPicChara1Stretch = 4,  // pairs: left image, then its mirror
    kPicChara1Other = 22,
    kPicItemStretch = 40,
    kPicItemOther = 41,
    kPicItemMini = 42,
    kPicMarkStretch = 43,
    kPicMarkOther = 44,
    kPicWorkStretch = 67,
    kPicWorkOther = 68,
    kPicWork2D3D = 70,
};
constexpr int32_t kCharaSheets = 8;
// The four run stretch left, stretch right, other left, other right, so the other path begins at
// element 2.
constexpr int32_t kSwordSurfacesOther = 2;  // of a sword type's four

DDSURFACEDATA* Fixed(int32_t i) { return &SysBitmapSDs[i]; }

int32_t Saturate(int64_t v) { return SaturateToInt32(v); }

// The four surfaces of an animation graphic; a bad record index is reported
// by the checked access and uses its element 0.
DDSURFACEDATA* CharaSurface(int64_t index) { return &CharaSDs.At(Saturate(index)); }

// Cell factor and cells a row of an animation graphic; a factor of 0 or one
// above 16 would divide by zero.
struct cAnimeCells {
    int32_t bOwn;
    int32_t nFactor;
    int64_t x, y;
};

// With a cell size of 4 a row holds 16 / 4 = 4 cells, so frame 6 is column 2 of row 1, at x = 2 *
// 4 * 32 = 256 and y = 128. Without the big-cell flag a row holds 16 cells of 32 dots, and frame
// 18 lies at 64, 32.
cAnimeCells AnimeCells(int32_t index, int64_t frame)
{
    const cBmpCharaExcRec& rec = Database.m_vecBmpCharaExc.At(index);
    if (!rec.m_bBigCell) return {0, 1, frame % 16 * 32, frame / 16 * 32};
    const int32_t f = std::max<int32_t>(rec.m_nCellSize, 1);
    const int32_t perRow = std::max<int32_t>(16 / f, 1);
    return {rec.m_bBigCell, f, frame % perRow * f * 32, frame / perRow * f * 32};
}

}  // namespace

bool UseStretchPath() { return lpDDCon && IniValues.DD_VideoStretch; }

// A kind outside the five keeps the surfaces of the previous selection, with the cell at 0, 0. The
// blend fields are not touched.
void cSpriteInfo::SelectChip(int32_t type, int32_t kind, int32_t index, int32_t frame, const cObj* obj, int32_t extra)
{
    bOwnCell = 0;
    nCellScale = 1;
    // Without an object the chip faces left.
    const bool right = type == kChipTypeFacing && obj && obj->m_bRight;
    int64_t x = 0, y = 0;
    // Swapping own and opposite together in both paths keeps pSrcOther the mirror of pSrc,
    // whichever path is picked below.
    auto pair = [&](DDSURFACEDATA* stretchL, DDSURFACEDATA* stretchR, DDSURFACEDATA* otherL, DDSURFACEDATA* otherR,
                    bool useRight) {
        pOwnStretch = useRight ? stretchR : stretchL;
        pOwnOther = useRight ? otherR : otherL;
        pOppStretch = useRight ? stretchL : stretchR;
        pOppOther = useRight ? otherL : otherR;
    };
    auto same = [&](DDSURFACEDATA* stretch, DDSURFACEDATA* other) {
        pOwnStretch = pOppStretch = stretch;
        pOwnOther = pOppOther = other;
    };
    switch (kind) {
    case kChipBlock:
        same(Fixed(kPicBlockStretch), Fixed(kPicBlockOther));
        // Sheets are filled down the columns, 15 chips each: index 32 is column 2, row 2, so x =
        // 64 and y = 64.
        x = int64_t{index / 15} * 32;
        y = int64_t{index % 15} * 32;
        break;
    case kChipChara: {
        const int32_t sheet = index / 15;
        y = int64_t{index % 15} * 32;
        bool useRight = right;
        if (type == kChipTypeFacing) {
            // Here extra is the first column of the animation and frame counts on from it; the
            // facing changes the surface, not the column.
            x = (int64_t{extra} + frame) * 32;
        } else {
            // Frames from 20 on are the mirrored half.
            useRight = frame >= 20;
            // Frame 23 is column 3 of the mirrored image, so x = 96.
            x = (useRight ? int64_t{frame} - 20 : frame) * 32;
        }
        const bool sheetOk = index >= 0 && sheet < kCharaSheets;
        if (sheetOk) {
            const int32_t s = 2 * sheet;
            pair(Fixed(kPicChara1Stretch + s), Fixed(kPicChara1Stretch + s + 1), Fixed(kPicChara1Other + s),
                 Fixed(kPicChara1Other + s + 1), useRight);
        }
        const DDSURFACEDATA* own = UseStretchPath() ? pOwnStretch : pOwnOther;
        // sheetOk has to be tested first: when it is false, own still comes from an earlier
        // selection and may be null. The size checked is that of the picture on the path in use.
        if (!sheetOk || x < 0 || y < 0 || y >= own->nHeight || x >= own->nWidth) {
            // The fallback is the first cell of the first sheet's left image, whatever the facing
            // was.
            pair(Fixed(kPicChara1Stretch), Fixed(kPicChara1Stretch + 1), Fixed(kPicChara1Other),
                 Fixed(kPicChara1Other + 1), false);
            x = y = 0;
        }
        break;
    }
    case kChipItem:
        same(Fixed(kPicItemStretch), Fixed(kPicItemOther));
        // Each item column is 64 dots wide and holds two 32-dot cells, with extra choosing between
        // them: index 16 with extra 1 gives x = 64 + 32 = 96 and y = 32.
        x = int64_t{index / 15} * 64 + (type == kChipTypeItemFrame ? int64_t{extra} * 32 : 0);
        y = int64_t{index % 15} * 32;
        break;
    case kChipSword:
        if (type == kChipTypeFacing)
            pair(&SwordSDs.At(0), &SwordSDs.At(1), &SwordSDs.At(kSwordSurfacesOther),
                 &SwordSDs.At(kSwordSurfacesOther + 1), right);
        else same(&SwordSDs.At(0), &SwordSDs.At(kSwordSurfacesOther));
        // Sword columns hold 30 entries and are 64 dots apart, so index 31 lies at 64, 32. The
        // index picks a cell here, not a surface.
        x = int64_t{index / 30} * 64;
        y = int64_t{index % 30} * 32;
        break;
    case kChipAnime: {
        // Graphics are numbered from 1 and take four surfaces each, in the order of the sword
        // surfaces: index 3 uses elements 8 to 11.
        const int64_t g4 = int64_t{index} * 4;
        int64_t f = frame;
        if (type == kChipTypeFacing) {
            pair(CharaSurface(g4 - 4), CharaSurface(g4 - 3), CharaSurface(g4 - 2), CharaSurface(g4 - 1), right);
            f += extra;
        } else {
            same(CharaSurface(g4 - 4), CharaSurface(g4 - 2));
        }
        const cAnimeCells c = AnimeCells(index, f);
        bOwnCell = c.bOwn;
        nCellScale = c.nFactor;
        x = c.x;
        y = c.y;
        break;
    }
    default: break;
    }
    const bool stretch = UseStretchPath();
    pSrc = stretch ? pOwnStretch : pOwnOther;
    pSrcOther = stretch ? pOppStretch : pOppOther;
    nSrcX = Saturate(x);
    nSrcY = Saturate(y);
}

void SelectChipSheets()
{
    const bool stretch = UseStretchPath();
    lpMarkSD = Fixed(stretch ? kPicMarkStretch : kPicMarkOther);
    lpEffectWorkSD = Fixed(stretch ? kPicWorkStretch : kPicWorkOther);
    // This sheet depends on lpDTCon and not on the stretch path.
    lpEffectWork2SD = Fixed(lpDTCon ? kPicWork2D3D : kPicWorkOther);
}

void DrawChip(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t index, int32_t frame)
{
    // size is the edge of the source square, which is shrunk to the 16 x 16 icon.
    auto scaled = [&](DDSURFACEDATA* src, int64_t sx, int64_t sy, int32_t size) {
        DDDraw3D(dst, x, y, 16, 16, src, Saturate(sx), Saturate(sy), size, size, 1);
    };
    switch (kind) {
    case kChipBlock: scaled(Fixed(kPicBlockOther), int64_t{index / 15} * 32, int64_t{index % 15} * 32, 32); break;
    case kChipChara: {
        const int32_t sheet = index / 15;
        // A sheet beyond the eight shows the first cell, as the selection does.
        if (index < 0 || sheet >= kCharaSheets) scaled(Fixed(kPicChara1Other), 0, 0, 32);
        else scaled(Fixed(kPicChara1Other + 2 * sheet), int64_t{frame} * 32, int64_t{index % 15} * 32, 32);
        break;
    }
    case kChipItem:
        // The mini sheet already has 16-dot icons, so a plain blit does; columns are 32 dots apart
        // and rows 16, which puts index 16 at 32, 16.
        DDBlt(dst, x, y, 16, 16, Fixed(kPicItemMini), Saturate(int64_t{index / 15} * 32),
              Saturate(int64_t{index % 15} * 16), 1);
        break;
    case kChipSword:
        scaled(&SwordSDs.At(kSwordSurfacesOther), int64_t{index / 30} * 64, int64_t{index % 30} * 32, 32);
        break;
    case kChipAnime: {
        const cAnimeCells c = AnimeCells(index, frame);
        // Element 4 * index - 2 is the left image of the other path. A factor of 2 reads a 64 x 64
        // cell.
        scaled(CharaSurface(int64_t{index} * 4 - 2), c.x, c.y, Saturate(int64_t{c.nFactor} * 32));
        break;
    }
    default: break;
    }
}
