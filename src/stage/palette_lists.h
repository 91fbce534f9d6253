// What the common palette and the stage do alike to their lists of blocks,
// characters and items after reading, before writing and when writing.
#pragma once
#include <vector>

#include "stage/block.h"
#include "stage/chara_def.h"
#include "stage/def_context.h"
#include "stage/item_def.h"

// Entry 0 of a list is the neutral entry whatever the file holds there.
template <class T>
void ResetEntry0(std::vector<T>& v)
{
    if (!v.empty()) v[0].SetDefault();
}

// Every list has at least its neutral entry and one more.
template <class T>
void PadTo2(std::vector<T>& v)
{
    while (v.size() < 2) v.emplace_back();
}

// The repairs of every entry once all palettes are known.
inline void ValidateEntries(std::vector<cBlock>& v, const cDefContext& ctx)
{
    for (auto& b : v) {
        b.ClampBlockLink(ctx);
        b.ClampItemLink(ctx);
    }
}

inline void ValidateEntries(std::vector<cCharaDef>& v, const cDefContext& ctx)
{
    for (auto& c : v) {
        c.Validate(ctx);
        c.ValidateFlows(ctx);
    }
}

inline void ValidateEntries(std::vector<cItemDef>& v, const cDefContext& ctx)
{
    for (auto& it : v) {
        it.Normalise(ctx);
        it.ValidateCmds(ctx);
    }
}

// A counted list of definitions; a placement puts a word of its own before
// each palette image.
template <class T>
void WriteDefList(cRecordFile& f, std::vector<T>& v, const cDefContext& ctx, bool bPlaceWord)
{
    f.WriteValue(static_cast<uint32_t>(v.size()));
    for (auto& e : v) {
        if (bPlaceWord) f.WriteValue(uint32_t{0});
        e.Write(f, ctx);
    }
}
