// What reading, upgrading and validating definitions need to know about the
// world around them: the version of the file the data comes from, the lengths
// of the database lists and palettes that references point into, and the two
// switches that keep test-only flows. The stage file fills it from the loaded
// project; tests and the demo generator fill it by hand. Definition code reads
// nothing else, so it runs without a game.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/record.h"

class cBlock;
class cCharaDef;
class cItemDef;

struct cPaletteCounts {
    uint32_t nBlocks = 0;
    uint32_t nCharas = 0;
    uint32_t nItems = 0;
};

// The entries of a palette that palette links copy from. A list may be shorter
// than its count while it is being read: the entries not read yet are defaults.
struct cPaletteLists {
    const std::vector<cBlock>* pBlocks = nullptr;
    const std::vector<cCharaDef>* pCharas = nullptr;
    const std::vector<cItemDef>* pItems = nullptr;
};

struct cDefContext {
    // Version word of the file being read; upgrades test it.
    int32_t nFileVersion = 786;

    // Lengths of the database lists.
    uint32_t nAnimeSets = 0;
    uint32_t nAnimes = 0;
    uint32_t nPictures = 0;
    uint32_t nSounds = 0;
    uint32_t nBgms = 0;
    uint32_t nEffects = 0;
    uint32_t nCharaEffects = 0;
    uint32_t nScrEffects = 0;
    uint32_t nCharaBitmaps = 0;  // dedicated character bitmaps
    // One entry per sword type: the display times of its frames, in order.
    std::vector<std::vector<int32_t>> vecSwordFrameTimes;

    cPaletteCounts common;  // the common palette
    cPaletteCounts stage;   // the stage palette of the stage being read
    cPaletteLists commonLists;
    cPaletteLists stageLists;

    // The editor started the runtime for a test play.
    bool bLaunchedByEditor = false;
    // The project keeps flows marked test-only.
    bool bKeepFlaggedFlows = false;

    // Set by the stage loader when it gives up waiting: list readers stop
    // between elements.
    const std::atomic<bool>* pCancel = nullptr;

    bool CancelRequested() const { return pCancel && pCancel->load(std::memory_order_relaxed); }
    bool KeepFlaggedFlows() const { return bLaunchedByEditor || bKeepFlaggedFlows; }
    uint32_t SwordTypeCount() const { return static_cast<uint32_t>(vecSwordFrameTimes.size()); }
    // The duration of a sword swing: the frames' times added as 16-bit values,
    // the running total capped at 9999. A type that does not exist gives 0.
    int16_t SwordTime(uint32_t type) const;
};

// The context of the framework's generic read path (a record read through
// cRecord::Read): the version of the file opened last, nothing else known.
cDefContext ContextOfOpenFile();
// The records that validate against the context refuse the generic path: a
// run-log line, and a read ends the file.
bool MovedWithoutContext(cRecordFile& f);

// The record framework registers members by the process-wide file version;
// definitions take theirs from the context, so the base image is read under it.
bool ReadBaseImage(cRecord& r, cRecordFile& f, const cDefContext& ctx);

// How deep flows may nest inside commands inside flows. Real projects nest
// two or three levels (an item command that carries flows); a deeper image is
// damage, not data.
constexpr int kMaxDefNesting = 16;

// Smallest images, for checking a list's count against the bytes left: a
// record image takes its two counts, and a flow or command adds its own.
constexpr size_t kMinFlowImage = kMinRecordImage + 12;
constexpr size_t kMinCmdImage = kMinRecordImage + 12;

// Reads a counted list of definitions. Elements are added one at a time as
// they are read, so a count the data does not back up costs no memory; a list
// cut short by damage keeps what was read.
template <class T, class ReadOne>
bool ReadDefVector(cRecordFile& f, std::vector<T>& v, const T& defaultElem, size_t minElem, ReadOne readOne)
{
    v.clear();
    uint32_t count;
    if (!ReadElementCount(f, count, minElem)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        v.push_back(defaultElem);
        if (!readOne(v.back())) return false;
    }
    return true;
}

// A plain index check: the stored value, taken as unsigned, lies inside a list.
constexpr bool IndexInList(int32_t value, uint32_t length) { return static_cast<uint32_t>(value) < length; }
