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

    cVecChk<cAnimeSetRec> m_vecAnimeSet;
    cVecChk<cAnimeRec> m_vecAnime;  // 0: none
    cVecChk<cBmpCharaExcRec> m_vecBmpCharaExc;  // 0: unused
    cVecChk<cSwordTypeRec> m_vecSwordType;
    cVecChk<cEffectRec> m_vecEffect;  // 0: unused
    cVecChk<cCharaEffectRec> m_vecCharaEffect;  // 0: no effect
    cVecChk<cScrEffectRec> m_vecScrEffect;  // 0: no effect
    cVecChk<cPictureRec> m_vecPicture;
    cVecChk<cSoundRec> m_vecSound;  // 0: no sound
    cVecChk<cBgmRec> m_vecBgm;  // 0: no music
    cVecChk<cCharaEffectRec> m_vecCharaEffectWork;
    cVecChk<cScrEffectRec> m_vecScrEffectWork;
};

// The one instance, a member of the global block (globals.h).
extern cDatabase& Database;

// What start-up builds after a successful Load: the effect working copies, the
// animation and effect patterns, and the run-time effect tables.
void BuildDatabaseTables();
