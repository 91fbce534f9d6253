// The drawing library started on the demo's fixed pictures in one
// personality, as start-up starts it, with the runtime's fonts on request.
#pragma once
#include <cstring>
#include <vector>

#include "../graphics/gfx_mode.h"
#include "base/box.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "project/paths.h"
#include "sys_pictures.h"

namespace demotest {

inline bool FileWritten(const cSysPictureRow& row)
{
    return std::strcmp(row.szFile, "E") != 0 && plat::IsFile(plat::ResolveProjectPath(row.szFile));
}

// The drawing library started on the fixed picture table as start-up does:
// shared surfaces linked under Direct3D, the palette and the transparent
// colour from picture 0, then the pictures.
class DemoGraphics {
public:
    explicit DemoGraphics(gfxtest::Mode mode) : m_mode(mode)
    {
        const bool d3d = mode == gfxtest::Mode::kD3D32;
        if (!DDInit(d3d, hWndMain, 640, 480, mode == gfxtest::Mode::kDD8 ? 8 : 32, 0, 1, 1, 60, 0, SysBitmapSDs,
                    BitmapFileTable, kSysPictureCount, 0))
            return;
        if (d3d) LinkSharedSurfaces();
        const char* palette = BitmapFileTable[0].szFile;
        if (!DDLoadPaletteFromFile(PaletteFile, palette, 1)) return;
        std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
        if (!DDSetTransmitFromFile(palette)) return;
        m_bOk = true;
    }
    ~DemoGraphics()
    {
        for (Font& font : Fonts) font.Release();
        DDRelease();
        for (int32_t i = 0; i < kSysPictureCount; ++i) BitmapFileTable[i].lpShareSD = SysBitmapSDs[i].lpShareSD = nullptr;
        plat::DisplayResetFrames();
    }
    DemoGraphics(const DemoGraphics&) = delete;
    DemoGraphics& operator=(const DemoGraphics&) = delete;

    // Every fixed picture whose file exists; a missing optional one is left
    // out as the runtime leaves it, a missing required one stays in and fails.
    bool LoadFilePictures()
    {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < kSysPictureCount; ++i) {
            const cSysPictureRow& row = SysPictureRows()[i];
            if (std::strcmp(row.szFile, "E") == 0 || (row.bOptional && !FileWritten(row))) continue;
            list.push_back(i);
        }
        return DDLoadPictures(SysBitmapSDs, list.data(), static_cast<int32_t>(list.size()));
    }

    // The three fonts as start-up makes them for a project with the default
    // switches: the first face, glyph caches on, the common font without
    // bitmap letters. The window and letter pictures must be loaded.
    bool CreateRuntimeFonts()
    {
        ApplyFontChoice(FontDefTable, kSysFontCount, FontName(0), 1);
        if (!CreateFonts(Fonts, FontDefTable, kSysFontCount)) return false;
        Fonts[1].bBitmapLetters = 0;
        return true;
    }

    // Presents the back buffer; the frame as shown.
    std::vector<uint32_t> Frame() { return gfxtest::PresentFrame(); }

    gfxtest::Mode m_mode;
    bool m_bOk = false;
};

}  // namespace demotest
