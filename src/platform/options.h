// Options of our own on the command line; the rest is the start file.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

struct Shot {
    uint32_t frame = 0;
    std::string file;
};

struct Options {
    bool bHelp = false;        // --help: print the usage and end
    bool bHeadless = false;
    bool bFast = false;
    bool bTestPlay = false;    // started for a test play (as the editor would)
    int64_t nFrames = -1;      // end cleanly after this many frames; -1 never
    std::string inputFile;     // key timeline: "frame key down|up" per line
    std::vector<Shot> shots;
    std::string audioOutFile;  // headless: what the null sound device mixed, as WAV
    std::string replayFile;    // a replay to play back without the title screen
    std::string stateLogFile;  // one line per presented frame with the logic state's hash
    int64_t nLoseDisplayFrame = -1;  // the display is lost at this frame's present; -1 never
    std::map<std::string, std::string> answers;  // box or dialog text (UTF-8) -> button
    std::string commandLine;   // what is left, joined with spaces (Shift-JIS)
    std::vector<std::string> errors;
};

// Parses argv (argv[0] excluded). Unknown "--" options are reported in errors.
Options ParseOptions(int argc, const char* const* argv);

// The command line's usage: one line for each of our options.
const char* UsageText();

// The options of this run; set once by the process entry.
const Options& RunOptions();
void SetRunOptions(const Options& options);

}  // namespace plat
