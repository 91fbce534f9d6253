// Runs of the runtime in its real window on a virtual X display, driven by
// xdotool. Tests skip where the display or the key sender is not installed.
#pragma once
#include <cstdlib>
#include <string>

namespace test {

inline bool Installed(const char* tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace test
