// make-demo DIR: writes a small complete game project into DIR, every file
// made by code (the records through the runtime's own classes).
#include <cstdio>
#include <filesystem>

#include "base/record.h"
#include "demo_files.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "make-demo: cannot use %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    // The records were built before this point at version 0, as the runtime's
    // are; from here on they are written at the current version.
    nCurVersion = 786;
    bool ok = demo::WritePictures() && demo::WriteSounds() && demo::WriteRecords() && demo::WriteSystemIni() && demo::WriteKeyTimeline() &&
              demo::WriteShowKeyTimeline() && demo::CopyDefaultFolder() && demo::WriteKindsTable();
    if (!ok) return 1;
    std::printf("make-demo: project written to %s\n", argv[1]);
    return 0;
}
