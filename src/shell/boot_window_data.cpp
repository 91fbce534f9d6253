/*
 * Registers the fields of the two start-up records and keeps the desktop size that
 * cWindowData::Read holds a stored corner to, so SetFullScreenMetrics affects only reads made
 * after it.
 */
#include "shell/boot_window_data.h"

#include <algorithm>
#include <atomic>

cBootData BootData;
cWindowData WindowData;

namespace {
std::atomic<int32_t> gFullScreenW{1920};
std::atomic<int32_t> gFullScreenH{1080};
}  // namespace

void SetFullScreenMetrics(int32_t w, int32_t h)
{
    // Kept at 0 or more, since std::clamp in Read needs an upper bound not below its lower one.
    gFullScreenW = std::max(w, 0);
    gFullScreenH = std::max(h, 0);
}

void GetFullScreenMetrics(int32_t* w, int32_t* h)
{
    *w = gFullScreenW;
    *h = gFullScreenH;
}

cBootData::cBootData() { UseLayout(0); }

void cBootData::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nMode);
    Field(m_bDoNotAsk);
}

cWindowData::cWindowData() { UseLayout(0); }

void cWindowData::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nX);
    Field(m_nY);
    Field(m_nW);
    Field(m_nH);
    Field(m_bMaximised);
}

bool cWindowData::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    int32_t w, h;
    GetFullScreenMetrics(&w, &h);
    // Done even when the base read failed. On a desktop 1920 wide, -8 becomes 0 and 2500 becomes
    // 1920.
    m_nX = std::clamp(m_nX, 0, w);
    m_nY = std::clamp(m_nY, 0, h);
    return ok;
}

void cWindowData::Set(int32_t x, int32_t y, int32_t w, int32_t h, int32_t maximised)
{
    m_nX = x;
    m_nY = y;
    m_nW = w;
    m_nH = h;
    m_bMaximised = maximised;
}
