// make-demo [--heavy-charas N] [--heavy-shots N] [--heavy-width N] DIR:
// writes a small complete game project into DIR, every file made by code (the
// records through the runtime's own classes). The options change the counts
// of the heavy stage, for measuring how a frame's cost grows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/record.h"
#include "demo_files.h"

namespace {

// A count option's value: a whole number from lo to hi, or false.
bool ParseCount(const char* text, int lo, int hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* dir = nullptr;
    bool ok = true;
    for (int i = 1; ok && i < argc; ++i) {
        demo::cHeavyCounts& h = demo::HeavyCounts;
        struct {
            const char* name;
            int lo, hi;
            int* value;
        } const options[] = {{"--heavy-charas", 2, 20000, &h.nCharas},
                             {"--heavy-shots", 1, 100, &h.nShots},
                             {"--heavy-width", 260, 10000, &h.nWidth}};
        bool matched = false;
        for (const auto& o : options)
            if (std::strcmp(argv[i], o.name) == 0) {
                matched = true;
                ok = i + 1 < argc && ParseCount(argv[++i], o.lo, o.hi, *o.value);
                if (!ok) std::fprintf(stderr, "make-demo: %s takes a number from %d to %d\n", o.name, o.lo, o.hi);
            }
        if (matched) continue;
        if (dir || argv[i][0] == '-') ok = false;
        else dir = argv[i];
    }
    if (!ok || !dir) {
        std::fprintf(stderr, "usage: make-demo [--heavy-charas N] [--heavy-shots N] [--heavy-width N] DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make-demo: cannot use %s: %s\n", dir, ec.message().c_str());
        return 1;
    }
    // The records were built before this point at version 0, as the runtime's
    // are; from here on they are written at the current version.
    nCurVersion = 786;
    ok = demo::WritePictures() && demo::WriteSounds() && demo::WriteRecords() && demo::WriteSystemIni() && demo::WriteKeyTimeline() &&
              demo::WriteShowKeyTimeline() && demo::CopyDefaultFolder() && demo::WriteKindsTable();
    if (!ok) return 1;
    std::printf("make-demo: project written to %s\n", dir);
    return 0;
}
