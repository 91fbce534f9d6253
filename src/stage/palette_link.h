// Palette links: a block, character or item takes groups of its properties
// from an entry of the common palette or of the stage palette, copied once
// when the record is read. One table of copy operations per record kind; the
// record's link flags say which groups to take.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "stage/def_context.h"

class cBlock;
class cCharaDef;
class cItemDef;

template <class T>
using LinkCopy = void (*)(T& dst, const T& src);

extern const std::array<LinkCopy<cBlock>, 11> BlockLinkCopyTable;
extern const std::array<LinkCopy<cCharaDef>, 37> PaletteLinkCopyTable;
extern const std::array<LinkCopy<cItemDef>, 13> ItemLinkCopyTable;

// A group of members copied as they are.
template <class T, auto... M>
void TakeGroup(T& dst, const T& src)
{
    ((dst.*M = src.*M), ...);
}

// Where a link of one record kind points: the palette's declared length and
// the entries read so far. An entry past the list but inside the length has
// not been read yet and still holds the default.
template <class T>
struct cLinkTarget {
    uint32_t nLength = 0;
    const std::vector<T>* pList = nullptr;
};

// The entry that source and index name, or null when the link is out of range.
// A source other than the two palettes names the record itself.
template <class T>
const T* FindLinkedEntry(const T& rec, int8_t src, int16_t idx, const cLinkTarget<T>& common,
                         const cLinkTarget<T>& stage, const T& def)
{
    if (src != 1 && src != 2) return &rec;
    const cLinkTarget<T>& t = src == 1 ? common : stage;
    if (!IndexInList(idx, t.nLength)) return nullptr;
    auto i = static_cast<uint32_t>(static_cast<int32_t>(idx));
    return t.pList && i < t.pList->size() ? &(*t.pList)[i] : &def;
}

// The link step every record's Read runs after its body: index 0 or source 0
// is no link; an index outside its palette drops the source (the index stays);
// otherwise each flagged group of the table is copied from the entry. Flags
// past the table copy nothing. An entry that is the record itself is copied
// from a snapshot, so every group comes from the entry as it stood.
template <class T, size_t N>
void ApplyLinkGroups(T& rec, const std::array<LinkCopy<T>, N>& table, const cLinkTarget<T>& common,
                     const cLinkTarget<T>& stage, const T& def)
{
    if (rec.m_nLinkIdx == 0 || rec.m_nLinkSrc == 0) return;
    const T* entry = FindLinkedEntry(rec, rec.m_nLinkSrc, rec.m_nLinkIdx, common, stage, def);
    if (!entry) {
        rec.m_nLinkSrc = 0;
        return;
    }
    std::optional<T> snapshot;
    if (entry == &rec) entry = &snapshot.emplace(rec);
    size_t n = std::min(rec.m_vecLinkFlag.size(), N);
    for (size_t i = 0; i < n; ++i)
        if (rec.m_vecLinkFlag[i]) table[i](rec, *entry);
}

// The clamp of a link or a given-item reference: out of range, both become 0.
inline void ClampPaletteRef(int8_t& src, int16_t& idx, uint32_t nCommon, uint32_t nStage)
{
    if (src != 1 && src != 2) return;
    if (!IndexInList(idx, src == 1 ? nCommon : nStage)) {
        src = 0;
        idx = 0;
    }
}

// True, with the file ended, once the loader has asked the reader to stop.
inline bool StopReading(cRecordFile& f, const cDefContext& ctx)
{
    if (!ctx.CancelRequested()) return false;
    f.MarkEnded();
    return true;
}

// Reads a palette list: the count, then each entry into a default one. While
// the entries are read, *pDeclared (when given) holds the count, so a link to a
// later entry finds it in range and takes its default values; a list cut short
// by damage leaves the count it reached.
template <class T, class ReadOne>
bool ReadPaletteList(cRecordFile& f, std::vector<T>& list, uint32_t* pDeclared, size_t minElem, const T& def,
                     ReadOne readOne)
{
    list.clear();
    if (pDeclared) *pDeclared = 0;
    uint32_t count;
    if (!ReadElementCount(f, count, minElem)) return false;
    if (pDeclared) *pDeclared = count;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        list.push_back(def);
        ok = readOne(list.back());
    }
    if (pDeclared) *pDeclared = static_cast<uint32_t>(list.size());
    return ok;
}
