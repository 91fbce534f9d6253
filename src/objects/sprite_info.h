// The source picture and cell of a chip: blocks, characters, items, swords
// and animation graphics all draw through one selection.
#pragma once
#include <cstdint>

#include "graphics/dd_blit.h"

class cObj;

// Chip kinds.
enum : int32_t { kChipBlock = 0, kChipChara = 1, kChipItem = 2, kChipSword = 3, kChipAnime = 4 };
// Selection types: an object with a facing, an item with an animation frame.
enum : int32_t { kChipTypePlain = 0, kChipTypeFacing = 1, kChipTypeItemFrame = 2 };

class cSpriteInfo {
public:
    // Fills the pictures and cell for the chip; obj gives the facing of type 1.
    void SelectChip(int32_t type, int32_t kind, int32_t index, int32_t frame, const cObj* obj, int32_t extra);

    DDSURFACEDATA* pOwnStretch = nullptr;
    DDSURFACEDATA* pOwnOther = nullptr;
    DDSURFACEDATA* pOppStretch = nullptr;
    DDSURFACEDATA* pOppOther = nullptr;
    DDSURFACEDATA* pSrc = nullptr;       // own facing, of the path in use
    DDSURFACEDATA* pSrcOther = nullptr;  // opposite facing
    int32_t bBlend = 0;
    DDBLENDSETTINGS blend;
    int32_t bOwnCell = 0;
    int32_t nCellScale = 1;  // cells are nCellScale x 32 dots
    int32_t nSrcX = 0;
    int32_t nSrcY = 0;
};

// The stretch-path copies serve DirectDraw with video stretching on.
bool UseStretchPath();

// The sheets of the mark and the work pictures for the path in use; chosen
// when the game scene is entered.
void SelectChipSheets();
extern DDSURFACEDATA* lpMarkSD;
extern DDSURFACEDATA* lpEffectWorkSD;
extern DDSURFACEDATA* lpEffectWork2SD;

// A 16 x 16 icon of a chip at a screen point, from the other-path copies.
void DrawChip(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t index, int32_t frame);

// The colour cycles of the overlays stand still in 8-bit colour when the
// palette animation cycles those entries instead.
bool OverlayCycleStill();

// The sight mask the stage drawing prepares; null while there is none.
extern DDSURFACEDATA* lpSightMaskSD;
// The sight mask, made now if it was left for its first use; null while there is none.
DDSURFACEDATA* SightMask();

// The overlay of the distance conditions of the characters on screen.
void DrawDistanceCondAreas(DDSURFACEDATA* dst);
