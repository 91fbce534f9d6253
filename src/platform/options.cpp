#include "platform/options.h"

#include <cstdlib>

#include "platform/text.h"

namespace plat {

namespace {
Options gOptions;

bool TakeValue(int argc, const char* const* argv, int& i, std::string& out)
{
    if (i + 1 >= argc) return false;
    out = argv[++i];
    return true;
}
}  // namespace

Options ParseOptions(int argc, const char* const* argv)
{
    Options o;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--headless") {
            o.bHeadless = true;
        } else if (a == "--fast") {
            o.bFast = true;
        } else if (a == "--test-play") {
            o.bTestPlay = true;
        } else if (a == "--frames") {
            if (!TakeValue(argc, argv, i, v)) o.errors.push_back("--frames needs a number");
            else o.nFrames = std::strtoll(v.c_str(), nullptr, 10);
        } else if (a == "--input") {
            if (!TakeValue(argc, argv, i, o.inputFile)) o.errors.push_back("--input needs a file");
        } else if (a == "--shot") {
            size_t colon;
            if (!TakeValue(argc, argv, i, v) || (colon = v.find(':')) == std::string::npos) {
                o.errors.push_back("--shot needs FRAME:FILE.png");
            } else {
                o.shots.push_back(Shot{static_cast<uint32_t>(std::strtoul(v.substr(0, colon).c_str(), nullptr, 10)),
                                       v.substr(colon + 1)});
            }
        } else if (a == "--audio-out") {
            if (!TakeValue(argc, argv, i, o.audioOutFile)) o.errors.push_back("--audio-out needs a file");
        } else if (a == "--replay") {
            if (!TakeValue(argc, argv, i, v)) o.errors.push_back("--replay needs a file");
            else o.replayFile = Utf8ToSjis(v);
        } else if (a == "--state-log") {
            if (!TakeValue(argc, argv, i, o.stateLogFile)) o.errors.push_back("--state-log needs a file");
        } else if (a == "--lose-display") {
            if (!TakeValue(argc, argv, i, v) || std::strtoll(v.c_str(), nullptr, 10) < 1)
                o.errors.push_back("--lose-display needs a frame number");
            else
                o.nLoseDisplayFrame = std::strtoll(v.c_str(), nullptr, 10);
        } else if (a == "--answer") {
            size_t eq;
            if (!TakeValue(argc, argv, i, v) || (eq = v.rfind('=')) == std::string::npos)
                o.errors.push_back("--answer needs TEXT=BUTTON");
            else
                o.answers[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            o.errors.push_back("unknown option " + a);
        } else {
            rest.push_back(a);
        }
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i) o.commandLine += ' ';
        o.commandLine += Utf8ToSjis(rest[i]);
    }
    return o;
}

const Options& RunOptions() { return gOptions; }
void SetRunOptions(const Options& options) { gOptions = options; }

}  // namespace plat
