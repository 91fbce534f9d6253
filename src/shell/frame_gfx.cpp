#include "shell/frame_gfx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_font.h"
#include "graphics/dd_palette.h"
#include "graphics/dd_restore.h"
#include "graphics/dd_scene.h"
#include "base/log.h"
#include "globals.h"

namespace {

// A lost surface of the tables comes back: restored, and a video-memory one
// marked lost for its owner and reloaded from its file. One made empty has no
// file to reload: its owner draws it again. False when a reload fails.
bool RestoreOne(DDSURFACEDATA& sd, bool digitStrip, Font* font)
{
    if (!sd.lpDDS || !sd.lpDDS->IsLost()) return true;
    sd.lpDDS->Restore();
    if (sd.nDDMemType != 0) return true;
    sd.bLost = 1;
    if (digitStrip) {
        if (font) DrawDigitStrip(&sd, *font);
        return true;
    }
    if (sd.szFileName[0] == 0 || std::strcmp(sd.szFileName, "E") == 0) return true;
    return DDReloadSurface(&sd, DDInitParams.nBpp);
}

template <class Container>
bool RestoreAll(Container& sds)
{
    for (DDSURFACEDATA& sd : sds)
        if (!RestoreOne(sd, false, nullptr)) return false;
    return true;
}

}  // namespace

bool RestoreSurfaceTables()
{
    if (!RestoreAll(CharaSDs) || !RestoreAll(EffectSDs) || !RestoreAll(SwordSDs) || !RestoreAll(PictureSDs) ||
        !RestoreAll(ScreenSDs) || !RestoreAll(Off_Msg))
        return false;
    for (int32_t i = 0; i < kSysFontCount; ++i)
        if (!RestoreOne(FontSDs[i], true, &Fonts[i])) return false;
    if (!Off_Msg.empty())
        ErrLogF("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = %d", Off_Msg.begin()->bLost);
    return true;
}

cFrameGfx DefaultFrameGfx()
{
    cFrameGfx g{};
    g.IsDirect3D = [] { return DDIsD3D(); };
    // DDPresent paces to the target rate whether or not vertical sync is asked for.
    g.PresentD3D = [](int32_t fps) { return DDPresent(fps, 0, nullptr); };
    // The software display has no vertical blank to wait for.
    g.WaitVBlank = [] {};
    g.FlipPrimary = [](int32_t bCopy) { DDFlipPrimary(bCopy); };
    g.PrimaryLost = &DDPrimaryLost;
    g.DDRestore = &DDRestore;
    g.RestoreSurfaceTables = &RestoreSurfaceTables;
    g.DrawFpsText = [](int32_t bPlain, const char* text) {
        if (!DDInitParams.bRendererUp) return;
        if (bPlain) Fonts[0].DrawTextF(&BackBuffer, 549, 469, "%s", text);
        else Fonts[1].DrawTextBoxF(&BackBuffer, 495, 463, 0, 0, "%s", text);
    };
    g.LoadBlendTable = [](const char* path) { return DDLoadBlendTable(BlendTable, path); };
    // Until the fixed bitmap table exists: the palette as start-up loaded it
    // from the first fixed bitmap, kept before any colour set changed it.
    g.LoadPaletteFromFile = [](PALETTEENTRY* p) {
        static const std::vector<PALETTEENTRY> loaded(std::begin(PaletteFile), std::end(PaletteFile));
        std::copy(loaded.begin(), loaded.end(), p);
        return true;
    };
    g.PaletteFile = [] { return PaletteFile; };
    g.PaletteCur = [] { return PaletteCur; };
    g.SetDisplayPalette = [](int32_t first, int32_t count, const PALETTEENTRY* entries) {
        DDSetDisplayPalette(first, count, entries);
    };
    return g;
}

cFrameGfx& FrameGfx()
{
    static cFrameGfx g = DefaultFrameGfx();
    return g;
}
