#include "screens/rank_set.h"

#include "base/path.h"
#include "project/paths.h"
#include "project/save_data.h"
#include "project/save_slots.h"

namespace {
// Higher-is-better flags of a reset set, by kind.
constexpr int32_t kResetFlags[kRankTables] = {1, 1, 0, 1, 1};
// Files up to this version had three tables; the two added ones rank higher values first.
constexpr int32_t kThreeTableVersion = 180;
}  // namespace

cRankEntry::cRankEntry() { Clear(); }

void cRankEntry::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bUsed);
    Field(m_nValue);
    Str(m_strName);
}

cRankTable::cRankTable() { Reset(); }

void cRankTable::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bHigherBetter);
}

bool cRankTable::Read(cRecordFile& f)
{
    // Entries are read into a table without places, so a damaged count costs
    // no more memory than the file's own bytes describe.
    return cRecord::Read(f) && ReadRecordVector(f, m_vEntries, cRankEntry());
}

bool cRankTable::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vEntries);
    return true;
}

void cRankTable::Reset()
{
    Clear();
    m_vEntries.assign(kRankPlaces, cRankEntry());
}

void cRankTable::FitPlaces() { m_vEntries.resize(kRankPlaces); }

int32_t cRankTable::FindPos(int32_t value) const
{
    const int32_t n = std::min(kRankPlaces, m_vEntries.Count());
    for (int32_t i = 0; i < n; ++i) {
        const cRankEntry& e = m_vEntries[static_cast<size_t>(i)];
        if (!e.m_bUsed) return i;
        // Equal values never displace: a new value goes after them.
        if (m_bHigherBetter ? e.m_nValue < value : e.m_nValue > value) return i;
    }
    return -1;
}

void cRankTable::Insert(const std::string& name, int32_t value)
{
    cRankEntry e;
    e.m_bUsed = 1;
    e.m_strName = name;
    e.m_nValue = value;
    const int32_t pos = FindPos(value);
    if (pos >= 0) m_vEntries.insert(m_vEntries.begin() + pos, std::move(e));
    else m_vEntries.push_back(std::move(e));
    m_vEntries.pop_back();
}

cRankSet::cRankSet() { Reset(); }

void cRankSet::Init(int32_t) { ClearFieldTables(); }

bool cRankSet::Read(cRecordFile& f)
{
    const int32_t version = nFileVersion;
    uint32_t count = 0;
    bool ok = cRecord::Read(f) && ReadElementCount(f, count);
    if (ok) {
        // Tables are added as they are read, so a damaged count costs no more
        // memory than the file's own bytes describe. A table cut before its
        // flag ranks as its kind does in a reset set.
        m_vTables.clear();
        for (uint32_t i = 0; ok && i < count; ++i) {
            m_vTables.push_back(cRankTable(cRankTable::NoEntries{}));
            if (i < kRankTables) m_vTables.back().m_bHigherBetter = kResetFlags[i];
            ok = m_vTables.back().Read(f);
        }
    }
    // Bytes after the last table: a count before them is damaged, and a save
    // would drop what they hold.
    if (ok && f.Remaining() != 0) {
        f.MarkEnded();
        ok = false;
    }
    Normalise(version);
    return ok;
}

bool cRankSet::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vTables);
    return true;
}

void cRankSet::Reset()
{
    m_vTables.assign(kRankTables, cRankTable());
    for (int32_t k = 0; k < kRankTables; ++k) m_vTables[static_cast<size_t>(k)].m_bHigherBetter = kResetFlags[k];
}

void cRankSet::Normalise(int32_t version)
{
    // Drawing and insertion walk 20 places of 5 tables, whatever the file held.
    const int32_t had = m_vTables.Count();
    m_vTables.resize(kRankTables);
    for (int32_t k = 0; k < kRankTables; ++k) {
        cRankTable& t = m_vTables[static_cast<size_t>(k)];
        if (k >= had) t.m_bHigherBetter = kResetFlags[k];
        t.FitPlaces();
    }
    if (VersionBelow(version, kThreeTableVersion + 1)) m_vTables[3].m_bHigherBetter = m_vTables[4].m_bHigherBetter = 1;
}

int MakeRankPath(std::string& out, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                 int32_t varValue)
{
    const char* folder = RankFolder(mode);
    if (!folder) return 0;
    std::string stage = stagePath;
    if (mode == 0) AppendStageSuffix(stage, setVar, varNo, varValue);
    StripDir(stage);
    out = std::string(folder) + stage + ExtTable[EXT_RANKING];
    return 1;
}

int LoadRankSet(cRankSet& set, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                int32_t varValue)
{
    std::string path;
    cRankSet read;
    if (!MakeRankPath(path, mode, stagePath, setVar, varNo, varValue) ||
        !read.LoadFile(path, nullptr, eDamaged::KeptRestEmpty)) {
        set.Reset();
        return 0;
    }
    set = std::move(read);
    return 1;
}

int SaveRankSet(cRankSet& set, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                int32_t varValue)
{
    std::string path;
    if (!MakeRankPath(path, mode, stagePath, setVar, varNo, varValue)) return 0;
    cRankSet probe;
    return WriteKeepingDamaged(path, RecordFileDamaged(path, probe), [&] { return set.SaveFile(path); },
                               DamagedKeptBox());
}
