/*
 * Gathers facts about the machine and the display, turns them into text lines and appends these to
 * the run log. Reading, wording and writing are separate steps, so the line builders depend only
 * on the struct they are given. The display state is one shared copy, which must be set before the
 * display report or the video memory query can give more than zeros.
 */
#include "base/sysreport.h"

#include "base/log.h"
#include "base/strformat.h"
#include "platform/fs.h"

namespace {

constexpr double kMB = 1048576.0;
// What the DirectDraw personality reports as video memory, free and total.
constexpr uint64_t kVramBytes = 512ull * 1048576;

// Read and written without a lock, so a change must not overlap a reader on another thread.
cDisplayState gDisplay;

// The OS line names the kernel as it is; the version answered to code stays apart.
std::string OsText(const plat::OsFacts& os) { return os.sysname + " " + os.release + " " + os.machine; }

// Writes the lines to the run log; 0 when it cannot be written.
int WriteLines(const std::vector<std::string>& lines)
{
    if (RunLogPath().empty()) return 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only a failure on the first line gives 0; after a later one the loop goes on and the
        // result is 1.
        if (!RunLogText(lines[i]) && i == 0) return 0;
    }
    return 1;
}

}  // namespace

void SetDisplayState(const cDisplayState& state) { gDisplay = state; }
void ClearDisplayState() { gDisplay = cDisplayState{}; }

cMachineFacts ReadMachineFacts()
{
    cMachineFacts f;
    f.bOs = plat::ReadOsFacts(f.os);
    f.bCpu = plat::ReadCpuFacts(f.cpu);
    f.bMem = plat::ReadMemFacts(f.mem);
    f.nDiskFree = GetDiskFreeBytes(nullptr);
    return f;
}

std::vector<std::string> SysReportMachineLines(const cMachineFacts& f)
{
    std::vector<std::string> lines;
    // Without OS facts this line stays, with nothing after the colon, while the CPU and memory
    // lines are left out.
    lines.push_back("OS : " + (f.bOs ? OsText(f.os) : std::string()));
    if (f.bCpu)
        lines.push_back(StrPrintf("CPU : %s %s %d", f.cpu.vendor.c_str(), f.cpu.brand.c_str(),
                                  static_cast<int32_t>(f.cpu.dHz * 1e-6)));
    // The mixed formats are the report's own: totals with decimals, free amounts without.
    if (f.bMem) {
        lines.push_back(StrPrintf("Mem Total : %.3fMB", static_cast<double>(f.mem.nTotalPhys) / kMB));
        // %3.f rounds to a whole number and pads to three characters: 7.6 prints as "  8MB".
        lines.push_back(StrPrintf("Mem Free : %3.fMB", static_cast<double>(f.mem.nAvailPhys) / kMB));
        lines.push_back(StrPrintf("Vir Total : %.3fMB", static_cast<double>(f.mem.nTotalVirtual) / kMB));
        lines.push_back(StrPrintf("Vir Free : %3.fMB", static_cast<double>(f.mem.nAvailVirtual) / kMB));
    }
    // An unknown amount prints as 0; the capped 2147483647 rounds up to 2048MB.
    lines.push_back(StrPrintf("HD Free : %3.fMB", f.nDiskFree / kMB));
    return lines;
}

std::vector<std::string> SysReportDisplayLines(const cDisplayState& s)
{
    std::vector<std::string> lines;
    lines.push_back(s.bWindowed ? "Mode : Window" : "Mode : Fullscreen");
    lines.push_back(StrPrintf("Bpp : %d", s.nBpp));
    if (s.bDirectDraw) {
        lines.push_back(StrPrintf("VRAM Total : %.3fMB", kVramBytes / kMB));
        lines.push_back(StrPrintf("VRAM Free : %.3fMB", kVramBytes / kMB));
        lines.push_back(StrPrintf("RR : %u", s.nRefreshRate));
    }
    return lines;
}

int SysReportMachine() { return WriteLines(SysReportMachineLines(ReadMachineFacts())); }

int SysReportDisplay(int detail)
{
    if (!WriteLines(SysReportDisplayLines(gDisplay))) return 0;
    // The Direct3D result is dropped, so its 0 does not make the display report fail.
    if (gDisplay.bDirect3D) SysReportD3D(detail);
    return 1;
}

int SysReportD3D(int /*detail*/) { return 0; }

void GetOsName(std::string* text, int32_t* major, int32_t* minor)
{
    // Each pointer may be null; without text the OS facts are not read at all.
    if (major) *major = 10;
    if (minor) *minor = 0;
    if (text) {
        plat::OsFacts os;
        *text = plat::ReadOsFacts(os) ? OsText(os) : std::string();
    }
}

bool IsOsAtLeast(int32_t major, int32_t minor)
{
    int32_t runMajor = 0, runMinor = 0;
    GetOsName(nullptr, &runMajor, &runMinor);
    // Against 10.0, a query for 6.1 is true by its major number, 10.0 is true and 10.1 false.
    return major < runMajor || (major == runMajor && runMinor >= minor);
}

int32_t GetDdiVersion() { return 99999; }

void GetVramMB(uint32_t* freeMB, uint32_t* totalMB)
{
    uint32_t mb = gDisplay.bDirectDraw ? static_cast<uint32_t>(kVramBytes / 1048576) : 0;
    if (freeMB) *freeMB = mb;
    if (totalMB) *totalMB = mb;
}

// The cap keeps the result from turning negative in a signed 32-bit variable.
uint32_t CapDiskFreeBytes(uint64_t bytes) { return bytes < 0x80000000ull ? static_cast<uint32_t>(bytes) : 2147483647u; }

uint32_t GetDiskFreeBytes(const char* root)
{
    uint64_t bytes = 0;
    std::string real = root ? plat::ResolvePath(root) : std::string(".");
    if (!plat::DiskFreeBytes(real, bytes)) return 0;
    return CapDiskFreeBytes(bytes);
}
