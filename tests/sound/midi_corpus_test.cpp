// The seed inputs of the MIDI fuzz target: the demo's tunes as make-demo
// writes them, files of the builder's layouts, and cut and damaged copies.
// With RT_WRITE_MIDI_CORPUS set the test writes them into fuzz/corpus/midi_file;
// it always checks that the whole files convert and the damaged ones do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/test_support.h"
#include "midi_builder.h"
#include "sound/midi_file.h"

namespace {

namespace fs = std::filesystem;
using miditest::cTrack;

TEST(MidiCorpus, Seeds)
{
    test::TempDir dir;
    test::LogAndWindow env;
    const fs::path tool = fs::path(RT_RUNTIME_PATH).parent_path() / "make-demo";
    ASSERT_EQ(std::system(("'" + tool.string() + "' demo > /dev/null").c_str()), 0);
    const char* out = std::getenv("RT_WRITE_MIDI_CORPUS");
    const fs::path corpus = fs::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / "midi_file";
    auto seed = [&](const std::string& name, const std::string& bytes, bool whole) {
        if (out && *out) test::WriteFile(corpus / name, bytes);
        cMidiFile f("seed.mid");
        EXPECT_EQ(f.Convert(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), whole) << name;
    };
    for (const char* tune : {"WorldMap", "Title"}) {
        std::string bytes = test::ReadFile(fs::path("demo") / "bgm" / (std::string(tune) + ".mid"));
        ASSERT_FALSE(bytes.empty()) << tune;
        seed(std::string(tune) + ".mid", bytes, true);
        seed(std::string(tune) + "_cut.mid", bytes.substr(0, bytes.size() * 2 / 3), false);
        std::string longTrack = bytes;
        longTrack[18] = '\x7F';  // the first track's length far past the end: not read
        seed(std::string(tune) + "_track_length.mid", longTrack, true);
    }
    cTrack mixed;
    mixed.Tempo(0, 300000).SysEx(0, "\x7E\x7F\x09\x01\xF7").Note(10, 0, 60, 90).Ev(0, {0xFF, 0x06, 0x01, 'M'});
    mixed.Ev(5, {0xE0, 0x00, 0x50}).Raw(0, std::string("\xF7\x02\xF3\x01", 4)).Ev(0, {0xB0, 0x40, 0x7F}).End(20);
    seed("mixed.mid", miditest::Smf(1, 96, {mixed, cTrack().Note(3, 9, 36, 10).End()}), true);
    seed("smpte.mid", miditest::Smf(0, 0xE728, {cTrack().Note(0, 0, 60, 1000).End()}), true);
    seed("sysex_large.mid", miditest::Smf(0, 96, {cTrack().SysEx(0, std::string(30000, '\x01') + "\xF7").End()}), true);
    seed("vlq_endless.mid", miditest::Smf(0, 96, {cTrack().Raw(0, "\xFF\xFF\xFF\xFF\x7F").End()}), false);
}

}  // namespace
