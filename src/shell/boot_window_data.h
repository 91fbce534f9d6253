// The player's two start-up records: the drawing-mode choice of the boot
// dialog ("user_data\Boot.dat") and the main window's placement at the last
// close ("user_data\Window.dat").
#pragma once
#include <cstdint>

#include "base/record.h"

class cBootData : public cRecord {
public:
    cBootData();
    void Init(int32_t version) override;
    // The player's file: a damaged one is named in the run log, never a close.
    eRecordSource FileSource() const override { return eRecordSource::Outside; }

    int32_t m_nMode = 1;      // 1 Direct3D, 0 DirectDraw
    int32_t m_bDoNotAsk = 0;  // 1: the dialog is not shown again
};

class cWindowData : public cRecord {
public:
    cWindowData();
    void Init(int32_t version) override;
    // The base reader, then the corner taken into the desktop, so a window
    // saved on a screen that is gone still opens where it can be seen.
    bool Read(cRecordFile& f) override;
    eRecordSource FileSource() const override { return eRecordSource::Outside; }
    void Set(int32_t x, int32_t y, int32_t w, int32_t h, int32_t maximised);

    int32_t m_nX = 0;  // outer top-left corner, screen coordinates
    int32_t m_nY = 0;
    int32_t m_nW = 0;  // client size
    int32_t m_nH = 0;
    int32_t m_bMaximised = 0;
};

extern cBootData BootData;
extern cWindowData WindowData;

// The desktop's usable size that a stored corner is clamped to. The display
// layer sets it when it starts; until then it is a common desktop.
void SetFullScreenMetrics(int32_t w, int32_t h);
void GetFullScreenMetrics(int32_t* w, int32_t* h);
