// Writes the seed corpus of the database-file fuzz target: each of the ten
// files at several versions, written by the runtime's own record classes, as
// one selector byte (the file's place in the load order) and the file's bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/record.h"
#include "project/database.h"
#include "project/record_default.h"

namespace {

std::filesystem::path gOut;

template <class T>
void Emit(int file, int32_t version, cVecChk<T> list)
{
    nCurVersion = version;
    auto f = cRecordFile::ForWriting("mem", "");
    f->WriteValue(version);
    WriteRecordVector(*f, list);
    nCurVersion = 786;
    std::string name = "db" + std::to_string(file) + "_v" + std::to_string(version);
    std::ofstream out(gOut / name, std::ios::binary);
    out.put(static_cast<char>(file));
    out.write(f->Bytes().data(), static_cast<std::streamsize>(f->Bytes().size()));
}

template <class T>
cVecChk<T> Three()
{
    cVecChk<T> list(3, MakeDefaultRecord<T>());
    list[1].m_strName = "one";
    return list;
}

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
    gOut = argv[1];
    std::filesystem::create_directories(gOut);
    nCurVersion = 786;
    for (int32_t version : {786, 510, 171, 150, 118, 54}) EmitAll(version);
    return 0;
}
