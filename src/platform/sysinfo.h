// Facts about the machine for the run log's system report: the kernel, the
// processor, physical memory and free disk space. Each reader says whether the
// fact could be read; the parsers take the text of the /proc files so that they
// can be checked against small samples.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct OsFacts {
    std::string sysname;  // "Linux"
    std::string release;  // kernel release
    std::string machine;  // "x86_64", "aarch64", ...
};
bool ReadOsFacts(OsFacts& out);

struct CpuFacts {
    std::string vendor;
    std::string brand;
    double dHz = 0;  // 0 when unknown
};
// The first processor's "vendor_id", "model name" and "cpu MHz" lines.
CpuFacts ParseCpuInfo(std::string_view text);
// From /proc/cpuinfo; the clock falls back to cpufreq's maximum when the text
// has none. False when /proc/cpuinfo cannot be read.
bool ReadCpuFacts(CpuFacts& out);

struct MemFacts {
    uint64_t nTotalPhys = 0;  // bytes
    uint64_t nAvailPhys = 0;  // bytes, what can be had without swapping
    uint64_t nTotalVirtual = 0;  // bytes of address space the process may use
    uint64_t nAvailVirtual = 0;  // of that, bytes not yet mapped
};
// "MemTotal" and "MemAvailable" ("MemFree" on kernels without it); false when
// MemTotal is missing.
bool ParseMemInfo(std::string_view text, MemFacts& out);
// Fills the virtual part from the address-space limit and the process's VmSize.
void ParseVirtualMem(std::string_view procSelfStatus, uint64_t addressSpaceBytes, MemFacts& out);
bool ReadMemFacts(MemFacts& out);

// Bytes free to an unprivileged caller on the file system holding realPath.
bool DiskFreeBytes(const std::string& realPath, uint64_t& out);

}  // namespace plat
