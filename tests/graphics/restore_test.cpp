// Device loss and restore through the display-loss aid: what each back end
// releases, what comes back from files, what is marked for its owner to
// draw again, and the glyphs of a font cache.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx_fixture.h"
#include "platform/text.h"
#include "text_fixture.h"

using namespace gfxtest;

namespace {

std::vector<uint32_t> Texels(DDSURFACEDATA* sd)
{
    cPixelBuffer* px = DDSurfacePixels(sd);
    return px ? std::vector<uint32_t>(px->vPixels) : std::vector<uint32_t>{};
}

TEST(Restore, Direct3DReleasesFirstAndRecreatesOnceTheDeviceMayBeReset)
{
    for (Mode mode : {Mode::kD3D32, Mode::kD3D16}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok()) << r.Log();
        // A system-memory texture with pixels of its own.
        DDSURFACEDATA sys;
        ASSERT_TRUE(DDCreateSurface(&sys, 16, 16, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        DDFillSurface(&sys, kOrange);
        DDFillSurface(r.Pic(kPicTarget), kRed);
        const auto chara = Texels(r.Pic(kPicChara)), mirror = Texels(r.Pic(kPicMirror)), sysPixels = Texels(&sys);
        ASSERT_NE(chara, mirror);

        DDLoseDisplay(1);
        EXPECT_NE(Texels(r.Pic(kPicChara)), chara);  // poisoned
        EXPECT_EQ(Texels(&sys), sysPixels);
        EXPECT_EQ(DDPresent(0, 0, nullptr), 0);

        // Not resettable yet: what lives in video memory is released, and draws
        // to or from a released surface do nothing.
        EXPECT_EQ(DDRestoreSurface(), 0);
        for (DDSURFACEDATA* sd : TextureList) {
            if (sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM) { EXPECT_NE(sd->lpDT->lpSurface, nullptr); }
            else EXPECT_EQ(sd->lpDT->lpSurface, nullptr) << sd->szFileName;
        }
        EXPECT_EQ(DDSurfacePixels(&BackBuffer), nullptr);
        DDBlt(&BackBuffer, 0, 0, 32, 32, r.Pic(kPicChara), 0, 0, 1);
        DDFillRect(r.Pic(kPicTarget), 0, 0, 8, 8, kBlue);
        DDBlt(&sys, 0, 0, 16, 16, r.Pic(kPicChara), 0, 0, 0);
        EXPECT_EQ(Texels(&sys), sysPixels);

        // The next request finds the released objects gone and completes.
        EXPECT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(lpDevice->nResets, 1u);
        EXPECT_EQ(Texels(r.Pic(kPicChara)), chara);
        EXPECT_EQ(Texels(r.Pic(kPicMirror)), mirror);
        EXPECT_EQ(Texels(&sys), sysPixels);
        for (DDSURFACEDATA* sd : TextureList) {
            const bool empty = std::strcmp(sd->szFileName, "E") == 0 || !sd->szFileName[0];
            EXPECT_EQ(sd->bLost, empty ? 1 : 0) << sd->szName << " " << sd->szFileName;
            EXPECT_NE(sd->lpDT->lpSurface, nullptr);
        }
        EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
        DDBlt(&BackBuffer, 0, 0, 32, 32, r.Pic(kPicChara), 0, 0, 1);
        DDReleaseSurface(&sys);
    }
}

TEST(Restore, Direct3DRequestOnAWorkingDeviceKeepsEverything)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    const auto chara = Texels(r.Pic(kPicChara));
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(Texels(r.Pic(kPicChara)), chara);
    EXPECT_EQ(r.Pic(kPicTarget)->bLost, 0);
    EXPECT_EQ(lpDevice->nResets, 0u);
}

TEST(Restore, DirectDrawReloadsVideoMemoryFilesAndMarksTheRest)
{
    for (Mode mode : {Mode::kDD8, Mode::kDD32, Mode::kDD16}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok()) << r.Log();
        // The background as a system-memory surface with a mark of its own:
        // never lost, never reloaded.
        DDSURFACEDATA* back = r.Pic(kPicBack);
        back->nDDMemType = 1;
        back->lpDDS->bSystemMemory = 1;
        DDFillRect(back, 0, 0, 4, 4, kRed);
        const auto chara = Texels(r.Pic(kPicChara)), backPixels = Texels(back);
        DDFillSurface(&BackBuffer, kWhite);
        const std::vector<uint32_t> shown = r.Frame();

        EXPECT_FALSE(DDPrimaryLost());
        EXPECT_TRUE(DDRestore());
        DDLoseDisplay(0);
        EXPECT_TRUE(DDPrimaryLost());
        EXPECT_NE(Texels(r.Pic(kPicChara)), chara);
        // The flip of a lost primary counts the frame and shows nothing new.
        const uint64_t frames = plat::DisplayFrameCount();
        DDFillSurface(&BackBuffer, kBlack);
        EXPECT_EQ(r.Frame(), shown);
        EXPECT_EQ(plat::DisplayFrameCount(), frames + 1);

        EXPECT_TRUE(DDRestore());
        EXPECT_FALSE(DDPrimaryLost());
        EXPECT_FALSE(BackBuffer.lpDDS->IsLost());
        EXPECT_EQ(Texels(r.Pic(kPicChara)), chara);
        EXPECT_EQ(r.Pic(kPicChara)->bLost, 0);
        EXPECT_EQ(Texels(back), backPixels);
        EXPECT_EQ(back->bLost, 0);
        EXPECT_EQ(r.Pic(kPicTarget)->bLost, 1);
        EXPECT_FALSE(r.Pic(kPicTarget)->lpDDS->IsLost());
        DDFillSurface(&BackBuffer, kBlack);
        EXPECT_NE(r.Frame(), shown);
    }
}

TEST(Restore, GlyphsAddedDuringPlayComeBackInTheirCells)
{
    for (Mode mode : {Mode::kD3D32, Mode::kD3D16, Mode::kDD32, Mode::kDD16}) {
        texttest::TextScene s(mode, 640, 480, {texttest::FontDef(16, 16, 16, 1)});
        ASSERT_TRUE(s.Ok()) << s.Log();
        Font& f = s.Fonts(0);
        f.DrawText(&BackBuffer, 0, 0, SJ("漢"), 0);
        cGlyphCache& full = *f.m_lpFastFont_FullAdd;
        const cGlyphCache::cGlyph* kan = full.Find(SJ("漢"));
        ASSERT_TRUE(kan);
        const auto cell = texttest::Pixels(&full.m_SD, kan->nX, kan->nY, 16, 16);
        const auto half = Texels(&f.m_lpFastFont_Half->m_SD);
        DDLoseDisplay(0);
        if (lpDTCon) { EXPECT_EQ(DDRestoreSurface(), 1); }
        else EXPECT_TRUE(DDRestore());
        EXPECT_EQ(texttest::Pixels(&full.m_SD, kan->nX, kan->nY, 16, 16), cell) << ModeName(mode);
        EXPECT_EQ(Texels(&f.m_lpFastFont_Half->m_SD), half) << ModeName(mode);
        EXPECT_EQ(full.m_SD.bLost, 0);
    }
}

}  // namespace
