// The system report in the run log: the machine part right after the version
// line, the display part once the graphics library has started. Also the small
// queries other code asks of the machine: OS version, DDI version, video memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sysinfo.h"

// What the graphics library tells the report about itself after DDInit. Set on
// the user-interface thread before the game thread starts.
struct cDisplayState {
    int32_t bWindowed = 0;
    int32_t nBpp = 0;
    int32_t bDirectDraw = 0;  // the DirectDraw object exists
    int32_t bDirect3D = 0;    // the Direct3D context exists
    uint32_t nRefreshRate = 0;
};
void SetDisplayState(const cDisplayState& state);
// At DDRelease: no back end any more.
void ClearDisplayState();

// Appends the machine part; 0 when the run log cannot be written.
int SysReportMachine();
// Appends the display part; 0 when the run log cannot be written. detail asks
// the Direct3D part for its capability dumps.
int SysReportDisplay(int detail);
// The Direct3D part. This platform has no diagnostics provider, so there is
// nothing to add; 0 as when it cannot be reached.
int SysReportD3D(int detail);

// The machine as the report sees it; a fact that could not be read is absent.
struct cMachineFacts {
    bool bOs = false;
    plat::OsFacts os;
    bool bCpu = false;
    plat::CpuFacts cpu;
    bool bMem = false;
    plat::MemFacts mem;
    uint32_t nDiskFree = 0;  // GetDiskFreeBytes of the current folder
};
cMachineFacts ReadMachineFacts();
// The machine part's lines (without line ends).
std::vector<std::string> SysReportMachineLines(const cMachineFacts& facts);
// The display part's lines for a given state (without line ends).
std::vector<std::string> SysReportDisplayLines(const cDisplayState& state);

// The OS text for the report, and the version the runtime answers as: 10.0,
// the Windows of today, so no branch for an older system is taken.
void GetOsName(std::string* text, int32_t* major, int32_t* minor);
bool IsOsAtLeast(int32_t major, int32_t minor);

// The display driver's DDI version; always the unknown 99999 here, which lets
// Direct3D be tried.
int32_t GetDdiVersion();
// Free and total video memory in MB: 0 and 0 without a DirectDraw object,
// else 512 of 512, so no low-video-memory branch is taken.
void GetVramMB(uint32_t* freeMB, uint32_t* totalMB);

// Free bytes on the file system of root (null: the current folder); 0 when
// unknown, 2147483647 from 2 GB on.
uint32_t GetDiskFreeBytes(const char* root);
// The cap for an amount of free bytes.
uint32_t CapDiskFreeBytes(uint64_t bytes);
