// The surfaces the effect tests draw on: the screen of a 160 x 120 display
// and three 64 x 48 pictures of random pixels (two keyed), in each
// personality, and the comparison of an effect with its reference.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fx_reference.h"
#include "gfx_fixture.h"

namespace fxtest {

using fxref::cCanvas;
using gfxtest::Mode;
using gfxtest::Renderer;

constexpr int32_t kSrcW = 64, kSrcH = 48;

// Random pixels in the running encoding, about one in five transparent.
inline void Randomise(DDSURFACEDATA* sd, uint32_t seed, bool withTransparent)
{
    std::mt19937 rng(seed);
    cCanvas c = fxref::Capture(sd);
    for (uint32_t& p : c.vPixels) {
        uint32_t v = rng();
        bool hole = withTransparent && v % 5 == 0;
        if (lpDTCon) p = (v >> 8 & 0xFFFFFF) | (hole ? 0 : 0xFF000000u);
        else if (DDInitParams.nBpp == 8) p = hole ? DDInitParams.dwTransmit : v >> 8 & 0xFF;
        else p = hole ? DDInitParams.dwTransmit : v >> 8 & 0xFFFFFF;
    }
    fxref::Restore(sd, c);
}

class FxTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        m_r = std::make_unique<Renderer>(GetParam(), 160, 120);
        ASSERT_TRUE(m_r->Ok());
        ASSERT_TRUE(DDCreateSurface(&m_a, kSrcW, kSrcH, 1, 1, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&m_b, kSrcW, kSrcH, 1, 1, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&m_plain, kSrcW, kSrcH, 0, 1, 0, nullptr, 0));
        Randomise(&m_a, 11, true);
        Randomise(&m_b, 12, true);
        Randomise(&m_plain, 13, true);
        Randomise(&BackBuffer, 14, false);
    }
    void TearDown() override
    {
        DDReleaseSurface(&m_a);
        DDReleaseSurface(&m_b);
        DDReleaseSurface(&m_plain);
        m_r.reset();
    }

    // Runs the effect on the destination and the reference on a copy of it;
    // empty when every pixel agrees. The destination is restored afterwards.
    std::string Differ(DDSURFACEDATA* dst, const std::function<void()>& effect,
                       const std::function<void(cCanvas&)>& reference)
    {
        cCanvas before = fxref::Capture(dst);
        cCanvas want = before;
        reference(want);
        effect();
        cCanvas got = fxref::Capture(dst);
        fxref::Restore(dst, before);
        int64_t bad = 0;
        std::ostringstream first;
        for (int32_t y = 0; y < got.nHeight; ++y)
            for (int32_t x = 0; x < got.nWidth; ++x)
                if (got.At(x, y) != want.At(x, y) && bad++ == 0)
                    first << std::hex << " first at (" << std::dec << x << ", " << y << "): " << std::hex << got.At(x, y)
                          << " instead of " << want.At(x, y);
        if (bad == 0) return "";
        return std::to_string(bad) + " pixels differ;" + first.str();
    }

    std::unique_ptr<Renderer> m_r;
    DDSURFACEDATA m_a, m_b, m_plain;
};

// A destination and source of one effect, and whether the Direct3D quad
// draws (a render-target destination and a source that is not in system
// memory) or the pixel path.
struct cPath {
    const char* szName;
    DDSURFACEDATA* lpDst;
    DDSURFACEDATA* lpSrc;
    bool bQuad;
};

// Adds a keyed system-memory picture like m_a, a system-memory destination
// and a scrambled 8-bit blend table, to reach every path.
class FxPathTest : public FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        ASSERT_TRUE(DDCreateSurface(&m_sys, kSrcW, kSrcH, 1, 1, 1, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&m_work, 70, 50, 1, 1, 1, nullptr, 0));
        Randomise(&m_sys, 15, true);
        Randomise(&m_work, 16, false);
        for (int32_t i = 0; i < kBlendTableSize; ++i) BlendTable[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    }
    void TearDown() override
    {
        DDReleaseSurface(&m_sys);
        DDReleaseSurface(&m_work);
        FxTest::TearDown();
    }
    std::vector<cPath> Paths()
    {
        if (lpDTCon)
            return {{"quad", &BackBuffer, &m_a, true},
                    {"system-memory source", &BackBuffer, &m_sys, false},
                    {"system-memory destination", &m_work, &m_a, false}};
        return {{"screen", &BackBuffer, &m_a, false}, {"system-memory destination", &m_work, &m_a, false}};
    }
    DDSURFACEDATA m_sys, m_work;
};

}  // namespace fxtest
