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

    int32_t m_bUsed = 0;  // the file exists and was read whole
    SYSTEMTIME m_stTime;
    // Not stored: the file exists but is cut or damaged (shown as unused).
    int32_t m_bDamaged = 0;
};

extern cVecChk<cSaveSlotInfo>& SaveSlots;

// The file of slot (0-based): the story prefix, slot + 1 in at least two digits, ".dat".
std::string MakeStorySlotPath(int32_t slot);
void ScanStorySlots(cVecChk<cSaveSlotInfo>& slots);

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
