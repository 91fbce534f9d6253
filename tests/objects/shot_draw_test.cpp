// What shots and sword swings draw: the demo's shot sheet at size factors 1
// and 3, both facings, animated and frozen, and sword frames from pictures of
// our own, in both personalities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/shot.h"
#include "scene_fixture.h"

namespace {

using gfxtest::Mode;

constexpr int32_t kCropW = 320;
constexpr int32_t kCropH = 240;

// An element that only gives the facing.
cShotElement Toward(int32_t right)
{
    cShotElement el;
    el.m_dVX = right ? 1 : -1;
    return el;
}

class ShotDraw : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        // Sword type 0's four pictures: stripes, each picture its own colour.
        SwordSDs.reserve(4);
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(DDAddSurface(SwordSDs, SwordSDInfo, 64, 64, 1, 0, 0, nullptr));
            DDSURFACEDATA* sd = &SwordSDs[static_cast<size_t>(i)];
            DDFillSurface(sd, 0);
            for (int32_t y = 0; y < 64; y += 8) DDFillRect(sd, 0, y, 64 - y, 6, static_cast<DWORD>(120 + 8 * i + y / 8));
        }
        Database.m_vecSwordType.clear();
        cSwordTypeRec& type = Database.m_vecSwordType.emplace_back();
        for (int32_t f = 0; f < 2; ++f) {
            cSwordTypeSubRec& fr = type.m_vecFrame.emplace_back();
            fr.m_nSrcX = 8 * f, fr.m_nSrcY = 16 * f;
            fr.m_nWidth = 40, fr.m_nHeight = 14;
            fr.m_nTime = 1;
        }
    }
    void TearDown() override
    {
        DDReleaseSurfaceVec(SwordSDs);
        SwordSDs.clear(), SwordSDInfo.clear();
        Database.m_vecSwordType.clear();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    std::vector<uint32_t> Crop() const
    {
        const std::vector<uint32_t> frame = m_gfx->Frame();
        std::vector<uint32_t> out;
        for (int32_t r = 0; r < kCropH; ++r)
            out.insert(out.end(), frame.begin() + r * 640, frame.begin() + r * 640 + kCropW);
        return out;
    }
    std::unique_ptr<demotest::DemoGraphics> m_gfx;
};

TEST_P(ShotDraw, ShotsAndSwordFrames)
{
    objtest::cTestScene scene(1);
    std::vector<uint32_t> runs[2];
    for (std::vector<uint32_t>& run : runs) {
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        cShotList shots;
        // Rows of graphics 3 and 31 (second sheet row) at size 1, then size 3:
        // left, right.
        int32_t y = 8;
        for (const int8_t size : {1, 3}) {
            int32_t x = 8;
            for (const int16_t graphic : {3, 31})
                for (const int32_t right : {0, 1}) {
                    cEdShot def;
                    def.m_nSize = size;
                    def.m_nGraphic = graphic;
                    cShot& s = shots.emplace_back();
                    s.Setup(0, nullptr, 11, def, Toward(right));
                    s.m_rcScreen = {x, y, x + s.m_nSprW - 1, y + s.m_nSprH - 1};
                    // Frozen first (cell 0 stays), then below it animated
                    // into cell 1; the ticks on the way draw outside the crop.
                    s.Draw(&BackBuffer, 1);
                    s.Draw(&BackBuffer, 1);
                    const int32_t top = s.m_rcScreen.top;
                    s.m_rcScreen.top = 400;
                    for (int32_t i = 0; i < 8; ++i) s.Draw(&BackBuffer, 0);
                    s.m_rcScreen.top = top + s.m_nSprH + 2;
                    s.Draw(&BackBuffer, 0);
                    x += s.m_nSprW + 4;
                }
            y += 2 * 16 * size + 8;
        }
        // Sword frames 0 and 1 at sizes 1 and 2, both facings, sized by their
        // steps beside an owner (frame 0 lasts 7 steps).
        cChara& owner = CharaList.emplace_back();
        owner.Setup(77, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
        const int32_t x = 220;
        y = 8;
        for (const int8_t size : {1, 2})
            for (const int32_t right : {0, 1})
                for (const int32_t steps : {1, 8}) {
                    cEdShot def;
                    def.m_nSize = size;
                    cShot& s = shots.emplace_back();
                    owner.m_bRight = right;
                    s.Setup(0, &owner, kCmdKindSword, def, Toward(right));
                    for (int32_t i = 0; i < steps; ++i) ASSERT_EQ(s.StepMove(), 0);
                    s.m_rcScreen = {x, y, x + s.m_nSprW - 1, y + s.m_nSprH - 1};
                    s.Draw(&BackBuffer, 0);
                    y += s.m_nSprH + 2;
                }
        // Hidden shots draw nothing.
        cEdShot hidden;
        hidden.m_bInvisible = 1;
        cShot& h = shots.emplace_back();
        h.Setup(0, nullptr, 11, hidden, cShotElement{});
        h.m_rcScreen = {0, 0, 15, 15};
        h.Draw(&BackBuffer, 0);
        run = Crop();
        shots.clear();
        CharaList.clear();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(test::CheckGolden("objects", std::string("shots_") + gfxtest::ModeName(GetParam()), runs[0], kCropW,
                                kCropH),
              "");
}

INSTANTIATE_TEST_SUITE_P(Personalities, ShotDraw, ::testing::Values(Mode::kD3D32, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& info) { return gfxtest::ModeName(info.param); });

}  // namespace
