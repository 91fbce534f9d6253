// The 99 story save slots ("user_data\story\Story01.dat" to "Story99.dat"),
// their in-memory directory for the load and save lists, and the drawing of
// that list.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/checked.h"
#include "base/record.h"
#include "platform/systime.h"

class cSaveData;
struct DDSURFACEDATA;

inline constexpr int32_t kStorySlotCount = 99;

class cSaveSlotInfo : public cRecord {
public:
    cSaveSlotInfo();
    void Init(int32_t version) override;
    void SetFrom(const cSaveData& save);

    int32_t m_bUsed = 0;  // the file exists and was taken (whole or in part)
    SYSTEMTIME m_stTime;
    // Not stored: the file is there but not whole. With m_bUsed it loads what
    // it holds; without, it cannot be used. The lists show it, and a save over
    // it asks first.
    int32_t m_bDamaged = 0;
};

extern cVecChk<cSaveSlotInfo>& SaveSlots;

// The file of slot (0-based): the story prefix, slot + 1 in at least two digits, ".dat".
std::string MakeStorySlotPath(int32_t slot);
void ScanStorySlots(cVecChk<cSaveSlotInfo>& slots);

// Before a save writes over path: a file there that is not a whole save (see
// eSaveFile) is kept under the first free "<name>_damaged.dat",
// "<name>_damaged2.dat", ..., named in aside (empty when nothing was kept).
// It is kept as a second link or a copy and stays at path too, so a crash
// before the new file is in place leaves it where the game reads it (only a
// file that can be neither linked nor read is moved). A kept name that is
// already this file (a save cut short) is taken again. False when it could
// not be kept: then nothing may be written over it.
bool KeepDamagedSave(const std::string& path, std::string& aside);
// Whether the file at path now is one KeepDamagedSave keeps (there, not whole).
bool SaveFileDamaged(const std::string& path);
// Whether the file at path now is one a save over it would lose something of:
// there, but unreadable, newer or damaged as probe (a fresh record of the
// file's class) reads it. Nothing is logged: the load has told of it.
bool RecordFileDamaged(const std::string& path, cRecord& probe);
// A save over path by write (1 when written): a damaged file there (damaged
// tells) is kept beside it first, and once the new one is written the box
// keptBox (a format of the path and the kept name; none when null) names the
// kept file; when it is not, the kept name goes again and the damaged file
// stays where it is read. 0 when not written or the damaged file could not be
// kept. The run log tells of the kept file either way.
int WriteKeepingDamaged(const std::string& path, bool damaged, const std::function<int()>& write,
                        const char* keptBox);
// The box of a damaged file kept beside the new one.
const char* DamagedKeptBox();
// The name a damaged save at path is kept under; n = 1 is the first choice.
std::string DamagedSaveName(const std::string& path, int32_t n);

// What the slot list draws with; the graphics library fills it in. Without it
// nothing is drawn.
struct cSlotDrawHook {
    std::function<void(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h)> frame;
    std::function<void(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t palNum)> fill;
    std::function<void(DDSURFACEDATA* dst, int32_t x, int32_t y, const std::string& text)> text;
};
void SetSlotDrawHook(cSlotDrawHook hook);

void DrawSlotDate(const cSaveSlotInfo& entry, DDSURFACEDATA* dst, int32_t x, int32_t y);
void DrawSlotList(DDSURFACEDATA* dst, int32_t x, int32_t y, const cVecChk<cSaveSlotInfo>& slots, int32_t first,
                  int32_t count);
