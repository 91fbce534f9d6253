// Writes the seed corpora of the save-data and world-map fuzz targets:
// make-save-corpus DIR writes DIR/save_data/... and DIR/world_map/...: files of
// several versions written by the runtime's own records, and damaged variants.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../corpus-common/seeds.h"

#include "base/record.h"
#include "project/save_data.h"
#include "project/world_map.h"

namespace {

using corpus::Put;
using corpus::Seed;
using corpus::WriteAll;

// Takes the record by reference, so one filled save or map serves for all its versions.
template <class R>
std::string FileOf(R& r, int32_t version)
{
    return corpus::VersionedFile(version, [&](cRecordFile& f) { r.Write(f); });
}

// Relies only on what both kinds of file begin with, the version at 0 and the field count at 4.
// The step is over a seventh of the size, which gives at most 7 cuts, the first of them empty.
void Damaged(std::vector<Seed>& seeds, const std::string& good)
{
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 7 + 1)
        seeds.push_back({"cut-" + std::to_string(cut), good.substr(0, cut)});
    seeds.push_back({"cut-last", good.substr(0, good.size() - 1)});
    seeds.push_back({"fields-huge", Put(good, 4, 0x7FFFFFFF)});
    seeds.push_back({"version-787", Put(good, 0, 787)});
}

// One save with its lists filled is written at nine versions; the damaged copies all come from the
// 786 image.
std::vector<Seed> SaveSeeds()
{
    cSaveData s;
    s.m_nMapX = 3;
    s.m_nLastSlot = 2;
    s.m_bAutoSave = 1;
    s.m_nRankKind = 7;
    s.m_strStage = "data\\stg4\\W1.";
    s.m_strStageKey = "data\\stg4\\W1_c001_2.";
    s.m_vCarry.At(0).m_def.m_nChip = 5;
    // A carried flow, so the definition's lists are reached inside a save.
    s.m_vCarry.At(0).m_def.m_vecFlow.resize(1);
    s.m_vCarry.At(0).m_def.m_vecFlow[0].m_nFlowId = 1;
    s.m_vCarry.emplace_back();
    // Three results under one stage name with different keys, scoring 0, 100 and 200.
    for (int32_t i = 0; i < 3; ++i) s.RecordStageScore("s.", "s" + std::to_string(i) + ".", i, i, i, 100 * i);
    s.m_vChallenge.resize(4);
    // Index 1000 is the last of the 1001 common variables that the offset arithmetic below counts
    // on.
    s.m_vCommonVar.At(1000) = -1;

    std::vector<Seed> seeds;
    for (int32_t v : {0, 165, 190, 500, 501, 723, 753, 758, 786}) seeds.push_back({"version-" + std::to_string(v), FileOf(s, v)});
    const std::string good = FileOf(s, 786);
    Damaged(seeds, good);
    // The clear-flag count, counted from the end: common variables, then flags.
    const size_t flagsAt = good.size() - 4 * (1 + 1001) - 4 * (1 + 1000);
    // The count lies 8012 bytes before the end: 4008 for the variables with their count, 4004 for
    // the 1000 flags with theirs. Another list size, or a field written after them, would shift
    // it.
    seeds.push_back({"flags-huge", Put(good, flagsAt, 0xFFFFFFFF)});
    // After three flags a reader meets the fourth where it expects the count of the variables.
    seeds.push_back({"flags-short", Put(good, flagsAt, 3)});
    return seeds;
}

std::vector<Seed> MapSeeds()
{
    cWorldMapData m;
    m.m_vecCell.clear();
    m.SetSize(33, 4);
    // Runs over the 132 cells of 33 x 4 with values 0 to 9; index 33 gets 3.
    for (size_t i = 0; i < m.m_vecCell.size(); ++i) m.m_vecCell[i] = static_cast<int32_t>(i % 10);
    m.m_vecNode.assign(2, cWorldNode());
    m.m_vecNode[0].m_nX = 2;
    m.m_vecNode[0].m_vecEntry[0].m_strFile = "data\\stg4\\W1-1.stg4";
    m.m_vecNode[0].m_vecEntry[0].m_nNeedFlag = 3;
    m.m_vecNode[0].m_vecEntry[0].m_nCondVar = 5;
    m.m_vecNode[0].m_vecEntry[0].m_nCondOp = 6;
    m.m_vecNode[0].m_vecEntry[0].m_nCondValue = -1;
    // Column 32 and row 3 are the last cell of the 33 x 4 map.
    m.m_vecNode[1].m_nX = 32;
    m.m_vecNode[1].m_nY = 3;
    // The first entry is kept and only the added one becomes a wall.
    m.m_vecNode[1].m_vecEntry.resize(2);
    m.m_vecNode[1].m_vecEntry[1].m_nKind = kWorldEntryWall;

    std::vector<Seed> seeds;
    for (int32_t v : {0, 208, 209, 757, 758, 786}) seeds.push_back({"version-" + std::to_string(v), FileOf(m, v)});
    const std::string good = FileOf(m, 786);
    Damaged(seeds, good);
    // The pitch shift (fourth field) as a damaged file may hold it.
    seeds.push_back({"shift-40", Put(good, 4 + 4 + 12, 40)});
    // Offset 20 skips the version, the field count and three fields of four bytes; the value reads
    // as -1 when signed.
    seeds.push_back({"shift-negative", Put(good, 4 + 4 + 12, 0xFFFFFFFF)});
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-save-corpus DIR\n");
        return 2;
    }
    nCurVersion = 786;
    const std::filesystem::path dir(argv[1]);
    // The map seeds are built only after the save seeds have been written.
    if (!WriteAll(dir / "save_data", SaveSeeds()) || !WriteAll(dir / "world_map", MapSeeds())) {
        std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
