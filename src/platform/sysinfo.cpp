/*
 * Gathers kernel, processor, memory and disk figures from system calls and from text files under
 * /proc and /sys. The readers load a whole file and pass its text to a parser, which walks the
 * "key : value" lines through a callback that can end the scan early. Sizes given in kB are turned
 * into bytes and clock rates into Hz before they are stored. A missing optional figure falls back
 * to another source or to 0, while a missing main source makes the reader return false.
 */
#include "platform/sysinfo.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

bool ReadWholeFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reads to the end of the stream instead of asking for a size, since files under /proc report
    // a size of 0.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The result is a view into the caller's text, which must outlive it. A newline is not stripped.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Calls fn(key, value) for each "key : value" line until fn returns false.
template <class Fn>
void ForEachKeyValue(std::string_view text, Fn fn)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still handled: its text is already in line, and the
        // emptied view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        size_t colon = line.find(':');
        std::string_view key = Trim(line.substr(0, colon));
        // The split is at the first colon, so a value may hold more of them. A line without one is
        // passed on as a key with an empty value.
        std::string_view value = colon == std::string_view::npos ? std::string_view() : Trim(line.substr(colon + 1));
        if (!fn(key, value)) return;
    }
}

bool ParseDouble(std::string_view s, double& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p != s.data();
}

// Takes the number at the start and ignores what follows, so "16384 kB" gives 16384 and a trailing
// newline does no harm. When no number is found, out keeps its value.
bool ParseU64(std::string_view s, uint64_t& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p != s.data();
}

}  // namespace

bool ReadOsFacts(OsFacts& out)
{
    struct utsname u {};
    if (::uname(&u) != 0) return false;
    out.sysname = u.sysname;
    out.release = u.release;
    out.machine = u.machine;
    return true;
}

CpuFacts ParseCpuInfo(std::string_view text)
{
    CpuFacts facts;
    bool seenProcessor = false;
    ForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        if (key == "processor") {
            if (seenProcessor) return false;  // the first processor is enough
            seenProcessor = true;
        } else if (key == "vendor_id" && facts.vendor.empty()) {
            facts.vendor = value;
        } else if (key == "model name" && facts.brand.empty()) {
            facts.brand = value;
        } else if (key == "cpu MHz" && facts.dHz == 0) {
            double mhz = 0;
            // "2400.000" becomes 2.4e9; an unreadable or zero clock leaves dHz at 0, which makes
            // ReadCpuFacts try cpufreq.
            if (ParseDouble(value, mhz) && mhz > 0) facts.dHz = mhz * 1e6;
        }
        return true;
    });
    return facts;
}

bool ReadCpuFacts(CpuFacts& out)
{
    std::string text;
    if (!ReadWholeFile("/proc/cpuinfo", text)) return false;
    out = ParseCpuInfo(text);
    if (out.dHz == 0) {
        std::string khz;
        uint64_t v = 0;
        // The file is in kHz, so 3600000 becomes 3.6e9 Hz. If this fails too, dHz stays 0 and the
        // read still counts as a success.
        if (ReadWholeFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", khz) && ParseU64(Trim(khz), v))
            out.dHz = static_cast<double>(v) * 1e3;
    }
    return true;
}

bool ParseMemInfo(std::string_view text, MemFacts& out)
{
    bool total = false, avail = false, haveFree = false;
    uint64_t freeKb = 0;
    ForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        uint64_t kb = 0;
        if (!ParseU64(value, kb)) return true;
        if (key == "MemTotal") {
            out.nTotalPhys = kb * 1024;
            total = true;
        } else if (key == "MemAvailable") {
            out.nAvailPhys = kb * 1024;
            avail = true;
        } else if (key == "MemFree") {
            freeKb = kb;
            haveFree = true;
        }
        return true;
    });
    // Decided after the scan, so the order of the two lines does not matter.
    if (!avail) out.nAvailPhys = haveFree ? freeKb * 1024 : 0;
    return total;
}

void ParseVirtualMem(std::string_view procSelfStatus, uint64_t addressSpaceBytes, MemFacts& out)
{
    uint64_t usedKb = 0;
    ForEachKeyValue(procSelfStatus, [&](std::string_view key, std::string_view value) {
        if (key != "VmSize") return true;
        ParseU64(value, usedKb);
        return false;
    });
    uint64_t used = usedKb * 1024;
    out.nTotalVirtual = addressSpaceBytes;
    // The comparison keeps the unsigned subtraction from wrapping. With a limit of 1 GiB and a
    // VmSize of 262144 kB (256 MiB), 768 MiB remain.
    out.nAvailVirtual = used < addressSpaceBytes ? addressSpaceBytes - used : 0;
}

namespace {

// The user part of the address space: the process's limit when it has one,
// else the usual size for the architecture.
uint64_t AddressSpaceBytes()
{
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) return static_cast<uint64_t>(lim.rlim_cur);
#if defined(__aarch64__)
    return 1ull << 48;
#else
    // 128 TiB for a 64-bit process, 3 GiB for a 32-bit one.
    return sizeof(void*) >= 8 ? 1ull << 47 : 3ull << 30;
#endif
}

}  // namespace

bool ReadMemFacts(MemFacts& out)
{
    std::string text;
    if (!ReadWholeFile("/proc/meminfo", text) || !ParseMemInfo(text, out)) return false;
    std::string status;
    // Without the status text VmSize counts as 0, so the full address space is reported as
    // available.
    if (!ReadWholeFile("/proc/self/status", status)) status.clear();
    ParseVirtualMem(status, AddressSpaceBytes(), out);
    return true;
}

bool DiskFreeBytes(const std::string& realPath, uint64_t& out)
{
    struct statvfs st {};
    if (::statvfs(realPath.empty() ? "." : realPath.c_str(), &st) != 0) return false;
    // f_bavail is counted in units of f_frsize: 1000 free blocks of 4096 bytes are 4096000 bytes.
    out = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
    return true;
}

}  // namespace plat
