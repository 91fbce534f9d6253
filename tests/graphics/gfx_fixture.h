// A drawing library started in one personality over pictures our own code
// writes, and the golden-image check of the frames it presents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dd.h"
#include "gfx_mode.h"
#include "../support/test_support.h"

namespace gfxtest {

// Entries of the fixture palette.
enum : uint8_t { kKey = 0, kBlack = 1, kWhite = 2, kRed = 3, kGreen = 4, kBlue = 5, kYellow = 6, kGrey = 7, kLight = 8,
                 kOrange = 9, kCyan = 10, kPurple = 11, kRamp = 12 };
uint32_t PaletteColour(int32_t index);

// Pictures of the fixture table.
enum : int32_t { kPicPal, kPicChara, kPicMirror, kPicShared, kPicStrip, kPicBack, kPicTarget, kPicDigits, kPicCount };

// Writes bmp\*.bmp into the current folder.
void WritePictures();

class Renderer {
public:
    explicit Renderer(Mode mode, int32_t width = 160, int32_t height = 120, int32_t windowMode = 1);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Ok() const { return m_bOk; }
    DDSURFACEDATA* Pic(int32_t i) { return &m_aSD[i]; }
    // Presents the back buffer and returns the frame as shown (0x00RRGGBB).
    std::vector<uint32_t> Frame();
    std::string Log() { return m_env.Log(); }
    Mode m_mode;
    int32_t m_nWidth, m_nHeight;

private:
    test::LogAndWindow m_env;
    DDSURFACEDATA m_aSD[kPicCount];
    cPictureDef m_aDef[kPicCount];
    bool m_bOk = false;
};

// Compares a frame with tests/graphics/golden/NAME.png; with RT_REGEN_GOLDEN=1
// in the environment writes the golden instead. Returns an empty string on a
// match, else what differs.
std::string CheckGolden(const std::string& name, const std::vector<uint32_t>& rgb, int32_t width, int32_t height);

}  // namespace gfxtest
