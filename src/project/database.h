// The ten database files of the project, held in memory for the whole run.
// Stages, flows and the system record refer to their entries by index.
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "base/record.h"
#include "project/anime_records.h"
#include "project/chara_effect_records.h"
#include "project/media_records.h"
#include "project/sword_effect_records.h"

// The files in load order.
extern const char* const DatabaseFilePaths[10];

// A record that database file `file` lacks was asked for: the run log and a
// box name the file and the record (once a run for each file).
void ReportMissingRecord(int file, int32_t index, int32_t count);

// A list read from a database file. An index outside it is a checked-access
// failure as for any list, but it names the file first: a file one record
// short loads, and fails only where that record is used.
template <class T>
class cDbList : public cVecChk<T> {
public:
    explicit cDbList(int file = -1) : m_nFile(file) {}
    cDbList(const cDbList&) = default;
    // The file is where the list lives, not part of its content: an
    // assignment keeps it.
    cDbList& operator=(const cDbList& other)
    {
        cVecChk<T>::operator=(other);
        return *this;
    }
    using cVecChk<T>::operator=;

    T& At(int32_t index)
    {
        if (!this->InRange(index)) ReportMissingRecord(m_nFile, index, this->Count());
        return cVecChk<T>::At(index);
    }
    const T& At(int32_t index) const { return const_cast<cDbList*>(this)->At(index); }

private:
    int m_nFile;  // its place in the load order; -1: none (names nothing)
};

class cDatabase : public cRecord {
public:
    cDatabase();

    // Registers nothing: the database is never a record file of its own.
    void Init(int32_t version) override;

    // The default content, replaced by Load.
    void SetDefault();
    // 1 when all ten files were read. At the first that cannot be, its read
    // error is reported and 0 returned; the lists after it keep their contents.
    int Load();
    // Opens database file `file` (its place in the load order) and reads its
    // list; 0 when it is missing, newer than this program or refused.
    int LoadDatabaseFile(int file);
    // Reads the list of database file `file` from an open file whose version
    // word was taken. 0 when refused: a count the bytes left cannot hold, or an
    // effect list without its entry 0. A file that ends early still gives 1.
    int ReadList(int file, cRecordFile& f);
    // Entry 0 of the two effect lists means no effect whatever its file says.
    void ResetNoneKinds();
    // The working copies that the reversed effect entries are built from.
    void MakeEffectWorkCopies();

    cDbList<cAnimeSetRec> m_vecAnimeSet{0};
    cDbList<cAnimeRec> m_vecAnime{1};  // 0: none
    cDbList<cBmpCharaExcRec> m_vecBmpCharaExc{2};  // 0: unused
    cDbList<cSwordTypeRec> m_vecSwordType{3};
    cDbList<cEffectRec> m_vecEffect{4};  // 0: unused
    cDbList<cCharaEffectRec> m_vecCharaEffect{5};  // 0: no effect
    cDbList<cScrEffectRec> m_vecScrEffect{6};  // 0: no effect
    cDbList<cPictureRec> m_vecPicture{7};
    cDbList<cSoundRec> m_vecSound{8};  // 0: no sound
    cDbList<cBgmRec> m_vecBgm{9};  // 0: no music
    cVecChk<cCharaEffectRec> m_vecCharaEffectWork;
    cVecChk<cScrEffectRec> m_vecScrEffectWork;
};

// The one instance, a member of the global block (globals.h).
extern cDatabase& Database;

// What start-up builds after a successful Load: the effect working copies, the
// animation and effect patterns, and the run-time effect tables.
void BuildDatabaseTables();
