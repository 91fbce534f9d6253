// Writes the seed corpus of the database-file fuzz target: each of the ten
// files at several versions, written by the runtime's own record classes, as
// one selector byte (the file's place in the load order) and the file's bytes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../corpus-common/seeds.h"

#include "base/record.h"
#include "project/database.h"
#include "project/record_default.h"

namespace {

// Collected in memory in the order of the Emit calls; main writes them to the folder once every
// version is built.
std::vector<corpus::Seed> gSeeds;

// Name and selector both come from `file`, so Emit(5, 171, ...) adds the seed "db5_v171", whose
// first byte is 5. The list is written inside VersionedFile, while nCurVersion holds `version`.
template <class T>
void Emit(int file, int32_t version, cVecChk<T> list)
{
    // The count form of the constructor: file 0 gives one zero byte, not an empty string.
    std::string bytes(1, static_cast<char>(file));
    bytes += corpus::VersionedFile(version, [&](cRecordFile& f) { WriteRecordVector(f, list); });
    gSeeds.push_back({"db" + std::to_string(file) + "_v" + std::to_string(version), bytes});
}

template <class T>
cVecChk<T> Three()
{
    cVecChk<T> list(3, MakeDefaultRecord<T>());
    list[1].m_strName = "one";
    return list;
}

// The file numbers must stay in step with the load order, since each becomes the selector byte.
// Nested lists and a few fields are filled in so that the records are not all plain defaults.
void EmitAll(int32_t version)
{
    auto sets = Three<cAnimeSetRec>();
    sets[2].m_vecMotion.resize(6, MakeDefaultRecord<cAnimeRec>());
    Emit(0, version, sets);
    auto anims = Three<cAnimeRec>();
    anims[1].m_vecFrame.resize(3, MakeDefaultRecord<cAnimeFrameRec>());
    anims[1].m_vecFrame[1].m_bLock = 1;
    Emit(1, version, anims);
    auto bmps = Three<cBmpCharaExcRec>();
    bmps[1].m_bBigCell = 1;
    bmps[1].m_nCellSize = 3;
    Emit(2, version, bmps);
    Emit(3, version, Three<cSwordTypeRec>());
    Emit(4, version, Three<cEffectRec>());
    auto chara = Three<cCharaEffectRec>();
    chara[1].m_nKind = 4;
    chara[1].m_nParam[0] = 10;
    chara[1].m_nParam[2] = 64;
    chara[2].m_nKind = 6;
    Emit(5, version, chara);
    auto scr = Three<cScrEffectRec>();
    scr[1].m_nKind = 1;
    scr[1].m_nParam[3] = 640;
    scr[2].m_nKind = 10;
    Emit(6, version, scr);
    Emit(7, version, Three<cPictureRec>());
    Emit(8, version, Three<cSoundRec>());
    Emit(9, version, Three<cBgmRec>());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-database-corpus DIR\n");
        return 2;
    }
    // Must come before the first record is made: VersionedFile puts this value back after each
    // file, so records for the older versions are also built with 786 in force.
    nCurVersion = 786;
    // Six versions of ten files give 60 seeds.
    for (int32_t version : {786, 510, 171, 150, 118, 54}) EmitAll(version);
    if (!corpus::WriteAll(argv[1], gSeeds)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
