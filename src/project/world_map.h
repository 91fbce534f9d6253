// The world map of story mode ("data\WorldMap.dat"): a grid of tile kinds with
// nodes on some cells; each node's first applicable entry makes it a stage, a
// road or a wall. Read once at start-up into WorldMapData; never written by
// the runtime (Write serves the demo generator and the tests).
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record.h"

class cSaveData;

class cWorldTileKind : public cRecord {
public:
    cWorldTileKind();
    void Init(int32_t version) override;

    int32_t m_nSpare = 0;
    int32_t m_bBlocked = 0;  // the cursor cannot enter unless a node decides otherwise
    int32_t m_nChip = 0;     // column chip % 5, row chip / 5 of the map-chip picture
    std::string m_strNote;
    std::string m_strName;
};

enum : int32_t { kWorldEntryStage = 0, kWorldEntryRoad = 1, kWorldEntryWall = 2 };
enum : int32_t { kAfterClearNone = 0, kAfterClearNextRound = 1, kAfterClearTitle = 2 };

class cWorldStageEntry : public cRecord {
public:
    cWorldStageEntry();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;

    // Whether the entry applies to this progress: its flag, its condition on a
    // common variable and its score requirement.
    bool Applies(const cSaveData& save) const;

    int32_t m_nKind = 0;
    int32_t m_nIcon = 0;
    int32_t m_nClearFlag = 0;
    int32_t m_bByChoice = 0;
    int32_t m_bReplay = 0;
    int32_t m_nAfterClear = 0;
    int32_t m_nNeedFlag = 0;
    int32_t m_nCondVar = 0;
    int32_t m_nCondValue = 0;
    int32_t m_nCondOp = 0;
    int32_t m_nNeedScore = 0;
    int32_t m_bSetVar = 0;
    int32_t m_nSetVarNo = 1;
    int32_t m_nSetVarValue = 0;
    std::string m_strTitle;
    std::string m_strFile;
};

// The condition of an entry: variable op value, codes 0 to 7; any other code never holds.
bool WorldCondHolds(int32_t var, int32_t op, int32_t value);

class cWorldNode : public cRecord {
public:
    cWorldNode();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    // The first entry that applies to the progress; null when none does.
    const cWorldStageEntry* ChooseEntry(const cSaveData& save) const;

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    std::string m_strName;
    cVecChk<cWorldStageEntry> m_vecEntry;
};

class cWorldMapData : public cRecord {
public:
    cWorldMapData();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    void Clamp();
    void SetDefault();
    // 1 when resized (old cells kept at their column and row), 0 for a size
    // the grid cannot have (nothing changes).
    int SetSize(int32_t width, int32_t height);

    // Grid entry of cell (x, y); computed as the 32-bit machine did, whatever
    // shift a file stores.
    int32_t CellIndex(int32_t x, int32_t y) const;
    // Tile kind of the cell, the column and row first taken into the map; an
    // entry beyond the grid read goes through the checked access.
    int32_t CellAt(int32_t x, int32_t y) const;
    // The tile kind the cell shows, column and row taken into the map as above;
    // null for an empty cell: one the grid lacks, or whose value names no kind
    // of the table (a damaged file). An empty cell shows no chip and blocks nothing.
    const cWorldTileKind* TileKindAt(int32_t x, int32_t y) const;
    // Cells of the grid whose value names no tile kind of the table.
    int64_t CountEmptyCells() const;
    // Whether the cursor is kept out of the cell for this progress.
    bool IsBlocked(int32_t x, int32_t y, const cSaveData& save) const;

    cWorldNode* FindNode(int32_t x, int32_t y);
    const cWorldNode* FindNode(int32_t x, int32_t y) const;
    // Whether a stage entry of the map names the stage (a cut path as the save
    // data keeps it) with that variable instruction.
    bool FindNodeByStage(const std::string& name, int32_t bSetVar, int32_t no, int32_t value) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPitch = 0;
    int32_t m_nPitch_Shift = 0;
    cVecChk<cWorldTileKind> m_vecTileKind;
    cVecChk<int32_t> m_vecCell;
    cVecChk<cWorldNode> m_vecNode;
    cVecChk<cWorldNode> m_vecSpareNode;
    int32_t m_nStartX = 0;
    int32_t m_nStartY = 0;
    int32_t m_nBackColour = 0;
    int32_t m_bBackPicture = 0;
    std::string m_strName;
    std::string m_strPicture;
};

extern cWorldMapData& WorldMapData;
