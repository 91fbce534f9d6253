// Rankings: per stage and play mode five tables (score, time left, clear
// time, HP left, SP left) of 20 places, kept in the stage's "rkg" file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/checked.h"
#include "base/record.h"

struct DDSURFACEDATA;

inline constexpr int32_t kRankPlaces = 20;
inline constexpr int32_t kRankTables = 5;
inline constexpr int32_t kRankKindClearTime = 2;  // the one kind where smaller is better

class cRankEntry : public cRecord {
public:
    cRankEntry();
    void Init(int32_t version) override;

    int32_t m_bUsed = 0;  // 0: an empty place
    int32_t m_nValue = 0;
    std::string m_strName;
};

class cRankTable : public cRecord {
public:
    // A reset table: flag 0 and 20 empty places.
    cRankTable();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    void Reset();
    // The place (0 .. 19) the value enters at, after every equal value; -1 when
    // it enters nowhere.
    int32_t FindPos(int32_t value) const;
    // Inserts at FindPos and drops the last place; a value that enters
    // nowhere changes nothing.
    void Insert(const std::string& name, int32_t value);
    // Exactly 20 places: missing ones empty, extra ones dropped.
    void FitPlaces();
    // The table as a panel of 20 rows, heading and hint; highlight = the place
    // to mark, -1 for none (rank_draw.cpp).
    void Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t highlight);

    int32_t m_bHigherBetter = 0;
    cVecChk<cRankEntry> m_vEntries;

private:
    struct NoEntries {};
    explicit cRankTable(NoEntries) {}
    friend class cRankSet;
};

class cRankSet : public cRecord {
public:
    // A reset set: five reset tables with the flags 1, 1, 0, 1, 1.
    cRankSet();
    void Init(int32_t version) override;
    // The base block and the tables as the file counts them, then the set is
    // brought to 5 tables of 20 places. False when the file ended inside it,
    // was damaged or has bytes after its last table; the set then holds every
    // table and entry read, the rest empty.
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    // A ranking file is the player's: a damaged count marks it damaged, never ends the game.
    eRecordSource FileSource() const override { return eRecordSource::Outside; }

    void Reset();
    // Table kind of the set, as cRankTable::Draw.
    void Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t highlight);

    cVecChk<cRankTable> m_vTables;

private:
    void Normalise(int32_t version);
};

// The ranking file of a stage: the play mode's folder, the stage path (the
// progress record's current stage path, cut after its base name's '.'), in
// story mode with the stage numbers' suffix when the first is set, without its
// folders, and "rkg". 0 (out untouched) for a mode that keeps no rankings.
int MakeRankPath(std::string& out, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                 int32_t varValue);
// 1 when the file was read, whole or in part (a damaged file gives every table
// and entry it holds, the rest empty, and a run-log line); otherwise set is
// reset and 0 (a missing file is the normal case of a stage never ranked).
int LoadRankSet(cRankSet& set, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                int32_t varValue);
// 1 when written; a failed save leaves the old file whole. A file there that
// is damaged, newer or unreadable is kept beside the new one, and a box says where.
int SaveRankSet(cRankSet& set, int32_t mode, const std::string& stagePath, int32_t setVar, int32_t varNo,
                int32_t varValue);

// The rankings of the stage now picked; a member of the global block.
extern cRankSet& RankSet;
