// Draw batches of the Direct3D personality: the fill batch collects solid
// rectangles, the sprite batch textured quads, and closing a batch draws them
// in runs. The sprite batch may put the draws of registered sources last.
// Under DirectDraw every call returns at once and draws happen immediately.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

void DDBeginFillBatch();
void DDEndFillBatch();
void DDBeginBatch(int32_t bSort);
void DDBatchRegister(DDSURFACEDATA* src);
void DDEndBatch();

namespace dd {

struct cFillRecord {
    DDSURFACEDATA* lpSD;
    int32_t x, y, w, h;
    DWORD dwColor;
};

// A draw of the sprite batch, after clipping and redirection.
struct cDrawRecord {
    uint32_t nKey;
    DDSURFACEDATA* lpDst;
    DDSURFACEDATA* lpSrc;
    int32_t x, y, w, h, sx, sy, sw, sh, flags;
    DWORD dwDiffuse;
    int32_t nColorOp, nAlphaOp;
    uint32_t nLast;
};

bool FillBatchOpen();
void FillBatchRecord(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour);
bool SpriteBatchOpen();
void SpriteBatchRecord(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, int32_t flags);
// Number of runs the last closed batch was drawn in (fill, sprite).
int32_t LastFillRuns();
int32_t LastSpriteRuns();

}  // namespace dd
