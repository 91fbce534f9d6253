#include "project/database.h"

#include "base/log.h"
#include "platform/text.h"
#include "project/effect_tables.h"
#include "project/patterns.h"
#include "project/read_error.h"
#include "project/record_default.h"

const char* const DatabaseFilePaths[10] = {
    "data\\database\\AnimeSet.dat",    "data\\database\\Anime.dat",     "data\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",   "data\\database\\Effect.dat",    "data\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",   "data\\database\\Picture.dat",   "data\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
};

cDatabase Database;

namespace {

enum class eListRead { kRead, kShort, kRefused };

// The body of a database file: a count, then the records. Elements already in
// the list are kept up to the count, so members an old file does not store keep
// their values. A file that ends inside its records leaves the rest as they are;
// a count the bytes left cannot hold, or below minCount, refuses the file.
template <class T>
eListRead LoadRecordVector(cVecChk<T>& list, cRecordFile& f, uint32_t minCount)
{
    uint32_t count = 0;
    if (!ReadElementCount(f, count) || count < minCount) {
        RunLog("%s : the record count does not fit the file", f.Name().c_str());
        return eListRead::kRefused;
    }
    list.resize(count, MakeDefaultRecord<T>());
    for (T& e : list)
        if (!e.Read(f)) return eListRead::kShort;
    return f.Ended() ? eListRead::kShort : eListRead::kRead;
}

template <class T>
int LoadDatabaseFile(cVecChk<T>& list, const char* path, uint32_t minCount)
{
    RecordFilePtr f = OpenRecordFile(path);
    if (!f) return 0;
    eListRead result = LoadRecordVector(list, *f, minCount);
    CloseRecordFile(f);
    if (result == eListRead::kShort) RunLog("%s : the file ends early or is damaged", path);
    return result != eListRead::kRefused;
}

template <class T>
void FillDefaults(cVecChk<T>& list, size_t n)
{
    list.assign(n, MakeDefaultRecord<T>());
}

}  // namespace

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
    const char* failed = nullptr;
    auto load = [&](auto& list, int file, uint32_t minCount = 0) {
        if (!failed && !LoadDatabaseFile(list, DatabaseFilePaths[file], minCount)) failed = DatabaseFilePaths[file];
    };
    load(m_vecAnimeSet, 0);
    load(m_vecAnime, 1);
    load(m_vecBmpCharaExc, 2);
    load(m_vecSwordType, 3);
    load(m_vecEffect, 4);
    // Entry 0 of the effect lists is "no effect": a list without it is refused.
    load(m_vecCharaEffect, 5, 1);
    load(m_vecScrEffect, 6, 1);
    load(m_vecPicture, 7);
    load(m_vecSound, 8);
    load(m_vecBgm, 9);
    if (failed) {
        ReportReadError(failed);
        return 0;
    }
    ResetNoneKinds();
    return 1;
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
