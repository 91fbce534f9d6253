// What the definition fuzz targets (flows, stages, the common palette) share:
// small database lists, so that references past their ends are common, and the
// file image of what was read.
#pragma once
#include <cstdint>
#include <string>

#include "base/record.h"
#include "stage/def_context.h"

inline cDefContext FuzzDefContext(int32_t fileVersion)
{
    cDefContext ctx;
    ctx.nFileVersion = fileVersion;
    ctx.nAnimeSets = 3;
    ctx.nAnimes = 5;
    ctx.nCharaBitmaps = 2;
    ctx.nPictures = 4;
    ctx.nSounds = 6;
    ctx.nBgms = 2;
    ctx.nEffects = 7;
    ctx.nCharaEffects = 3;
    ctx.nScrEffects = 3;
    ctx.vecSwordFrameTimes = {{3, 4}, {5000, 6000}};
    ctx.bLaunchedByEditor = (fileVersion & 1) != 0;
    return ctx;
}

// The version word, then the record as written with ctx.
template <class R>
std::string FuzzFileImage(R& r, const cDefContext& ctx)
{
    auto w = cRecordFile::ForWriting("fuzz", "");
    w->WriteValue(nCurVersion);
    r.Write(*w, ctx);
    return w->Bytes();
}
