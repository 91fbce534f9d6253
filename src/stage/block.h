// Blocks: one 32 x 32 cell of a stage's block map. The same record is a
// common-palette entry, a stage-palette entry and a placement (m_nX, m_nY give
// its cell); the block map holds one cBlockCell per placed cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/cond.h"
#include "stage/def_context.h"

// Palette sources of links and given items.
enum : int8_t { kPalNone = 0, kPalCommon = 1, kPalStage = 2 };

// Collision kinds.
enum : uint8_t { kHitPass = 0, kHitSolid = 1, kHitDeadly = 2 };

// Sheet kinds of block, character and item graphics.
enum : int8_t { kSheetBlock = 0, kSheetChara = 1, kSheetItem = 2, kSheetShot = 3, kSheetDedicated = 4 };

constexpr int kBlockLinkGroups = 11;
// The smallest block image (the record's two counts, x and y, and the counts of
// its two lists): what a list's count is checked against.
constexpr size_t kMinBlockImage = kMinRecordImage + 4 + 4 + 4;

struct DDSURFACEDATA;

class cBlock : public cRecord {
public:
    // The block map holds a copy per placed cell, and every object's block
    // test reads a few cells each sub-step (cBlockCell::GetHitKind, then the
    // drawing's fields): those come first, within 26 bytes of the record's
    // header, so that a cell's test mostly stays within one cache line. No
    // padding falls between the members; the cell's latch fills the last byte.
    std::vector<cCond> m_vecCond;
    uint8_t m_nHitKind = 0;
    int8_t m_nPassGroup = 0;  // -1: nobody passes
    uint8_t m_nLayer = 0;     // 0 before the game objects, 1 after them
    uint8_t m_bInvisible = 0;
    int16_t m_nChip = 0;  // 0: an empty cell
    int16_t m_nCell = 0;
    int8_t m_nSheet = 0;
    uint8_t m_nMarkShow = 0;  // only 1 draws at run time
    int16_t m_nMark = 0;
    int32_t m_nEffectParam = 0;
    uint8_t m_nEffect = 0;
    int8_t m_nCondMode = 0;
    uint8_t m_bCondOnce = 0;
    uint8_t m_bProtected = 0;  // a summoned block does not replace it
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    std::vector<uint8_t> m_vecLinkFlag;
    std::string m_strName;
    int16_t m_nLinkIdx = 0;
    int16_t m_nItemIdx = 0;
    int8_t m_nLinkSrc = 0;
    int8_t m_nItemSrc = 0;

    cBlock();
    void Init(int32_t version) override;
    void SetDefault();

    // The body, the old-file chip fix, the link and the link clamp.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // Links and validation need the context: the generic record path is refused.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }

    // A link outside its palette becomes no link; an empty cell is passable
    // and unprotected.
    void ClampBlockLink(const cDefContext& ctx);
    // A given item outside its palette becomes none.
    void ClampItemLink(const cDefContext& ctx);
    void ApplyPaletteLink(const cDefContext& ctx);

    // Through the graphics library's block drawer (see SetBlockDrawer).
    void Draw(DDSURFACEDATA* surface, int x, int y) const;
};

// One cell of the block map: the block and its appearance latch.
class cBlockCell : public cBlock {
public:
    uint8_t m_bCondMet = 0;

    cBlockCell() = default;
    explicit cBlockCell(const cBlock& b) : cBlock(b) {}

    // Whether the cell is there now: no conditions, a latch that holds, or the
    // conditions holding (which sets the latch unless latch is false: a frozen
    // frame counts nothing). Most cells have no conditions: that test stays inline.
    bool IsPresent(bool latch = true) { return m_vecCond.empty() || TestConds(latch); }
    // 0 when the cell is absent or passes the object group, else its hit kind.
    uint8_t GetHitKind(int group)
    {
        if (!IsPresent()) return kHitPass;
        if (m_nPassGroup == group) return kHitPass;
        return m_nHitKind;
    }

private:
    // The latch, else the conditions through the stage's evaluator.
    bool TestConds(bool latch);
};

// Stage play evaluates a cell's conditions (with its mode, for the first hero).
// Without an evaluator the conditions count as not holding.
using BlockCondTest = bool (*)(const cBlock& block);
void SetBlockCondTest(BlockCondTest test);

// The graphics library draws a block: its chip from the sheet, then its mark.
using BlockDrawer = void (*)(DDSURFACEDATA* surface, const cBlock& block, int x, int y);
void SetBlockDrawer(BlockDrawer drawer);

// Top-left dot of cell n of a sheet of 32-dot cells numbered by column (15 to a column).
struct cSheetPos {
    int32_t x = 0;
    int32_t y = 0;
};
constexpr cSheetPos SheetCellPos(int32_t n) { return {n / 15 * 32, n % 15 * 32}; }

// The chip fix of files older than 219: shot sheets gained a cell in front.
void FixOldShotChip(int32_t fileVersion, int8_t sheet, int16_t& chip);

// Reads a counted list of link flags: n, then n bytes, into a vector of n.
bool ReadLinkFlags(cRecordFile& f, std::vector<uint8_t>& flags);
void WriteLinkFlags(cRecordFile& f, const std::vector<uint8_t>& flags);

// The entry the list readers start each element from.
const cBlock& DefaultBlock();

// A list of blocks: count, then each block read into a default one. pDeclared,
// when given, holds the count while the list is read (see ReadPaletteList).
bool ReadBlockVector(std::vector<cBlock>& list, cRecordFile& f, const cDefContext& ctx, uint32_t* pDeclared = nullptr);
