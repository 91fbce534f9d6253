// The shell's font services on the running drawing library: the fixed font
// table takes the project's face and the back end's cache setting, the three
// fonts and their digit strips are made from it, and shutdown releases them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "../support/test_support.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/options.h"
#include "project/paths.h"
#include "shell/ini_values.h"
#include "shell/services.h"

namespace {

class FontServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        std::copy(std::begin(FontDefTable), std::end(FontDefTable), std::begin(saved_));
        SysData.m_nFontName = 60;
        SysData.m_bTextBitmapFont = 1;
        SysData.m_bTextCentreGlyphs = 1;
        IniValues.Direct3D = 0;
        IniValues.DD_FontCache = 1;
        IniValues.D3D_FontCache = 0;
    }
    void TearDown() override
    {
        std::copy(std::begin(saved_), std::end(saved_), std::begin(FontDefTable));
        SysData = cSysData();
        IniValues = cIniValues();
        plat::SetRunOptions(plat::Options{});
    }

    test::TempDir dir_;
    test::LogAndWindow env_;
    cFontDef saved_[kSysFontCount];
};

TEST_F(FontServices, FontsAndStripsFromTheFixedTableAndReleasedAtShutdown)
{
    ASSERT_TRUE(DDInit(0, hWndMain, 640, 480, 32, 0, 1, 1, 60, 0, SysBitmapSDs, BitmapFileTable, kSysPictureCount, 0));
    cShellServices& s = ShellServices();
    ASSERT_TRUE(s.CreateFonts()) << env_.Log();
    // Cache kind 2 took the DirectDraw setting; the others kept theirs.
    const int32_t caches[] = {1, 1, 0};
    for (int32_t i = 0; i < kSysFontCount; ++i) {
        EXPECT_STREQ(FontDefTable[i].szFace, FontName(60)) << i;
        EXPECT_EQ(FontDefTable[i].nCache, caches[i]) << i;
        EXPECT_EQ(Fonts[i].nPitch, FontDefTable[i].nPitch) << i;
        EXPECT_EQ(Fonts[i].lpWindowSD, &SysBitmapSDs[45]) << i;
        EXPECT_EQ(Fonts[i].lpBitmapFontSD, &SysBitmapSDs[50]) << i;
    }
    EXPECT_EQ(FontList.size(), 3u);
    // The common text font takes the project's two text switches.
    EXPECT_EQ(Fonts[1].bBitmapLetters, 1);
    EXPECT_EQ(Fonts[1].bCenterGlyph, 1);
    EXPECT_EQ(Fonts[0].bCenterGlyph, 0);

    ASSERT_TRUE(s.CreateDigitSurfaces());
    for (int32_t i = 0; i < kSysFontCount; ++i) {
        EXPECT_NE(FontSDs[i].lpDDS, nullptr) << i;
        EXPECT_EQ(FontSDs[i].nWidth, 10 * FontDefTable[i].nPitch) << i;
        EXPECT_EQ(FontSDs[i].nHeight, FontDefTable[i].nLineHeight) << i;
    }

    s.ReleaseFonts();
    s.ReleaseDigitSurfaces();
    EXPECT_TRUE(FontList.empty());
    for (const DDSURFACEDATA& sd : FontSDs) EXPECT_EQ(sd.lpDDS, nullptr);
    DDRelease();
    EXPECT_EQ(env_.Closes(), 0);
}

TEST_F(FontServices, WithoutTheDrawingLibraryOnlyTheTableIsFilled)
{
    IniValues.Direct3D = 1;
    IniValues.D3D_FontCache = 0;
    cShellServices& s = ShellServices();
    EXPECT_TRUE(s.CreateFonts());
    EXPECT_TRUE(s.CreateDigitSurfaces());
    EXPECT_TRUE(FontList.empty());
    EXPECT_EQ(FontDefTable[0].nCache, 0);
    EXPECT_EQ(FontSDs[0].lpDDS, nullptr);
}

}  // namespace
