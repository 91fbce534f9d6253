#include "project/database.h"

#include <atomic>

#include "base/log.h"
#include "platform/text.h"
#include "project/effect_tables.h"
#include "project/paths.h"
#include "project/patterns.h"
#include "project/read_error.h"
#include "project/record_default.h"

// The data-folder entries of PathTable; the defaults sit in between.
const char* const DatabaseFilePaths[10] = {
    PathTable[PATH_DB_FIRST + 0],  PathTable[PATH_DB_FIRST + 2],  PathTable[PATH_DB_FIRST + 4],
    PathTable[PATH_DB_FIRST + 6],  PathTable[PATH_DB_FIRST + 8],  PathTable[PATH_DB_FIRST + 10],
    PathTable[PATH_DB_FIRST + 12], PathTable[PATH_DB_FIRST + 14], PathTable[PATH_DB_FIRST + 16],
    PathTable[PATH_DB_FIRST + 18],
};

namespace {

std::atomic<bool> bMissingReported[10];

// The body of a database file: a count, then the records. Elements already in
// the list are kept up to the count, so members an old file does not store keep
// their values. A file that ends inside its records leaves the rest as they are;
// a count the bytes left cannot hold, or below minCount, refuses the file.
template <class T>
int LoadRecordVector(cVecChk<T>& list, cRecordFile& f, uint32_t minCount = 0)
{
    uint32_t count = 0;
    const size_t at = f.Position();
    if (!ReadElementCount(f, count)) {
        const bool bCountRead = f.Position() > at;
        RunLog(bCountRead ? "%s : the record count does not fit the file"
                          : "%s : the file ends before its record count",
               f.Name().c_str());
        return 0;
    }
    if (count < minCount) {
        RunLog("%s : the list is empty; its entry 0 is required", f.Name().c_str());
        return 0;
    }
    list.resize(count, MakeDefaultRecord<T>());
    for (T& e : list)
        if (!e.Read(f)) break;
    return 1;
}

template <class T>
void FillDefaults(cVecChk<T>& list, size_t n)
{
    list.assign(n, MakeDefaultRecord<T>());
}

}  // namespace

void ReportMissingRecord(int file, int32_t index, int32_t count)
{
    if (file < 0 || file >= 10 || bMissingReported[file].exchange(true)) return;
    RunLog("%s : record %d is asked for, but the file holds %d", DatabaseFilePaths[file], index, count);
    RunLogErrBox(SJ("%s に %d 番のデータがありません！"), DatabaseFilePaths[file], index);
}

cDatabase::cDatabase() { SetDefault(); }

void cDatabase::Init(int32_t) { ClearFieldTables(); }

void cDatabase::SetDefault()
{
    FillDefaults(m_vecAnimeSet, 1);
    FillDefaults(m_vecAnime, 2);
    m_vecAnime.At(0).m_strName = SJ("なし");
    m_vecAnime.At(1).m_strName = SJ("アクションA");
    FillDefaults(m_vecBmpCharaExc, 2);
    FillDefaults(m_vecSwordType, 1);
    FillDefaults(m_vecEffect, 2);
    FillDefaults(m_vecCharaEffect, 2);
    FillDefaults(m_vecScrEffect, 2);
    FillDefaults(m_vecPicture, 2);
    FillDefaults(m_vecSound, 2);
    FillDefaults(m_vecBgm, 2);
}

int cDatabase::Load()
{
    for (int file = 0; file < 10; ++file) {
        if (!LoadDatabaseFile(file)) {
            ReportReadError(DatabaseFilePaths[file]);
            return 0;
        }
    }
    ResetNoneKinds();
    return 1;
}

int cDatabase::LoadDatabaseFile(int file)
{
    RecordFilePtr f = OpenRecordFile(DatabaseFilePaths[file]);
    if (!f) return 0;
    int result = ReadList(file, *f);
    if (result && f->Ended()) RunLog("%s : the file ends early or is damaged", DatabaseFilePaths[file]);
    // The records end before the file: its count is short of what it holds.
    else if (result && f->Remaining() != 0)
        RunLog("%s : %zu bytes follow its last record; its record count is damaged", DatabaseFilePaths[file],
               f->Remaining());
    CloseRecordFile(f);
    return result;
}

int cDatabase::ReadList(int file, cRecordFile& f)
{
    // An empty list is refused where play reads it whatever the stage: every
    // character takes an animation set (entry 0 when its own is out of the
    // list), and entry 0 of the dedicated bitmaps, the effects and the music
    // is the "none" entry that references out of the list are mended towards.
    switch (file) {
    case 0: return LoadRecordVector(m_vecAnimeSet, f, 1);
    case 1: return LoadRecordVector(m_vecAnime, f);
    case 2: return LoadRecordVector(m_vecBmpCharaExc, f, 1);
    case 3: return LoadRecordVector(m_vecSwordType, f);
    case 4: return LoadRecordVector(m_vecEffect, f);
    case 5: return LoadRecordVector(m_vecCharaEffect, f, 1);
    case 6: return LoadRecordVector(m_vecScrEffect, f, 1);
    case 7: return LoadRecordVector(m_vecPicture, f);
    case 8: return LoadRecordVector(m_vecSound, f);
    case 9: return LoadRecordVector(m_vecBgm, f, 1);
    default: return 0;
    }
}

void cDatabase::ResetNoneKinds()
{
    m_vecCharaEffect.At(0).m_nKind = 0;
    m_vecScrEffect.At(0).m_nKind = 0;
}

void cDatabase::MakeEffectWorkCopies()
{
    m_vecCharaEffectWork = m_vecCharaEffect;
    m_vecScrEffectWork = m_vecScrEffect;
}

void BuildDatabaseTables()
{
    Database.MakeEffectWorkCopies();
    BuildAnimePatterns(AnimePatterns);
    BuildEffectPatterns(EffectPatterns);
    BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
}
