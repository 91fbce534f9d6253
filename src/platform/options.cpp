/*
 * Turns the command line into an Options value and keeps the copy that the rest of the program
 * reads. ParseOptions walks the arguments once; the Take helpers consume an option's value and
 * move the index past it. A bad option adds a message to errors and parsing goes on, so one run
 * can report several mistakes. Words that are not options are joined into the start command line
 * at the end.
 */
#include "platform/options.h"

#include <cstdint>

#include "platform/text.h"

namespace plat {

namespace {
// Holds the defaults until SetRunOptions is called.
Options gOptions;

// Leaves i on the value, so the caller's loop steps to the next argument. The value is taken
// whatever it looks like: in "--input --fast" the file name is "--fast".
bool TakeValue(int argc, const char* const* argv, int& i, std::string& out)
{
    if (i + 1 >= argc) return false;
    out = argv[++i];
    return true;
}

// A file name: present and not empty.
bool TakeFile(int argc, const char* const* argv, int& i, std::string& out)
{
    return TakeValue(argc, argv, i, out) && !out.empty();
}

// A frame number: decimal digits only, 1 to max; frames count from 1, so 0
// names no frame (and a run presents at least one).
bool ParseFrame(const std::string& text, uint64_t max, uint64_t& out)
{
    if (text.empty()) return false;
    uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so n never exceeds max or wraps. With max 4294967295 and n
        // 429496729, a next digit 5 passes, while 6 gives a limit of 429496728 and is refused.
        if (n > (max - digit) / 10) return false;
        n = n * 10 + digit;
    }
    if (n == 0) return false;
    out = n;
    return true;
}

// max must not exceed INT64_MAX, or the cast could turn negative; out keeps its default on
// failure.
bool TakeFrame(int argc, const char* const* argv, int& i, uint64_t max, int64_t& out)
{
    std::string v;
    uint64_t n = 0;
    if (!TakeValue(argc, argv, i, v) || !ParseFrame(v, max, n)) return false;
    out = static_cast<int64_t>(n);
    return true;
}

constexpr uint64_t kMaxFrames = INT64_MAX;
}  // namespace

Options ParseOptions(int argc, const char* const* argv)
{
    Options o;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--help") {
            o.bHelp = true;
        } else if (a == "--headless") {
            o.bHeadless = true;
        } else if (a == "--fast") {
            o.bFast = true;
        } else if (a == "--test-play") {
            o.bTestPlay = true;
        } else if (a == "--frames") {
            if (!TakeFrame(argc, argv, i, kMaxFrames, o.nFrames)) o.errors.push_back("--frames needs a number of 1 or more");
        } else if (a == "--input") {
            if (!TakeFile(argc, argv, i, o.inputFile)) o.errors.push_back("--input needs a file");
        } else if (a == "--shot") {
            size_t colon = std::string::npos;
            uint64_t frame = 0;
            // The first colon splits, so the file name may contain more of them: "12:a:b.png" is
            // frame 12 and file "a:b.png". The checks run left to right, and colon is valid by the
            // time substr uses it. The limit is UINT32_MAX because Shot stores 32 bits.
            if (!TakeValue(argc, argv, i, v) || (colon = v.find(':')) == std::string::npos ||
                !ParseFrame(v.substr(0, colon), UINT32_MAX, frame) || colon + 1 == v.size()) {
                o.errors.push_back("--shot needs FRAME:FILE.png, FRAME 1 or more");
            } else {
                o.shots.push_back(Shot{static_cast<uint32_t>(frame), v.substr(colon + 1)});
            }
        } else if (a == "--audio-out") {
            if (!TakeFile(argc, argv, i, o.audioOutFile)) o.errors.push_back("--audio-out needs a file");
        } else if (a == "--replay") {
            if (!TakeFile(argc, argv, i, v)) o.errors.push_back("--replay needs a file");
            else o.replayFile = Utf8ToSjis(v);
        } else if (a == "--state-log") {
            if (!TakeFile(argc, argv, i, o.stateLogFile)) o.errors.push_back("--state-log needs a file");
        } else if (a == "--lose-display") {
            if (!TakeFrame(argc, argv, i, kMaxFrames, o.nLoseDisplayFrame))
                o.errors.push_back("--lose-display needs a frame number of 1 or more");
        } else if (a == "--answer") {
            size_t eq;
            // Splits at the last '=', so the text may contain one: "a=b=OK" answers the text "a=b"
            // with "OK". An empty button is accepted, and repeating a text replaces its earlier
            // answer.
            if (!TakeValue(argc, argv, i, v) || (eq = v.rfind('=')) == std::string::npos)
                o.errors.push_back("--answer needs TEXT=BUTTON");
            else
                o.answers[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            o.errors.push_back("unknown option " + a);
        } else {
            // A lone "--" and words with a single dash also end up here, as the test above wants
            // two dashes and something after them.
            rest.push_back(a);
        }
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i) o.commandLine += ' ';
        o.commandLine += Utf8ToSjis(rest[i]);
    }
    return o;
}

// Written by hand, separately from ParseOptions, so a new option has to be added in both places.
const char* UsageText()
{
    return "usage: runtime [OPTION]... [STAGE-OR-REPLAY-FILE]\n"
           "Plays the game project in the current folder; a stage or replay file plays at once.\n"
           "  --help                  print this and end\n"
           "  --headless              no window and no sound device; boxes go to the run log\n"
           "  --frames N              end cleanly after N frames\n"
           "  --fast                  run on the virtual clock: waits take no wall time\n"
           "  --input FILE            play a key timeline, one 'frame key down|up' per line\n"
           "  --shot FRAME:FILE.png   save that frame as PNG (may be repeated)\n"
           "  --audio-out FILE.wav    with --headless: write what the silent device mixed\n"
           "  --answer TEXT=BUTTON    answer the box whose text contains TEXT (may be repeated)\n"
           "  --test-play             start as for a test play from the editor\n"
           "  --replay FILE           play the replay FILE back at once\n"
           "  --lose-display FRAME    lose the display when frame FRAME is presented\n"
           "  --state-log FILE        write one line per frame with a hash of the logic state\n";
}

const Options& RunOptions() { return gOptions; }
// Assigns in place without a lock: references from RunOptions stay valid but see the new values,
// so this belongs before other threads read them.
void SetRunOptions(const Options& options) { gOptions = options; }

}  // namespace plat
