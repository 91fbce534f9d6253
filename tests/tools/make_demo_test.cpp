// The demo generator's project, read back by the runtime's own readers, and
// the runtime started on it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "../support/test_support.h"
#include "base/record.h"
#include "globals.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "platform/options.h"
#include "project/database.h"
#include "project/sysdata.h"

namespace {

namespace fs = std::filesystem;

int RunShell(const std::string& cmd)
{
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MakeDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = fs::path(RT_RUNTIME_PATH).parent_path() / "make-demo";
        ASSERT_TRUE(fs::exists(tool)) << tool;
        // The run log and window live in a fresh folder that is the current
        // directory; the project is written there.
        env_ = std::make_unique<test::LogAndWindow>();
        dir_ = fs::current_path();
        ASSERT_EQ(RunShell("'" + tool.string() + "' '" + dir_.string() + "' >/dev/null"), 0);
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        nCurVersion = 786;
    }
    void TearDown() override
    {
        nCurVersion = 0;
        plat::SetRunOptions(plat::Options{});
        env_.reset();
    }
    static plat::BmpImage Picture(const char* winPath)
    {
        plat::BmpImage im;
        EXPECT_TRUE(plat::LoadBmp(plat::ResolveProjectPath(winPath), im)) << winPath;
        return im;
    }

    fs::path dir_;
    std::unique_ptr<test::LogAndWindow> env_;
};

uint32_t Rgb565(uint32_t c) { return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F); }

TEST_F(MakeDemoTest, RecordsReadBackThroughTheRuntimesReaders)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    EXPECT_GE(Database.m_vecSound.Count(), 2);
    EXPECT_GE(Database.m_vecBgm.Count(), 2);
    EXPECT_EQ(Database.m_vecAnime.At(0).m_strName, Globals.Database.m_vecAnime.At(0).m_strName);
    ASSERT_EQ(SysData.Load("data\\System.dat", Database.m_vecBgm.Count()), 1) << env_->Log();
    EXPECT_EQ(nFileVersion, 786);
    EXPECT_FALSE(SysData.m_strTitle.empty());
    EXPECT_EQ(SysData.m_vIniSettings.Count(), 10);
    EXPECT_EQ(SysData.m_nFontName, 60);
    // Every sound and tune the records name exists.
    for (int32_t i = 0; i < SysData.m_vSysSounds.Count(); ++i) {
        const std::string& f = SysData.m_vSysSounds.At(i);
        if (!f.empty()) {
            EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(f))) << f;
        }
    }
    for (int32_t k = 1; k < Database.m_vecSound.Count(); ++k)
        EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(Database.m_vecSound.At(k).m_strFile))) << k;
    for (int32_t k = 1; k < Database.m_vecBgm.Count(); ++k)
        EXPECT_TRUE(plat::IsFile(plat::ResolveProjectPath(Database.m_vecBgm.At(k).m_strFile))) << k;
    EXPECT_EQ(env_->Closes(), 0);
}

TEST_F(MakeDemoTest, DefaultFolderIsACopyOfData)
{
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator("data")) {
        if (!e.is_regular_file()) continue;
        ++files;
        fs::path copy = fs::path("default") / fs::relative(e.path(), "data");
        EXPECT_EQ(test::ReadFile(copy), test::ReadFile(e.path())) << copy;
    }
    EXPECT_GE(files, 11u);
}

TEST_F(MakeDemoTest, SystemIniEndsWithItsExitLineInAWindowWithoutTheBootDialog)
{
    std::string ini = test::ReadFile("System.ini");
    ASSERT_GE(ini.size(), 5u);
    EXPECT_EQ(ini.substr(ini.size() - 5), "Exit\n");
    EXPECT_NE(ini.find("WindowMode=1\n"), std::string::npos);
    size_t d3d = ini.find("Direct3D=");
    ASSERT_NE(d3d, std::string::npos);
    int value = std::atoi(ini.c_str() + d3d + 9);
    EXPECT_TRUE(value == 0 || value == 1) << value;
}

TEST_F(MakeDemoTest, PaletteBitmapCarriesItsTableInThePixelBlock)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    ASSERT_TRUE(pal.bIndexed);
    ASSERT_EQ(pal.nBitCount, 8);
    ASSERT_GE(pal.nWidth, 16);
    ASSERT_GE(pal.nHeight, 24);
    EXPECT_EQ(pal.vIndices[0], 0);  // the key colour
    for (int n = 0; n < 256; ++n) {
        size_t at = static_cast<size_t>(8 + n / 16) * pal.nWidth + n % 16;
        EXPECT_EQ(pal.vIndices[at], n);
        EXPECT_EQ(pal.vPixels[at], pal.aPalette[n]);
    }
    // The key colour is no other entry's, not even once reduced to 16 bits.
    for (int n = 1; n < 256; ++n) {
        EXPECT_NE(pal.aPalette[n], pal.aPalette[0]) << n;
        EXPECT_NE(Rgb565(pal.aPalette[n]), Rgb565(pal.aPalette[0])) << n;
    }
    // The fonts' frame and text colours stand out from the window behind them.
    plat::BmpImage window = Picture("bmp\\Window.bmp");
    EXPECT_EQ(window.nWidth, 640);
    std::set<uint8_t> windowIndices(window.vIndices.begin(), window.vIndices.end());
    EXPECT_EQ(windowIndices.count(240), 0u);
    EXPECT_EQ(windowIndices.count(241), 0u);
    EXPECT_NE(pal.aPalette[240], pal.aPalette[241]);
}

TEST_F(MakeDemoTest, EveryRequiredPictureIsAnIndexedBitmapWithThePaletteTable)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        if (std::strcmp(row.szFile, "E") == 0) continue;
        std::string real = plat::ResolveProjectPath(row.szFile);
        if (row.bOptional && !plat::IsFile(real)) continue;
        SCOPED_TRACE(row.szFile);
        plat::BmpImage im = Picture(row.szFile);
        EXPECT_TRUE(im.bIndexed);
        EXPECT_EQ(im.nBitCount, 8);
        EXPECT_EQ(std::memcmp(im.aPalette, pal.aPalette, sizeof pal.aPalette), 0);
        // A mirrored entry needs whole cells.
        if (row.nMirrorW) {
            EXPECT_EQ(im.nWidth % row.nMirrorW, 0);
        }
    }
}

TEST_F(MakeDemoTest, BlendTableEntriesAreTheNearestColourToTheMean)
{
    plat::BmpImage pal = Picture("bmp\\plt\\Palette.bmp");
    std::string table = test::ReadFile("bmp/hbt/hbt00.dat");
    ASSERT_EQ(table.size(), 65536u);
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto dist = [&](uint32_t c, int r, int g, int b) {
        int dr = channel(c, 16) - r, dg = channel(c, 8) - g, db = channel(c, 0) - b;
        return dr * dr + dg * dg + db * db;
    };
    for (int below = 0; below < 256; below += 7)
        for (int over = 0; over < 256; over += 5) {
            uint32_t a = pal.aPalette[below], c = pal.aPalette[over];
            int r = (channel(a, 16) + channel(c, 16)) / 2, g = (channel(a, 8) + channel(c, 8)) / 2,
                b = (channel(a, 0) + channel(c, 0)) / 2;
            int got = static_cast<uint8_t>(table[static_cast<size_t>(below) * 256 + over]);
            for (int n = 0; n < 256; ++n) ASSERT_LE(dist(pal.aPalette[got], r, g, b), dist(pal.aPalette[n], r, g, b));
        }
}

uint32_t U32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
uint16_t U16(const std::string& s, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

TEST_F(MakeDemoTest, SoundsAreShortPcmWavesAndTunesAreMidiFiles)
{
    ASSERT_EQ(Database.Load(), 1);
    for (int32_t k = 1; k < Database.m_vecSound.Count(); ++k) {
        std::string w = test::ReadFile(plat::ResolveProjectPath(Database.m_vecSound.At(k).m_strFile));
        SCOPED_TRACE(k);
        ASSERT_GE(w.size(), 44u);
        EXPECT_EQ(w.substr(0, 4), "RIFF");
        EXPECT_EQ(U32(w, 4), w.size() - 8);
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U16(w, 20), 1);      // PCM
        EXPECT_EQ(U16(w, 22), 1);      // mono
        EXPECT_EQ(U32(w, 24), 22050u);
        EXPECT_EQ(U16(w, 34), 8);
        EXPECT_EQ(U32(w, 40), w.size() - 44);
        EXPECT_LT(w.size(), 22050u * 2);  // under two seconds
    }
    for (const char* tune : {"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid", "bgm\\Option.mid", "bgm\\Stage.mid"}) {
        std::string m = test::ReadFile(plat::ResolveProjectPath(tune));
        SCOPED_TRACE(tune);
        ASSERT_GE(m.size(), 22u);
        EXPECT_EQ(m.substr(0, 4), "MThd");
        EXPECT_EQ(m.substr(14, 4), "MTrk");
        uint32_t len = (uint8_t(m[18]) << 24) | (uint8_t(m[19]) << 16) | (uint8_t(m[20]) << 8) | uint8_t(m[21]);
        EXPECT_EQ(len, m.size() - 22);
        EXPECT_EQ(m.substr(m.size() - 3), std::string("\xFF\x2F\x00", 3));
    }
}

TEST_F(MakeDemoTest, RuntimeStartsOnTheDemoRunsItsFramesAndEndsCleanly)
{
    // The shell's test switch turns the error log on: it traces every step.
    std::string cmd = "cd '" + dir_.string() + "' && RT_TEST_ERRLOG=1 '" RT_RUNTIME_PATH
                      "' --headless --fast --frames 300 >/dev/null 2>&1";
    EXPECT_EQ(RunShell(cmd), 0);
    std::string log = test::ReadFile(dir_ / "Report_Game.txt");
    EXPECT_EQ(log.rfind("App : ver 786", 0), 0u) << log;
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_EQ(log.find("err L["), std::string::npos) << log;
    EXPECT_EQ(log.find("Box ["), std::string::npos) << log;  // no failure was shown
    std::string trace = test::ReadFile(dir_ / "EC_Game.txt");
    // Past the world map and the common palette, then the game thread ran and
    // was ended by the close.
    EXPECT_NE(trace.find("DDInit"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\n4\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("thGame.Exit()"), std::string::npos) << trace;
    // Start-up reached the game loop: the player's folders exist.
    EXPECT_TRUE(fs::is_directory(dir_ / "user_data" / "rpl4"));
}

}  // namespace
