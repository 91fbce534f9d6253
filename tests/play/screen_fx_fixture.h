// A game scene over the demo's pictures in one personality, with a test
// picture that every frame starts from, for the screen effects and colour.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../objects/scene_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "project/database.h"
#include "project/effect_param_defs.h"

namespace screenfx {

using gfxtest::Mode;

constexpr DWORD kGround = 20;  // the test picture's fill
constexpr DWORD kMark = 40;    // a block that shows where the picture went
constexpr DWORD kUncovered = 16;

inline cScrEffectRec Rec(int32_t kind, std::array<int32_t, 5> p)
{
    cScrEffectRec r;
    r.SetDefault();
    r.m_nKind = kind;
    for (int i = 0; i < 5; ++i) r.m_nParam[i] = p[i];
    return r;
}

inline std::array<int32_t, 5> Defaults(int32_t kind)
{
    std::array<int32_t, 5> p{};
    for (int32_t n = 1; n <= 5; ++n) p[static_cast<size_t>(n - 1)] = ScrEffectParamDefault(kind, n);
    return p;
}

class ScreenEffectBase : public demotest::MakeDemoTest {
protected:
    void Start(Mode mode)
    {
        m_gfx = std::make_unique<demotest::DemoGraphics>(mode);
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        int32_t work[] = {67, 68, 69, 70};
        ASSERT_TRUE(DDLoadPictures(SysBitmapSDs, work, 4));
        ASSERT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt00.dat"));
        SelectChipSheets();
        m_scene = std::make_unique<objtest::cTestScene>();
    }
    void TearDown() override
    {
        Heroes.clear();
        Database.m_vecScrEffect.clear();
        Database.m_vecScrEffectWork.clear();
        ScrEffectRt0.clear();
        ScrEffectRt1.clear();
        m_scene.reset();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    cSceneGame& Scene() { return m_scene->m_scene; }
    // Record 1 is rec; the effect is started forward once.
    void Run(const cScrEffectRec& rec, int32_t mode = 0, int32_t repeat = 0)
    {
        Database.m_vecScrEffect = {Rec(0, {}), rec};
        Database.MakeEffectWorkCopies();
        BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
        Scene().m_scrEffect.Start(1, mode, repeat);
    }
    void PlaceHero(int32_t x, int32_t y)
    {
        cPlayer& hero = Heroes.emplace_back();
        hero.m_rcScreen = {x, y, x + 31, y + 31};
        hero.m_nSprW = hero.m_nSprH = 32;
    }
    // The picture every frame starts from: the ground with the mark at the
    // top-left corner and in the middle.
    static void DrawPicture()
    {
        DDFillRect(&BackBuffer, 0, 0, 640, 480, kGround);
        DDFillRect(&BackBuffer, 0, 0, 8, 8, kMark);
        DDFillRect(&BackBuffer, 316, 236, 8, 8, kMark);
    }
    // One drawn frame as the stage draws it: the virtual back buffer on while
    // an effect runs, the picture, the effect, the colour; the frame shown.
    std::vector<uint32_t> Frame(int32_t frozen, void (*draw)() = &DrawPicture)
    {
        if (static_cast<int16_t>(Scene().m_scrEffect.m_nEffect) != 0) DDSetVirBackBuffer(1);
        draw();
        Scene().DrawScreenEffect(frozen);
        Scene().DrawScreenColor(frozen);
        m_frame = m_gfx->Frame();
        return m_frame;
    }
    uint32_t At(int32_t x, int32_t y) const { return m_frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; }
    static uint32_t Rgb(DWORD pal)
    {
        const PALETTEENTRY& e = PaletteFile[pal];
        return uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
    }
    bool Running() const { return static_cast<int16_t>(m_scene->m_scene.m_scrEffect.m_nEffect) != 0; }
    bool VirOn() const { return lpDTCon && lpDTCon->bVirBackBuffer; }

    std::unique_ptr<demotest::DemoGraphics> m_gfx;
    std::unique_ptr<objtest::cTestScene> m_scene;
    std::vector<uint32_t> m_frame;
};

}  // namespace screenfx
