// The seed inputs of the fuzz targets over the player's start-up files and the
// key timeline, built by our own code. With RT_WRITE_SHELL_CORPUS set the test
// writes them into fuzz/corpus/<target>; it always checks that each reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "project/sysdata.h"
#include "shell/boot_window_data.h"
#include "frame_fixture.h"

namespace {

using std::string;

// Emits the low bytes of v, least significant first, so Le(787, 4) gives 13 03 00 00 in hex. A
// count above 4 would shift a 32-bit value by its full width, which is undefined.
std::string Le(uint32_t v, int bytes)
{
    string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

class CorpusSeedsTest : public test::ShellTest {
protected:
    // Does nothing unless the variable is set and not empty, so an ordinary run leaves the source
    // tree alone. The target names the corpus folder.
    void Seed(const string& target, const string& name, const string& bytes)
    {
        if (const char* out = std::getenv("RT_WRITE_SHELL_CORPUS"); out && *out)
            test::WriteFile(std::filesystem::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / target / name, bytes);
    }

    // Builds the file in memory: the version comes first, then the record's own fields. The boot
    // test relies on that order when it swaps the first four bytes.
    template <class R>
    static string FileOf(R& r)
    {
        auto f = cRecordFile::ForWriting("mem", "");
        f->WriteValue(nCurVersion);
        r.Write(*f);
        return f->Bytes();
    }
};

TEST_F(CorpusSeedsTest, KeyConfig)
{
    // Lays the file out field by field, so struct padding cannot leak in: 8 bytes an entry, then
    // three 4-byte numbers. The size check below ties this layout to kKeyConfigSize.
    auto image = [](const cKeyConfig& b) {
        string s;
        for (const cKeyEntry& e : b.Keys) s += Le(static_cast<uint32_t>(e.nDevice), 4) + Le(e.nCode, 2) + Le(e.nUnused, 2);
        return s + Le(static_cast<uint32_t>(b.nEntries), 4) + Le(static_cast<uint32_t>(b.nJoysticks), 4) +
               Le(static_cast<uint32_t>(b.nInputMode), 4);
    };
    cKeyConfig keys;
    DefaultKeyConfig(keys);
    const string keyboard = image(keys);
    ASSERT_EQ(keyboard.size(), static_cast<size_t>(kKeyConfigSize));
    cKeyConfig pad = keys;
    // Spreads the entries over devices 0 to 2 with one bit set in each code: i = 4 gives device 1
    // and code 16.
    for (int i = 0; i < kKeyEntries; ++i) pad.Keys[i] = {i % 3, static_cast<uint16_t>(1u << i), 0};
    pad.nEntries = 8;
    pad.nJoysticks = 3;
    pad.nInputMode = 1;
    // Negative counts go through the unsigned cast in image, so -1 is stored as four FF bytes.
    cKeyConfig wild = pad;
    wild.nEntries = -1;
    wild.nJoysticks = 99;
    wild.nInputMode = -7;
    const struct {
        const char* name;
        string bytes;
    } seeds[] = {{"keyboard.dat", keyboard},           {"joysticks.dat", image(pad)},
                 {"counts_out_of_range.dat", image(wild)}, {"short_10_bytes.dat", keyboard.substr(0, 10)},
                 {"surplus.dat", keyboard + "more"}};
    // Each seed must read with result 1, even the 10-byte one, which stops two bytes into the
    // second entry. The stored counts may be wild, but the used counts must stay within the
    // tables.
    for (const auto& s : seeds) {
        Seed("key_config", s.name, s.bytes);
        test::WriteFile("KeyConfig.dat", s.bytes);
        cKeyConfig read;
        EXPECT_EQ(ReadKeyConfig("KeyConfig.dat", read), 1) << s.name;
        EXPECT_LE(read.EntriesUsed(), kKeyEntries) << s.name;
        EXPECT_LE(read.JoysticksUsed(), kKeyDeviceKeyboard) << s.name;
    }
}

TEST_F(CorpusSeedsTest, BootAndWindowData)
{
    cBootData boot;
    boot.m_nMode = 0;
    boot.m_bDoNotAsk = 1;
    cWindowData win;
    win.Set(100, 50, 640, 480, 0);
    cWindowData gone;
    gone.Set(-5000, 90000, 800, 600, 1);
    const string bootFile = FileOf(boot), winFile = FileOf(win);
    // The cut file lacks its last 3 bytes. The last seed keeps the boot body and changes only the
    // version in front of it.
    const struct {
        const char* name;
        string bytes;
    } seeds[] = {{"boot.dat", bootFile},
                 {"window.dat", winFile},
                 {"window_off_screen.dat", FileOf(gone)},
                 {"window_cut.dat", winFile.substr(0, winFile.size() - 3)},
                 {"boot_version_787.dat", Le(787, 4) + bootFile.substr(4)}};
    for (const auto& s : seeds) {
        Seed("boot_window_data", s.name, s.bytes);
        RecordFilePtr f = OpenRecordBytes(s.bytes, "Window.dat");
        // Refusing the bytes is an accepted outcome. Whatever does open is read as window data,
        // the boot seeds included, and must end with a position that is not negative.
        if (!f) continue;
        cWindowData w;
        w.Read(*f);
        EXPECT_GE(w.m_nX, 0) << s.name;
        EXPECT_GE(w.m_nY, 0) << s.name;
    }
}

TEST_F(CorpusSeedsTest, SystemIni)
{
    const cVecChk<cIniSetting>& table = SysData.m_vIniSettings;
    string all;
    // Writes one line per known setting. Kind 0 gets its default plus one, so a default of 0 is
    // written as 1 and the value differs from the default; other kinds get a path.
    for (int32_t i = 0; i < table.Count(); ++i) {
        const cIniSetting& e = table.At(i);
        all += e.m_strKey + "=" + (e.m_nKind == 0 ? std::to_string(e.m_nDefault + 1) : string("data\\stg4\\a.stg4")) +
               " // note\r\n";
    }
    // The expected result is 1 where an Exit line or a NUL byte ends the text, and 0 where the
    // text just runs out. The fixed indexes need a table of at least nine settings.
    const struct {
        const char* name;
        string bytes;
        int result;
    } seeds[] = {{"every_key.ini", all + "Exit\r\n", 1},
                 {"no_exit.ini", all, 0},
                 {"nul_end.ini", table.At(1).m_strKey + "=1\n" + string(1, '\0') + "junk", 1},
                 {"huge_number.ini", table.At(2).m_strKey + "=-99999999999999\nExit\n", 1},
                 {"long_value.ini", table.At(8).m_strKey + "=" + string(300, 'x') + "\nExit\n", 1}};
    for (const auto& s : seeds) {
        Seed("system_ini", s.name, s.bytes);
        test::WriteFile("System.ini", s.bytes);
        cIniValues values;
        SetIniDefaults(values, table);
        EXPECT_EQ(ReadSystemIni("System.ini", values, table), s.result) << s.name;
    }
}

TEST_F(CorpusSeedsTest, KeyTimeline)
{
    // Each of the five bad lines breaks one rule: frame, key name, action, surplus word, and a
    // frame of nineteen nines, too big for a signed 64-bit number.
    const struct {
        const char* name;
        string text;
        size_t errors;
    } seeds[] = {{"walk_and_jump.txt", "0 right down\n30 z down # jump\n31 z up\r\n90 right up\n", 0},
                 {"names.txt", "1 F12 down\n2 65 down\n3 esc up\n4 space down\n5 ctrl up\n", 0},
                 {"bad_lines.txt", "x left down\n5 nokey down\n6 left sideways\n7 left down extra\n" +
                                       string(19, '9') + " left down\n",
                  5}};
    for (const auto& s : seeds) {
        Seed("key_timeline", s.name, s.text);
        std::vector<string> errors;
        // Parsing returns true even with bad lines, so only the error count tells the seeds apart.
        EXPECT_TRUE(plat::KeysParseTimeline(s.text, &errors)) << s.name;
        EXPECT_EQ(errors.size(), s.errors) << s.name;
    }
}

}  // namespace
