// The runtime's fixed pictures and fonts, as plain rows: the file of every
// fixed surface with its load settings, which surfaces share another's
// picture, and the three game fonts. The drawing library's own tables are
// built from these rows; the demo generator draws the files they name.
#pragma once
#include <cstdint>

inline constexpr int32_t kSysPictureCount = 71;
inline constexpr int32_t kSysFontCount = 3;

struct cSysPictureRow {
    const char* szFile;  // "E": no file, an empty surface of nWidth x nHeight
    int32_t bTransmit;
    int32_t nDDMemType;
    int32_t nD3DMemType;
    int32_t bShared;
    int32_t bPalMap;
    int32_t bOptional;
    int32_t nMirrorW;
    int32_t nMirrorH;
    int32_t nWidth;
    int32_t nHeight;
};

// kSysPictureCount rows; entry i is fixed surface i.
const cSysPictureRow* SysPictureRows();

// The entry whose picture a shared entry uses under Direct3D; -1 for an entry
// that loads its own. Every shared entry names an unshared one.
int32_t SharedSurfaceSource(int32_t entry);

struct cSysFontRow {
    const char* szFace;  // Shift-JIS; start-up puts the project's choice in its place
    int32_t nWidth;
    int32_t nHeight;
    int32_t nPitch;
    int32_t nLineHeight;
    int32_t nColor;          // palette number
    int32_t nWindowPicture;  // fixed picture
    int32_t nFrame;
    int32_t nFrameColor;     // palette number
    int32_t nBitmapFontPicture;
    int32_t nCacheKind;      // 2: the System.ini font-cache setting
};

// kSysFontCount rows; font 1 is the common text font.
const cSysFontRow* SysFontRows();

// Palette numbers the fonts draw with.
inline constexpr int32_t kFrameColorIndex = 240;
inline constexpr int32_t kTextColorIndex = 241;
