// The frame's lost-surface check under DirectDraw: the library's own tables
// come back through DDRestore, the screens', objects' and messages' surfaces
// through the shell's walk of its tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "globals.h"
#include "graphics/dd.h"
#include "platform/bmp.h"
#include "shell/frame_gfx.h"
#include "shell/scene_manager.h"
#include "../support/test_support.h"

namespace {

std::vector<uint32_t> Texels(DDSURFACEDATA& sd) { return sd.lpDDS->pixels.vPixels; }

class SurfaceRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame's real lost-surface steps, whatever an earlier test put there.
        FrameGfx() = DefaultFrameGfx();
        ASSERT_TRUE(DDInit(0, hWndMain, 64, 48, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0));
        std::filesystem::create_directories("bmp");
        const uint32_t px[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
        ASSERT_TRUE(plat::SaveBmp("bmp/restore.bmp", 2, 2, px, nullptr));
    }
    void TearDown() override
    {
        DDReleaseSurfaceVec(ScreenSDs);
        ScreenSDs.clear();
        DDReleaseSurfaceVec(CharaSDs);
        CharaSDs.clear();
        DDReleaseSurfaceList(PictureSDs);
        PictureSDs.clear();
        DDRelease();
    }
    test::TempDir m_dir;
    test::LogAndWindow m_env;
};

TEST_F(SurfaceRestoreTest, LostSurfacesReloadTheirFilesAndEmptyOnesAreMarked)
{
    cVecChk<cPictureDef> defs;
    ASSERT_TRUE(DDAddSurface(ScreenSDs, defs, 8, 8, 0, 0, 0, nullptr));
    CharaSDs.emplace_back();
    ASSERT_EQ(DDCreateSurfaceFromFile(&CharaSDs[0], "bmp\\restore.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    PictureSDs.emplace_back();
    DDSURFACEDATA& sys = PictureSDs.back();
    ASSERT_EQ(DDCreateSurfaceFromFile(&sys, "bmp\\restore.bmp", 0, 32, 1, 0, nullptr, 0, 0, 0, 0), 0);
    DDFillRect(&sys, 0, 0, 1, 1, 0);
    const auto chara = Texels(CharaSDs[0]), picture = Texels(sys);

    EXPECT_EQ(SceneManager.RestoreLostSurfaces(), 1);  // nothing lost
    DDLoseDisplay(0);
    EXPECT_TRUE(FrameGfx().PrimaryLost());
    EXPECT_EQ(SceneManager.RestoreLostSurfaces(), 1);
    EXPECT_FALSE(FrameGfx().PrimaryLost());
    EXPECT_EQ(Texels(CharaSDs[0]), chara);
    EXPECT_EQ(CharaSDs[0].bLost, 1);  // reloaded, and marked for its owner as well
    EXPECT_EQ(ScreenSDs[0].bLost, 1);
    EXPECT_FALSE(ScreenSDs[0].lpDDS->IsLost());
    EXPECT_EQ(Texels(sys), picture);
    EXPECT_EQ(sys.bLost, 0);

    // A picture whose file has gone cannot come back: the frame fails.
    std::filesystem::remove("bmp/restore.bmp");
    DDLoseDisplay(0);
    EXPECT_EQ(SceneManager.RestoreLostSurfaces(), 0);
}

}  // namespace
