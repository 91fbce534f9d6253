/*
 * Checks the system report from the text parsers up to the file it ends in. Hand-filled facts and
 * display states go through the line builders, so exact text can be compared, while the tests that
 * read the real machine compare prefixes only. The parsers are fed literal text in the layout of
 * Linux's /proc files. The run log and the display state are global: a test sets them up before
 * the call that reads them and resets them afterwards.
 */
#include "base/sysreport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "platform/sysinfo.h"

namespace {

using Lines = std::vector<std::string>;

// Text after the last CRLF is dropped, so a line counts only once its terminator has been written,
// and lines.back() is the last finished line.
Lines SplitCrLf(const std::string& text)
{
    Lines lines;
    size_t pos = 0, end;
    while ((end = text.find("\r\n", pos)) != std::string::npos) {
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The values are picked to show how each number is formatted: 3192.611 MHz prints as 3192, so the
// clock is truncated, while the free virtual memory of 1900 MB + 1.5 MB prints as 1902, so sizes
// are rounded.
cMachineFacts SampleFacts()
{
    cMachineFacts f;
    f.bOs = true;
    f.os = {"Linux", "6.1.0-18-amd64", "x86_64"};
    f.bCpu = true;
    f.cpu = {"GenuineIntel", "Intel(R) Core(TM) i5-3470 CPU @ 3.20GHz", 3192.611e6};
    f.bMem = true;
    f.mem = {8ull << 30, 1536ull << 20, 2047ull << 20, (1900ull << 20) + (3ull << 19)};
    f.nDiskFree = 1000 << 20;
    return f;
}

TEST(SysReportMachine, LinesInTheReportsFormats)
{
    EXPECT_EQ(SysReportMachineLines(SampleFacts()),
              Lines({"OS : Linux 6.1.0-18-amd64 x86_64", "CPU : GenuineIntel Intel(R) Core(TM) i5-3470 CPU @ 3.20GHz 3192",
                     "Mem Total : 8192.000MB", "Mem Free : 1536MB", "Vir Total : 2047.000MB", "Vir Free : 1902MB",
                     "HD Free : 1000MB"}));
}

// An unread CPU or memory drops its lines, but an unread OS keeps its bare label and zero disk
// space still prints, padded to three places.
TEST(SysReportMachine, FactsThatCannotBeReadLeaveTheirLinesOut)
{
    cMachineFacts f = SampleFacts();
    f.bCpu = false;
    f.bMem = false;
    f.bOs = false;
    f.nDiskFree = 0;
    EXPECT_EQ(SysReportMachineLines(f), Lines({"OS : ", "HD Free :   0MB"}));
    f = SampleFacts();
    f.cpu = {};
    // An empty vendor and brand keep their separators, hence three spaces before the 0.
    EXPECT_EQ(SysReportMachineLines(f)[1], "CPU :   0");
}

TEST(SysReportMachine, DiskFreeIsCappedBelowTwoGigabytes)
{
    struct Case {
        uint64_t bytes;
        uint32_t want;
    } cases[] = {{0, 0}, {5, 5}, {0x7FFFFFFFull, 2147483647u}, {0x80000000ull, 2147483647u}, {1ull << 40, 2147483647u}};
    for (const Case& c : cases) EXPECT_EQ(CapDiskFreeBytes(c.bytes), c.want) << c.bytes;
    cMachineFacts f = SampleFacts();
    f.nDiskFree = CapDiskFreeBytes(1ull << 40);
    // The cap is one byte short of 2048 MB, and rounding to whole megabytes brings it back to
    // 2048.
    EXPECT_EQ(SysReportMachineLines(f).back(), "HD Free : 2048MB");
}

TEST(SysReportMachine, WritesAfterTheVersionLine)
{
    test::TempDir dir;
    ASSERT_EQ(RunLogCreateAtStart(), 1);
    EXPECT_EQ(SysReportMachine(), 1);
    Lines lines = SplitCrLf(test::ReadFile("Report_Game.txt"));
    // Done before the ASSERT, which leaves the test when it fails and would otherwise carry the
    // open log into later tests.
    RunLogReset();
    // Three lines are the least to expect, as CPU and memory lines are missing when their facts
    // cannot be read.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "App : ver 786");
    EXPECT_EQ(lines[1].rfind("OS : Linux ", 0), 0u) << lines[1];
    EXPECT_EQ(lines.back().rfind("HD Free : ", 0), 0u) << lines.back();
}

TEST(SysReport, WithoutRunLogWritesNothing)
{
    test::TempDir dir;
    RunLogReset();
    EXPECT_EQ(SysReportMachine(), 0);
    EXPECT_EQ(SysReportDisplay(1), 0);
    EXPECT_FALSE(std::filesystem::exists("Report_Game.txt"));
}

// The DirectDraw state yields video memory and refresh rate lines; the Direct3D state, which sets
// no rate, yields just mode and depth.
TEST(SysReportDisplay, LinesByBackEnd)
{
    cDisplayState dd;
    dd.bWindowed = 1;
    dd.nBpp = 16;
    dd.bDirectDraw = 1;
    dd.nRefreshRate = 60;
    EXPECT_EQ(SysReportDisplayLines(dd),
              Lines({"Mode : Window", "Bpp : 16", "VRAM Total : 512.000MB", "VRAM Free : 512.000MB", "RR : 60"}));
    cDisplayState d3d;
    d3d.nBpp = 32;
    d3d.bDirect3D = 1;
    EXPECT_EQ(SysReportDisplayLines(d3d), Lines({"Mode : Fullscreen", "Bpp : 32"}));
}

TEST(SysReportDisplay, AppendsToTheRunLog)
{
    test::LogAndWindow env;
    cDisplayState d3d;
    d3d.nBpp = 32;
    d3d.bDirect3D = 1;
    // SysReportDisplay is given no state, so it has to be published here first.
    SetDisplayState(d3d);
    EXPECT_EQ(SysReportDisplay(1), 1);
    ClearDisplayState();
    EXPECT_EQ(env.Log(), "Mode : Fullscreen\r\nBpp : 32\r\n");
}

TEST(SysQueries, VideoMemoryFollowsTheBackEnd)
{
    // Starting at 1 shows that the zeros below were written by the call.
    uint32_t freeMB = 1, totalMB = 1;
    ClearDisplayState();
    GetVramMB(&freeMB, &totalMB);
    EXPECT_EQ(freeMB, 0u);
    EXPECT_EQ(totalMB, 0u);
    cDisplayState dd;
    dd.bDirectDraw = 1;
    SetDisplayState(dd);
    GetVramMB(&freeMB, &totalMB);
    ClearDisplayState();
    EXPECT_EQ(freeMB, 512u);
    EXPECT_EQ(totalMB, 512u);
}

TEST(SysQueries, AnswersAsWindowsTen)
{
    // Major decides before minor: 6.2 passes against 10.0 although its minor is higher, while 10.1
    // fails on the minor.
    struct Case {
        int32_t major, minor;
        bool want;
    } cases[] = {{5, 1, true}, {6, 0, true}, {6, 2, true}, {10, 0, true}, {10, 1, false}, {11, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(IsOsAtLeast(c.major, c.minor), c.want) << c.major << "." << c.minor;
    // Neither start value equals the expected 10 and 0, so both outputs must be written. The text
    // names the real system even though the numbers are fixed.
    int32_t major = 0, minor = -1;
    std::string text;
    GetOsName(&text, &major, &minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(text.rfind("Linux ", 0), 0u) << text;
    EXPECT_EQ(GetDdiVersion(), 99999);
}

TEST(SysInfo, CpuInfoTakesTheFirstProcessor)
{
    // The second processor's block carries different values, so a parser that let later lines
    // overwrite earlier ones would return "Other" and 1 MHz.
    plat::CpuFacts f = plat::ParseCpuInfo(
        "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel name\t: AMD Ryzen 5 3600 6-Core Processor\n"
        "cpu MHz\t\t: 3593.250\n\nprocessor\t: 1\nvendor_id\t: Other\nmodel name\t: Other\ncpu MHz\t\t: 1.0\n");
    EXPECT_EQ(f.vendor, "AuthenticAMD");
    EXPECT_EQ(f.brand, "AMD Ryzen 5 3600 6-Core Processor");
    EXPECT_EQ(static_cast<int32_t>(f.dHz * 1e-6), 3593);

    // A processor whose text names neither vendor nor clock.
    plat::CpuFacts arm = plat::ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n");
    EXPECT_EQ(arm.vendor, "");
    EXPECT_EQ(arm.brand, "");
    EXPECT_EQ(arm.dHz, 0);
    // A clock that is not a number gives 0, as a missing one does.
    EXPECT_EQ(plat::ParseCpuInfo("cpu MHz : fast\nmodel name :\n").dHz, 0);
}

TEST(SysInfo, MemInfoPrefersAvailableOverFree)
{
    plat::MemFacts m;
    // Sizes are read as units of 1024 bytes. MemAvailable wins although MemFree comes first;
    // MemFree is the fallback when it is absent.
    ASSERT_TRUE(plat::ParseMemInfo("MemTotal:        8000 kB\nMemFree:    1000 kB\nMemAvailable:    3000 kB\n", m));
    EXPECT_EQ(m.nTotalPhys, 8000u * 1024);
    EXPECT_EQ(m.nAvailPhys, 3000u * 1024);
    plat::MemFacts old;
    ASSERT_TRUE(plat::ParseMemInfo("MemTotal: 8000 kB\nMemFree: 1000 kB\n", old));
    EXPECT_EQ(old.nAvailPhys, 1000u * 1024);
    plat::MemFacts none;
    // Without MemTotal the parse fails, even though another field was readable.
    EXPECT_FALSE(plat::ParseMemInfo("MemFree: 1000 kB\nbroken line\n", none));
    EXPECT_FALSE(plat::ParseMemInfo("", none));
}

TEST(SysInfo, VirtualMemoryIsTheAddressSpaceLessWhatIsMapped)
{
    plat::MemFacts m;
    // Only VmSize is subtracted from the limit: 2048 kB is 2 MB, so neither the peak nor the
    // resident size is used.
    plat::ParseVirtualMem("Name:\tx\nVmPeak:\t  9000 kB\nVmSize:\t  2048 kB\nVmRSS:\t 100 kB\n", 1ull << 30, m);
    EXPECT_EQ(m.nTotalVirtual, 1ull << 30);
    EXPECT_EQ(m.nAvailVirtual, (1ull << 30) - (2ull << 20));
    plat::ParseVirtualMem("VmSize: 4096 kB\n", 1ull << 20, m);  // mapped beyond a low limit
    // 4 MB mapped under a 1 MB limit must stop at 0; an unsigned subtraction would wrap to a huge
    // value.
    EXPECT_EQ(m.nAvailVirtual, 0u);
    plat::ParseVirtualMem("", 1ull << 20, m);
    EXPECT_EQ(m.nAvailVirtual, 1ull << 20);
}

TEST(SysInfo, DiskFreeOfTheCurrentFolder)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(plat::DiskFreeBytes(".", bytes));
    EXPECT_FALSE(plat::DiskFreeBytes("/no/such/folder/anywhere", bytes));
    // This wrapper has no failure result, so an unreadable folder reports 0 bytes.
    EXPECT_EQ(GetDiskFreeBytes("\\no\\such\\folder"), 0u);
}

// The process entry writes the machine part right after the version line.
TEST(SysReportStart, HeadlessRunWritesTheReportAtTheTop)
{
    test::TempDir dir;
    std::string cmd = std::string("\"") + RT_RUNTIME_PATH + "\" --headless --fast --frames 1 >/dev/null 2>&1";
    // std::system waits for the program to end, so the report is complete when it is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Lines lines = SplitCrLf(test::ReadFile("Report_Game.txt"));
    const char* prefixes[] = {"App : ver 786", "OS : Linux ", "CPU : ",     "Mem Total : ",
                              "Mem Free : ",   "Vir Total : ", "Vir Free : ", "HD Free : "};
    // Guards the indexing below. Unlike the test above that writes the report itself, this one
    // needs a machine whose CPU and memory facts can be read.
    ASSERT_GE(lines.size(), std::size(prefixes));
    for (size_t i = 0; i < std::size(prefixes); ++i)
        EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << "line " << i << ": " << lines[i];
}

}  // namespace
