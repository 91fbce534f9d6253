/*
 * Checks the world map record: its grid, its nodes with their entries, and its file image. Most
 * tests start from a default map or from Populated, then either query it directly or write it to
 * bytes and read them into a fresh map, so that nothing carried over in memory can hide a lost
 * value. The grid is one flat list whose row length is a power of two, and SetSize keeps size,
 * pitch, shift and list in step. Some tests break that agreement by writing the fields directly,
 * to fix what the look-ups then return.
 */
#include "project/world_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/text.h"
#include "save_fixture.h"

namespace {

class WorldMapTest : public test::SaveTest {
protected:
    // The defaults leave the variable instruction off and its number at 1, the same number a newly
    // made entry has.
    static cWorldStageEntry Entry(int32_t kind, const std::string& file, int32_t setVar = 0, int32_t no = 1,
                                  int32_t value = 0)
    {
        cWorldStageEntry e;
        e.m_nKind = kind;
        e.m_strFile = file;
        e.m_bSetVar = setVar;
        e.m_nSetVarNo = no;
        e.m_nSetVarValue = value;
        return e;
    }
    // The order of the entries matters: ChooseEntry takes an earlier one whose conditions hold
    // before a later one.
    static cWorldNode Node(int32_t x, int32_t y, std::initializer_list<cWorldStageEntry> entries)
    {
        cWorldNode n;
        n.m_nX = x;
        n.m_nY = y;
        n.m_vecEntry.assign(entries);
        return n;
    }
    // A 24 x 10 map with a patterned grid and three nodes.
    static cWorldMapData Populated()
    {
        cWorldMapData m;
        // Emptied first because SetSize carries existing cells over. The loop below fills only
        // columns 0 to 23 of each 32-cell row, so old values could otherwise remain in the rest.
        m.m_vecCell.clear();
        EXPECT_EQ(m.SetSize(24, 10), 1);
        // Gives values 0 to 9, each an index into the ten default tile kinds. Cell (23, 9) becomes
        // 32 % 10 = 2, which the round trip checks.
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 24; ++x) m.m_vecCell.At(m.CellIndex(x, y)) = (x + y) % 10;
        m.m_strName = "Map";
        m.m_strPicture = "bmp\\map.bmp";
        m.m_nStartX = 3;
        m.m_nStartY = 4;
        m.m_nBackColour = 7;
        m.m_bBackPicture = 1;
        cWorldStageEntry a = Entry(kWorldEntryStage, "data\\stg4\\W1-1.stg4", 1, 7, -3);
        a.m_nIcon = 2;
        a.m_nClearFlag = 11;
        a.m_bByChoice = 1;
        a.m_bReplay = 1;
        a.m_nAfterClear = kAfterClearNextRound;
        a.m_nNeedFlag = 4;
        // Together with the next two lines this asks for variable 9 to be at least 5, since
        // operation 2 compares with >=.
        a.m_nCondVar = 9;
        a.m_nCondValue = 5;
        a.m_nCondOp = 2;
        a.m_nNeedScore = 1000;
        a.m_strTitle = SJ("最初");
        // Node 0 has a road to fall back on when the stage's conditions fail, node 1 sits in the
        // last cell of the 24 x 10 map, and node 2 has no entry to choose.
        m.m_vecNode.assign({Node(1, 2, {a, Entry(kWorldEntryRoad, "")}), Node(23, 9, {Entry(kWorldEntryWall, "")}),
                            Node(5, 5, {})});
        return m;
    }
};

TEST_F(WorldMapTest, DefaultMap)
{
    cWorldMapData m;
    EXPECT_EQ(m.m_strName, SJ("ワールド"));
    EXPECT_EQ(m.m_nWidth, 20);
    EXPECT_EQ(m.m_nHeight, 15);
    EXPECT_EQ(m.m_nPitch, 32);
    EXPECT_EQ(m.m_nPitch_Shift, 5);
    // The list holds the full pitch and not just the width: 20 columns are rounded up to 32, so 12
    // cells of every row lie outside the map.
    EXPECT_EQ(m.m_vecCell.size(), 32u * 15u);
    EXPECT_EQ(m.m_nStartX, 9);
    EXPECT_EQ(m.m_nStartY, 7);
    EXPECT_EQ(m.m_nBackColour, 16);
    ASSERT_EQ(m.m_vecTileKind.size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(m.m_vecTileKind.At(i).m_nChip, i);
        EXPECT_EQ(m.m_vecTileKind.At(i).m_bBlocked, i < 5 ? 1 : 0);
        EXPECT_EQ(m.m_vecTileKind.At(i).m_strName, i < 5 ? SJ("通行不可") : SJ("通行可"));
    }
    EXPECT_TRUE(m.m_vecNode.empty());
    ASSERT_EQ(m.m_vecSpareNode.size(), 1u);
    EXPECT_EQ(m.m_vecSpareNode.At(0).m_strName, SJ("デフォルト"));
    ASSERT_EQ(m.m_vecSpareNode.At(0).m_vecEntry.size(), 1u);
    EXPECT_EQ(m.m_vecSpareNode.At(0).m_vecEntry.At(0).m_nSetVarNo, 1);
}

TEST_F(WorldMapTest, RoundTripThroughTheFile)
{
    cWorldMapData m = Populated();
    std::filesystem::create_directories("data");
    ASSERT_EQ(m.SaveFile("data\\WorldMap.dat"), 1);
    const std::string bytes = test::ReadFile("data/WorldMap.dat");

    cWorldMapData back;
    // Starts as true so that the check for false proves LoadFile sets it.
    bool damaged = true;
    ASSERT_EQ(back.LoadFile("data\\WorldMap.dat", &damaged), 1);
    EXPECT_FALSE(damaged);
    // Comparing whole images also covers the fields that have no check of their own below.
    EXPECT_EQ(BytesAt(back), bytes);
    EXPECT_EQ(back.m_nWidth, 24);
    EXPECT_EQ(back.m_nPitch, 32);
    EXPECT_EQ(back.CellAt(23, 9), 2);
    EXPECT_EQ(back.m_strPicture, "bmp\\map.bmp");
    ASSERT_EQ(back.m_vecNode.size(), 3u);
    const cWorldStageEntry& a = back.m_vecNode.At(0).m_vecEntry.At(0);
    EXPECT_EQ(a.m_nNeedScore, 1000);
    EXPECT_EQ(a.m_nSetVarValue, -3);
    EXPECT_EQ(a.m_strTitle, SJ("最初"));
    EXPECT_TRUE(back.m_vecNode.At(2).m_vecEntry.empty());
    // The layout: version, 8 fields and 2 strings, then the lists.
    int32_t head[3];
    std::memcpy(head, bytes.data(), sizeof head);
    EXPECT_EQ(head[0], 786);
    EXPECT_EQ(head[1], 8);
}

TEST_F(WorldMapTest, LookUpsByCellAndByStage)
{
    cWorldMapData m = Populated();
    ASSERT_NE(m.FindNode(23, 9), nullptr);
    EXPECT_EQ(m.FindNode(23, 9)->m_vecEntry.At(0).m_nKind, kWorldEntryWall);
    // The same two numbers swapped must find nothing, which catches column and row being mixed up.
    EXPECT_EQ(m.FindNode(9, 23), nullptr);

    // The name searched for ends in a dot. A file matches as if it were cut at its last hyphen, or
    // at its extension when it has no hyphen, and given a dot: A-1-1.stg4 answers to "A-1." and
    // bonus to "bonus.".
    struct Case {
        const char* file;
        int32_t entrySetVar;
        const char* name;
        int32_t setVar, no, value;
        bool found;
    } cases[] = {
        {"stage03-1.stg4", 0, "stage03.", 0, 0, 0, true},
        {"bonus", 0, "bonus.", 0, 0, 0, true},
        {"bonus.stg4", 0, "bonus", 0, 0, 0, false},
        {"A-1-1.stg4", 0, "A-1.", 0, 0, 0, true},
        // The variable instruction must agree both ways.
        {"v.stg4", 1, "v.", 0, 0, 0, false},
        {"v.stg4", 1, "v.", 1, 7, -3, true},
        {"v.stg4", 1, "v.", 1, 7, 3, false},
        {"v.stg4", 0, "v.", 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        cWorldMapData map;
        // The road with the same file comes first, so the search has to go past it to the stage.
        // The stage always carries 7 and -3; the rows without the instruction still match 0 and 0,
        // so these numbers count only when it is on.
        map.m_vecNode.assign({Node(0, 0, {Entry(kWorldEntryRoad, c.file), Entry(kWorldEntryStage, c.file, c.entrySetVar, 7, -3)})});
        EXPECT_EQ(map.FindNodeByStage(c.name, c.setVar, c.no, c.value), c.found) << c.file << " / " << c.name;
    }
    // Roads and walls never name a stage.
    cWorldMapData map;
    map.m_vecNode.assign({Node(0, 0, {Entry(kWorldEntryRoad, "r.stg4"), Entry(kWorldEntryWall, "w.stg4")})});
    EXPECT_FALSE(map.FindNodeByStage("r.", 0, 0, 0));
    EXPECT_FALSE(map.FindNodeByStage("w.", 0, 0, 0));
}

TEST_F(WorldMapTest, SetSizeAndPitch)
{
    struct Case {
        int32_t width, pitch, shift;
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}};
    // The pitch is the smallest power of two not below the width, and the shift is its exponent:
    // 32 stays 32 with shift 5, 33 needs 64 with shift 6.
    for (const Case& c : cases) {
        cWorldMapData m;
        ASSERT_EQ(m.SetSize(c.width, 3), 1);
        EXPECT_EQ(m.m_nPitch, c.pitch) << c.width;
        EXPECT_EQ(m.m_nPitch_Shift, c.shift) << c.width;
        EXPECT_EQ(m.m_vecCell.size(), static_cast<size_t>(c.pitch) * 3u);
        EXPECT_EQ(m.CellIndex(0, 1), c.pitch);
    }
    // Sizes a grid cannot have change nothing.
    for (auto [w, h] : {std::pair{0, 15}, {20, 0}, {-1, 15}, {20, -4}, {INT32_MIN, 1}, {INT32_MAX, 2}}) {
        cWorldMapData m;
        // A refused size must leave the default 20 x 15 grid whole. INT32_MAX is among them
        // because the next power of two, 2^31, does not fit a signed 32-bit pitch.
        EXPECT_EQ(m.SetSize(w, h), 0) << w << "x" << h;
        EXPECT_EQ(m.m_nWidth, 20);
        EXPECT_EQ(m.m_vecCell.size(), 32u * 15u);
    }
}

TEST_F(WorldMapTest, GrowingKeepsEveryCellInPlace)
{
    cWorldMapData m;
    // Every cell gets its own value and none is 0, so a moved cell and a newly added one can be
    // told apart.
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 20; ++x) m.m_vecCell.At(m.CellIndex(x, y)) = 100 * y + x + 1;
    // The pitch grows from 32 to 64, which moves cell (0, 1) from index 32 to 64. Resizing the
    // list alone would scramble the rows; each has to be moved to its new place.
    ASSERT_EQ(m.SetSize(40, 20), 1);
    EXPECT_EQ(m.m_nPitch, 64);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(m.m_vecCell.At(m.CellIndex(x, y)), x < 20 && y < 15 ? 100 * y + x + 1 : 0) << x << "," << y;
    // Shrinking keeps the overlap.
    ASSERT_EQ(m.SetSize(3, 2), 1);
    // Row 1, column 2 was given 100 * 1 + 2 + 1.
    EXPECT_EQ(m.CellAt(2, 1), 103);
}

TEST_F(WorldMapTest, ReadingDropsNodesOutsideTheMap)
{
    // Move node 1 to column = width and the start outside, in the image itself.
    cWorldMapData src = Populated();
    // Columns run from 0 to 23, so 24 is the first one outside.
    src.m_vecNode.At(1).m_nX = 24;
    src.m_vecSpareNode.At(0).m_nX = 24;
    src.m_nStartX = 30;
    src.m_nStartY = -5;
    // Written without the writer's own clamp, as another writer could have.
    auto f = cRecordFile::ForWriting("image", "");
    f->WriteValue(int32_t{786});
    // The qualified call bypasses any override and runs the base class version, so the four lists
    // have to be written by hand after it, in the order the reader expects.
    src.cRecord::Write(*f);
    WriteRecordVector(*f, src.m_vecTileKind);
    WritePodVector(*f, src.m_vecCell);
    WriteRecordVector(*f, src.m_vecNode);
    WriteRecordVector(*f, src.m_vecSpareNode);

    cWorldMapData back;
    ASSERT_TRUE(ReadBytes(back, f->Bytes()));
    // Only the node outside is dropped; the one at (5, 5) moves up from index 2 to 1.
    ASSERT_EQ(back.m_vecNode.size(), 2u);
    EXPECT_EQ(back.m_vecNode.At(1).m_nX, 5);
    // The spare list is not checked against the map, so the same column survives there.
    EXPECT_EQ(back.m_vecSpareNode.At(0).m_nX, 24);
    EXPECT_EQ(back.m_nStartX, 23);
    // Reading limits the start only at the far edge: 30 became 23, while a negative row stays as
    // stored.
    EXPECT_EQ(back.m_nStartY, -5);
}

TEST_F(WorldMapTest, OlderEntriesReadTheirDefaults)
{
    cWorldMapData m = Populated();
    // Two pairs, each around a version that adds fields: 209 brings the needed score, 758 the
    // variable instruction. Before 758 the number reads as 1, the entry's default, and not as 0.
    for (int32_t version : {208, 209, 757, 758}) {
        cWorldMapData back;
        ASSERT_TRUE(ReadBytes(back, BytesAt(m, version))) << version;
        const cWorldStageEntry& a = back.m_vecNode.At(0).m_vecEntry.At(0);
        EXPECT_EQ(a.m_nNeedScore, version >= 209 ? 1000 : 0) << version;
        EXPECT_EQ(a.m_bSetVar, version >= 758 ? 1 : 0) << version;
        EXPECT_EQ(a.m_nSetVarNo, version >= 758 ? 7 : 1) << version;
        EXPECT_EQ(a.m_nSetVarValue, version >= 758 ? -3 : 0) << version;
        EXPECT_EQ(a.m_nCondOp, 2);
        EXPECT_EQ(a.m_strFile, "data\\stg4\\W1-1.stg4");
    }
}

TEST_F(WorldMapTest, ConditionOperations)
{
    // As the rows show, 0 tests for equal, 2 for at least, 3 for at most, 4 for greater and 5 for
    // less. 6 asks whether the variable is a multiple of the value, 7 whether it is not.
    struct Case {
        int32_t var, op, value;
        bool holds;
    } cases[] = {
        {3, 0, 3, true},       {3, 1, 3, false},          {3, 2, 3, true},          {2, 2, 3, false},
        {3, 3, 3, true},       {4, 3, 3, false},          {4, 4, 3, true},          {3, 4, 3, false},
        {2, 5, 3, true},       {3, 5, 3, false},          {-9, 6, 3, true},         {10, 6, 3, false},
        {5, 6, 0, true},       {5, 7, 0, false},          {10, 7, 3, true},         {9, 7, -3, false},
        {INT32_MIN, 6, -1, true}, {INT32_MIN, 7, -1, false}, {INT32_MIN, 6, 2, true}, {INT32_MIN, 6, INT32_MIN, true},
        {1, 8, 1, false},      {1, -1, 1, false},
    };
    // A value of 0 counts as dividing everything, so no division by zero happens. INT32_MIN with
    // -1 needs care too, as its quotient does not fit 32 bits. Operations outside 0 to 7 never
    // hold.
    for (const Case& c : cases)
        EXPECT_EQ(WorldCondHolds(c.var, c.op, c.value), c.holds) << c.var << " op " << c.op << " " << c.value;
}

TEST_F(WorldMapTest, ChoosingEntriesAndBlockedCells)
{
    cWorldMapData m = Populated();
    cSaveData save;
    cWorldNode& n = m.m_vecNode.At(0);
    // Entry 0 needs flag 4, C9 >= 5 and a best sum of 1000; entry 1 is a road.
    EXPECT_EQ(n.ChooseEntry(save), &n.m_vecEntry.At(1));
    save.m_vClearFlags.At(4) = 1;
    save.m_vCommonVar.At(9) = 5;
    save.m_nBestSum = 1000;
    EXPECT_EQ(n.ChooseEntry(save), &n.m_vecEntry.At(0));
    save.m_vCommonVar.At(9) = 4;
    EXPECT_EQ(n.ChooseEntry(save), &n.m_vecEntry.At(1));

    // A wall node blocks, a road node opens a blocked tile, no node: the tile decides.
    m.m_vecCell.At(m.CellIndex(1, 2)) = 0;
    // Variable 9 is still 4 here, so the road is the entry in force and opens the blocking tile 0.
    EXPECT_FALSE(m.IsBlocked(1, 2, save));
    EXPECT_TRUE(m.IsBlocked(23, 9, save));
    m.m_vecCell.At(m.CellIndex(0, 0)) = 0;
    m.m_vecCell.At(m.CellIndex(1, 0)) = 7;
    EXPECT_TRUE(m.IsBlocked(0, 0, save));
    EXPECT_FALSE(m.IsBlocked(1, 0, save));
    // A node without an applicable entry leaves it to the tile.
    m.m_vecCell.At(m.CellIndex(5, 5)) = 1;
    EXPECT_TRUE(m.IsBlocked(5, 5, save));
}

TEST_F(WorldMapTest, CellLookUpsStayInsideWhateverTheFileHolds)
{
    cWorldMapData m;
    // Column and row outside the map are taken to its edge.
    m.m_vecCell.At(m.CellIndex(19, 14)) = 6;
    EXPECT_EQ(m.CellAt(100, 100), 6);
    EXPECT_EQ(m.CellAt(-5, -5), m.m_vecCell.At(0));
    // A stored shift the machine would have taken modulo 32.
    m.m_nPitch_Shift = 37;
    // 37 modulo 32 is 5, so row 1 starts at 32 and column 1 is 33.
    EXPECT_EQ(m.CellIndex(1, 1), 33);
    m.m_nPitch_Shift = -1;
    // -1 modulo 32 is 31, and 1 shifted by 31 is the sign bit. CellIndex does not limit its
    // result, so a caller has to check it against the list.
    EXPECT_EQ(m.CellIndex(0, 1), INT32_MIN);
    // A grid shorter than its size is one checked-access failure, not an overrun.
    m.m_nPitch_Shift = 5;
    m.m_vecCell.resize(10);
    // Zero before the call, so the 1 afterwards belongs to that single CellAt, which asks for
    // index 467 of 10 cells.
    EXPECT_EQ(env_.Closes(), 0);
    m.CellAt(19, 14);
    EXPECT_EQ(env_.Closes(), 1);
}

// A cell value outside the tile-kind table (a flipped byte) and a cell the
// grid lacks read as empty: no kind, nothing blocked, no checked access.
TEST_F(WorldMapTest, CellsNamingNoTileKindAreEmpty)
{
    cWorldMapData m;
    m.m_vecCell.At(m.CellIndex(0, 0)) = 9306112;
    m.m_vecCell.At(m.CellIndex(1, 0)) = -1;
    // The last index of the ten kinds, so still a valid one.
    m.m_vecCell.At(m.CellIndex(2, 0)) = 9;
    cSaveData save;
    EXPECT_EQ(m.TileKindAt(0, 0), nullptr);
    EXPECT_EQ(m.TileKindAt(1, 0), nullptr);
    EXPECT_EQ(m.TileKindAt(2, 0), &m.m_vecTileKind.At(9));
    // (-4, -4) is taken to (0, 0), whose cell holds 9306112.
    EXPECT_EQ(m.TileKindAt(-4, -4), nullptr) << "taken into the map first";
    EXPECT_FALSE(m.IsBlocked(0, 0, save));
    EXPECT_TRUE(m.IsBlocked(3, 0, save)) << "kind 0 blocks";
    EXPECT_EQ(m.CountEmptyCells(), 2);
    m.m_vecCell.resize(10);
    // CellAt reports a failure for the same short grid; TileKindAt answers null instead, and the
    // count of closes stays 0.
    EXPECT_EQ(m.TileKindAt(19, 14), nullptr);
    EXPECT_FALSE(m.IsBlocked(19, 14, save));
    EXPECT_EQ(env_.Closes(), 0);

    // Read back: one run-log line for the file, the values kept as stored.
    cWorldMapData src;
    // 10 is the first value past the table, INT32_MIN the lowest possible one. Loading reports
    // both but does not replace them, so saving the map again would not change them.
    src.m_vecCell.At(src.CellIndex(4, 4)) = 10;
    src.m_vecCell.At(src.CellIndex(5, 4)) = INT32_MIN;
    ASSERT_EQ(src.SaveFile("map.dat"), 1);
    cWorldMapData back;
    ASSERT_EQ(back.LoadFile("map.dat"), 1);
    EXPECT_EQ(back.m_vecCell.At(back.CellIndex(4, 4)), 10);
    EXPECT_EQ(back.TileKindAt(4, 4), nullptr);
    const std::string log = env_.Log();
    EXPECT_NE(log.find("map.dat : 2 cells name no tile kind of its 10; they show as empty cells"), std::string::npos)
        << log;
}

TEST_F(WorldMapTest, DamagedFilesReadWithoutOverrun)
{
    cWorldMapData src = Populated();
    const std::string good = BytesAt(src);
    // Cuts the image at every seventh length short of the whole; each must be refused, wherever in
    // the fields or lists it ends.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        cWorldMapData m;
        EXPECT_FALSE(ReadBytes(m, good.substr(0, cut))) << cut;
    }
    // A huge cell count is refused before anything is allocated.
    cWorldMapData m = Populated();
    std::string bytes = BytesAt(m);
    // Adds up what precedes the cell count: the version, the map's own fields, and the tile kinds
    // with the 4-byte count of their list.
    size_t cellCountAt = 4 + m.ImageSize();
    for (const cWorldTileKind& k : m.m_vecTileKind) cellCountAt += k.ImageSize();
    cellCountAt += 4;
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + cellCountAt, &huge, 4);
    cWorldMapData back;
    EXPECT_FALSE(ReadBytes(back, bytes));
    // The default grid of 480 cells is still there, so the refused count did not resize it.
    EXPECT_EQ(back.m_vecCell.size(), 32u * 15u);
}

}  // namespace
