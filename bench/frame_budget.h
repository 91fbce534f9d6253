// Figures against the frame: each measured time as copies of one 640 x 480
// frame's bytes (a baseline measured in the same run, the memory bound of
// drawing) and as a fraction of the 16.7 ms budget of a frame at 60 fps. The
// figures of a run are also gathered into a table printed at its end.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace budget {

using Clock = std::chrono::steady_clock;

// One frame's bytes at 32 bits, and the frame's time.
constexpr size_t kFrameBytes = 640u * 480u * 4u;
constexpr double kFrameSeconds = 1.0 / 60;

// Seconds of one memory copy of a frame: the best of several rounds, so that
// a busy moment of the machine does not make every figure look small.
inline double FrameCopySeconds()
{
    static const double seconds = [] {
        std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
        double best = 1e9;
        for (int32_t round = 0; round < 20; ++round) {
            auto t0 = Clock::now();
            for (int32_t i = 0; i < 50; ++i) {
                std::memcpy(b.data(), a.data(), kFrameBytes);
                benchmark::DoNotOptimize(b.data());
                a[static_cast<size_t>(i)] ^= 1;
            }
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 50);
        }
        return best;
    }();
    return seconds;
}

struct cRow {
    std::string name;
    double seconds;
    double target;  // the most the figure may take; 0: none
};

// A figure that is the sum of others of the run (logic and drawing of a frame).
struct cSum {
    std::string name;
    std::vector<std::string> parts;
    double target;
};

// The table of the run, printed when the program ends: each figure in ms, as
// a fraction of the frame and in frame copies, and whether its target holds.
class cTable {
public:
    ~cTable()
    {
        if (m_rows.empty() && m_notes.empty()) return;
        const double copy = FrameCopySeconds();
        std::printf("\n%-52s %10s %10s %10s %10s %6s\n", "figure", "ms", "of 16.7ms", "copies", "target ms", "holds");
        std::printf("%-52s %10.4f %10.5f %10.2f\n", "baseline: copy of a 640x480x4 frame", copy * 1e3,
                    copy / kFrameSeconds, 1.0);
        std::vector<cRow> rows = m_rows;
        for (const cSum& sum : m_sums) {
            double total = 0;
            size_t found = 0;
            for (const std::string& part : sum.parts)
                for (const cRow& r : m_rows)
                    if (r.name == part) total += r.seconds, ++found;
            if (found == sum.parts.size()) rows.push_back({sum.name, total, sum.target});
        }
        for (const cRow& r : rows) {
            std::printf("%-52s %10.4f %10.5f %10.2f", r.name.c_str(), r.seconds * 1e3, r.seconds / kFrameSeconds,
                        r.seconds / copy);
            if (r.target > 0)
                std::printf(" %10.4f %6s", r.target * 1e3, r.seconds < r.target ? "yes" : "NO");
            std::printf("\n");
        }
        for (const std::string& note : m_notes) std::printf("%s\n", note.c_str());
        std::fflush(stdout);
    }
    void Add(std::string name, double seconds, double target = 0)
    {
        for (cRow& r : m_rows)
            if (r.name == name) {
                r.seconds = seconds;  // the last (longest) run of a benchmark
                return;
            }
        m_rows.push_back({std::move(name), seconds, target});
    }
    void AddSum(std::string name, std::vector<std::string> parts, double target)
    {
        for (const cSum& s : m_sums)
            if (s.name == name) return;
        m_sums.push_back({std::move(name), std::move(parts), target});
    }
    // A line printed under the table (figures that are not times).
    void Note(std::string line) { m_notes.push_back(std::move(line)); }

private:
    std::vector<cRow> m_rows;
    std::vector<cSum> m_sums;
    std::vector<std::string> m_notes;
};

inline cTable& Table()
{
    static cTable table;
    return table;
}

// Puts a time of one unit on the state's counters, and into the table under
// a name when one is given (with the most it may take, 0 for none).
inline void Report(benchmark::State& state, double each, const std::string& name = {}, double target = 0)
{
    const double copy = FrameCopySeconds();
    state.counters["copies"] = each / copy;
    state.counters["copy_us"] = copy * 1e6;
    state.counters["of_frame"] = each / kFrameSeconds;
    if (!name.empty()) Table().Add(name, each, target);
}

// Runs body per iteration, reports its time and returns it.
template <class Fn>
double Measure(benchmark::State& state, Fn&& body, const std::string& name = {}, double target = 0)
{
    FrameCopySeconds();
    auto t0 = Clock::now();
    for (auto _ : state) body();
    const double each = std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    Report(state, each, name, target);
    return each;
}

}  // namespace budget
