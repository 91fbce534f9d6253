/*
 * Holds the world map and answers which stage, road or wall a cell shows for a given progress.
 * Reading goes from the base block through tile kinds, cells and nodes, then Clamp fits the start
 * position and nodes to the size. A query first looks for a node on the cell, whose entries are
 * tested against the save data in order, and falls back to the tile kind when no entry applies.
 * Cells lie in one flat array with a power-of-two row pitch, so the stored width, pitch, shift and
 * cell list must agree; SetSize sets them together.
 */
#include "project/world_map.h"

#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "base/path.h"
#include "platform/text.h"
#include "project/save_data.h"

// Tile kinds ---------------------------------------------------------------------

cWorldTileKind::cWorldTileKind() { UseLayout(nCurVersion); }

void cWorldTileKind::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nSpare);
    Field(m_bBlocked);
    Field(m_nChip);
    Str(m_strNote);
    Str(m_strName);
}

// Stage entries ------------------------------------------------------------------

cWorldStageEntry::cWorldStageEntry()
{
    Clear();
    // Set after Clear, so the default variable number stands whatever Clear leaves in the field.
    m_nSetVarNo = 1;
}

// The field table depends on the version: the score requirement joins at 209 and the three
// variable fields at 758, both ahead of the texts. A new field needs its own version test here, or
// older files would be read with the wrong layout.
void cWorldStageEntry::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nKind);
    Field(m_nIcon);
    Field(m_nClearFlag);
    Field(m_bByChoice);
    Field(m_bReplay);
    Field(m_nAfterClear);
    Field(m_nNeedFlag);
    Field(m_nCondVar);
    Field(m_nCondValue);
    Field(m_nCondOp);
    if (VersionAtLeast(version, 209)) Field(m_nNeedScore);
    if (VersionAtLeast(version, 758)) {
        Field(m_bSetVar);
        Field(m_nSetVarNo);
        Field(m_nSetVarValue);
    }
    Str(m_strTitle);
    Str(m_strFile);
}

bool cWorldStageEntry::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // Files of this age have no such field, so the entry gets no score requirement above 0,
    // whatever the object held before.
    if (VersionBelow(nFileVersion, 209)) m_nNeedScore = 0;
    return ok;
}

bool WorldCondHolds(int32_t var, int32_t op, int32_t value)
{
    // In 64 bits: the magnitude of INT32_MIN and INT32_MIN % -1 are defined there.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(var));
    switch (op) {
    case 0: return var == value;
    case 1: return var != value;
    case 2: return var >= value;
    case 3: return var <= value;
    case 4: return var > value;
    case 5: return var < value;
    // Multiple of value, by magnitude: -6 and 3 holds. A value of 0 counts as holding here and as
    // failing in case 7, so the two codes stay exact opposites and nothing is divided by 0.
    case 6: return value == 0 || magnitude % value == 0;
    case 7: return value != 0 && magnitude % value != 0;
    default: return false;
    }
}

bool cWorldStageEntry::Applies(const cSaveData& save) const
{
    // All three tests must pass. A flag number of 0 or less and a variable number of 0 mean no
    // such condition, so variable 0 cannot serve as one.
    if (m_nNeedFlag > 0 && !save.m_vClearFlags.At(m_nNeedFlag)) return false;
    if (m_nCondVar != 0 && !WorldCondHolds(save.m_vCommonVar.At(m_nCondVar), m_nCondOp, m_nCondValue)) return false;
    return save.m_nBestSum >= m_nNeedScore;
}

// Nodes --------------------------------------------------------------------------

cWorldNode::cWorldNode()
{
    UseLayout(nCurVersion);
    m_vecEntry.emplace_back();
}

void cWorldNode::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nX);
    Field(m_nY);
    Str(m_strName);
}

bool cWorldNode::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // The entries are read even when the base block failed, since the call stands before ok;
    // turned round, the list would be skipped.
    return ReadRecordVector(f, m_vecEntry, cWorldStageEntry()) && ok;
}

bool cWorldNode::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vecEntry);
    return true;
}

const cWorldStageEntry* cWorldNode::ChooseEntry(const cSaveData& save) const
{
    // The order of the entries is their priority: an entry without conditions hides those after it
    // once the score test passes.
    for (const cWorldStageEntry& e : m_vecEntry)
        if (e.Applies(save)) return &e;
    return nullptr;
}

// The map ------------------------------------------------------------------------

cWorldMapData::cWorldMapData()
{
    UseLayout(nCurVersion);
    SetDefault();
}

void cWorldMapData::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nWidth);
    Field(m_nHeight);
    Field(m_nPitch);
    Field(m_nPitch_Shift);
    Field(m_nStartX);
    Field(m_nStartY);
    Field(m_nBackColour);
    Field(m_bBackPicture);
    Str(m_strName);
    Str(m_strPicture);
}

bool cWorldMapData::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // Each list is read only if everything before it succeeded; those after a failure keep what
    // they held. Clamp and the count of empty cells run either way.
    ok = ok && ReadRecordVector(f, m_vecTileKind, cWorldTileKind());
    ok = ok && ReadPodVector(f, m_vecCell);
    ok = ok && ReadRecordVector(f, m_vecNode, cWorldNode());
    ok = ok && ReadRecordVector(f, m_vecSpareNode, cWorldNode());
    Clamp();
    // One line for the file, not one per cell: the cells read as empty.
    if (const int64_t empty = CountEmptyCells())
        RunLog("%s : %lld cells name no tile kind of its %d; they show as empty cells", f.Name().c_str(),
               static_cast<long long>(empty), m_vecTileKind.Count());
    return ok;
}

bool cWorldMapData::Write(cRecordFile& f)
{
    // This changes the map in memory too: nodes beyond the size are gone after a write, not just
    // left out of the file.
    Clamp();
    cRecord::Write(f);
    WriteRecordVector(f, m_vecTileKind);
    WritePodVector(f, m_vecCell);
    WriteRecordVector(f, m_vecNode);
    WriteRecordVector(f, m_vecSpareNode);
    return true;
}

// With width 20, a start column of 25 becomes 19, while a node at column 20 is removed together
// with its entries. The spare nodes are not touched.
void cWorldMapData::Clamp()
{
    if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
    if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
    std::erase_if(m_vecNode, [this](const cWorldNode& n) { return n.m_nX >= m_nWidth || n.m_nY >= m_nHeight; });
}

void cWorldMapData::SetDefault()
{
    Clear();
    m_strName = SJ("ワールド");
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColour = 16;
    m_bBackPicture = 0;
    m_vecTileKind.assign(10, cWorldTileKind());
    for (int32_t i = 0; i < 10; ++i) {
        cWorldTileKind& k = m_vecTileKind.At(i);
        k.m_nChip = i;
        k.m_bBlocked = i < 5 ? 1 : 0;
        k.m_strName = i < 5 ? SJ("通行不可") : SJ("通行可");
    }
    // Emptied first, so SetSize finds no old grid to report or copy and every cell starts as 0,
    // the first of the blocked kinds.
    m_vecCell.clear();
    SetSize(20, 15);
    m_vecNode.clear();
    m_vecSpareNode.assign(1, cWorldNode());
    m_vecSpareNode.At(0).m_strName = SJ("デフォルト");
}

int cWorldMapData::SetSize(int32_t width, int32_t height)
{
    // A negative size would never halve to 0, and a grid must be indexable in 32 bits.
    if (width <= 0 || height <= 0) {
        DebugErrBoxF("%s", SJ("SetSize()で 0 を指定しました！"));
        return 0;
    }
    // Counts the bits of width - 1, giving the smallest power of two that holds a row: 20 gives
    // 19, five halvings, pitch 32; 16 gives 15, four halvings, pitch 16.
    int32_t shift = 0;
    for (uint32_t w = static_cast<uint32_t>(width - 1); w; w >>= 1) ++shift;
    const int64_t pitch = int64_t{1} << shift;
    // Tested in 64 bits and before any member changes, so a refused size leaves the map as it was.
    if (pitch * height > INT32_MAX) return 0;

    cVecChk<int32_t> old;
    const int32_t oldWidth = m_nWidth, oldHeight = m_nHeight, oldPitch = m_nPitch;
    if (!m_vecCell.empty()) {
        DebugErrBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitch_Shift);
        // The old cells move out whole, because the new pitch puts the same column and row at
        // another index. The old sizes were saved above for the same reason.
        old.swap(m_vecCell);
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nPitch_Shift = shift;
    m_nPitch = static_cast<int32_t>(pitch);
    // Cells the old grid does not cover stay 0. The start position and nodes are not adjusted
    // here; Clamp does that on the next write.
    m_vecCell.assign(static_cast<size_t>(pitch * height), 0);

    // Only cells the old grid really holds are copied (a grid read from a file
    // need not match its stored size).
    const int64_t rows = std::min(oldHeight, height), cols = std::min(oldWidth, width);
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < cols; ++x) {
            const int64_t from = y * oldPitch + x;
            if (from < 0 || from >= static_cast<int64_t>(old.size())) continue;
            m_vecCell[static_cast<size_t>(y * pitch + x)] = old[static_cast<size_t>(from)];
        }
    return 1;
}

// Column plus row times pitch, the row shifted rather than multiplied: with shift 5, cell (3, 2)
// is 3 + 64 = 67.
int32_t cWorldMapData::CellIndex(int32_t x, int32_t y) const
{
    // The shift count taken modulo 32 and the sum wrapped, as the processor does.
    const uint32_t row = static_cast<uint32_t>(y) << (static_cast<uint32_t>(m_nPitch_Shift) & 31u);
    return static_cast<int32_t>(static_cast<uint32_t>(x) + row);
}

int32_t cWorldMapData::CellAt(int32_t x, int32_t y) const
{
    // The upper bound is applied first, so a map of width 0 gives column 0 and not -1.
    x = std::max(0, std::min(x, m_nWidth - 1));
    y = std::max(0, std::min(y, m_nHeight - 1));
    return m_vecCell.At(CellIndex(x, y));
}

const cWorldTileKind* cWorldMapData::TileKindAt(int32_t x, int32_t y) const
{
    x = std::max(0, std::min(x, m_nWidth - 1));
    y = std::max(0, std::min(y, m_nHeight - 1));
    const int32_t cell = CellIndex(x, y);
    // Both the cell index and its value are tested before use, so a damaged grid gives null here
    // where CellAt goes through the checked access.
    if (!m_vecCell.InRange(cell)) return nullptr;
    const int32_t kind = m_vecCell[static_cast<size_t>(cell)];
    return m_vecTileKind.InRange(kind) ? &m_vecTileKind[static_cast<size_t>(kind)] : nullptr;
}

int64_t cWorldMapData::CountEmptyCells() const
{
    return std::count_if(m_vecCell.begin(), m_vecCell.end(), [this](int32_t kind) { return !m_vecTileKind.InRange(kind); });
}

bool cWorldMapData::IsBlocked(int32_t x, int32_t y, const cSaveData& save) const
{
    // An applicable entry decides alone: a stage or road opens a cell whose tile is blocked, and a
    // wall closes an open one. The tile counts only without a node or when none of its entries
    // applies.
    if (const cWorldNode* node = FindNode(x, y))
        if (const cWorldStageEntry* e = node->ChooseEntry(save)) return e->m_nKind == kWorldEntryWall;
    const cWorldTileKind* kind = TileKindAt(x, y);
    return kind && kind->m_bBlocked != 0;
}

cWorldNode* cWorldMapData::FindNode(int32_t x, int32_t y)
{
    // If two nodes share a cell, the first in the list is found.
    for (cWorldNode& n : m_vecNode)
        if (n.m_nX == x && n.m_nY == y) return &n;
    return nullptr;
}

const cWorldNode* cWorldMapData::FindNode(int32_t x, int32_t y) const
{
    // The cast only shares the search, which changes nothing, and the result is const again.
    return const_cast<cWorldMapData*>(this)->FindNode(x, y);
}

bool cWorldMapData::FindNodeByStage(const std::string& name, int32_t bSetVar, int32_t no, int32_t value) const
{
    for (const cWorldNode& node : m_vecNode)
        for (const cWorldStageEntry& e : node.m_vecEntry) {
            if (e.m_nKind != kWorldEntryStage) continue;
            // The name the save data keeps: the part before a "-1" (or the whole
            // name) followed by a dot.
            std::string s = e.m_strFile;
            RemoveExt(s);
            // Only the last "-1" counts: "a-1-1" becomes "a-1" and, with the dot, "a-1.".
            size_t p = s.rfind("-1");
            if (p != std::string::npos) s.resize(p);
            s += '.';
            if (s != name) continue;
            // Without bSetVar only entries that set no variable match, and no and value are
            // ignored; with it, both must agree as well.
            if (!bSetVar ? !e.m_bSetVar : (e.m_bSetVar && e.m_nSetVarNo == no && e.m_nSetVarValue == value))
                return true;
        }
    return false;
}
