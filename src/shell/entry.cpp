#include "shell/entry.h"

#include <cstdio>

#include "base/log.h"
#include "base/sysreport.h"
#include "platform/options.h"

int WinMain(int argc, const char* const* argv)
{
    plat::Options options = plat::ParseOptions(argc, argv);
    for (auto& e : options.errors) std::fprintf(stderr, "runtime: %s\n", e.c_str());
    if (options.bFast && options.bHeadless) {
        // --fast only makes sense without a display; the clock is set by the frame loop.
    }
    plat::SetRunOptions(options);

    ErrLogInit(0, "EC_Game.txt");
    if (!RunLogCreateAtStart()) return 0;
    SysReportMachine();
    return 0;
}
