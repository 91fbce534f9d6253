/*
 * Collects solid rectangles and textured quads while a batch is open and draws them when it
 * closes, switching the render target once per run of neighbouring records that share a surface
 * and state. FillBatch and SpriteBatch hold everything between the calls, so there is one batch of
 * each kind, and beginning again drops what was recorded. Without a Direct3D context the begin
 * calls leave the open flags at 0. Records keep surface pointers, not pixels, so a source is read
 * as it stands when the batch closes.
 */
#include "graphics/dd_batch.h"

#include <algorithm>
#include <vector>

#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"

namespace {

struct cFillBatch {
    int32_t bOpen = 0;
    std::vector<dd::cFillRecord> vRecords;
    int32_t nLastRuns = 0;
} FillBatch;

struct cRegistration {
    DDSURFACEDATA* lpSrc;
    uint32_t nBase;
};

struct cSpriteBatch {
    int32_t bOpen = 0;
    int32_t bSort = 0;
    std::vector<dd::cDrawRecord> vRecords;
    uint32_t nSequence = 0;
    std::vector<cRegistration> vRegistered;
    int32_t nLastRuns = 0;
} SpriteBatch;

}  // namespace

namespace dd {

bool FillBatchOpen() { return FillBatch.bOpen != 0; }

void FillBatchRecord(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    FillBatch.vRecords.push_back(cFillRecord{sd, x, y, w, h, colour});
}

bool SpriteBatchOpen() { return SpriteBatch.bOpen != 0; }

void SpriteBatchRecord(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, int32_t flags)
{
    uint32_t base = 0;
    for (const cRegistration& r : SpriteBatch.vRegistered)
        if (r.lpSrc == src) base = r.nBase;
    // The diffuse colour and the two operations are copied now because the quad is drawn later,
    // when the caller may already have reset them. The sequence number keeps draws with the same
    // base in call order.
    SpriteBatch.vRecords.push_back(cDrawRecord{base + SpriteBatch.nSequence++, dst, src, x, y, w, h, sx, sy, sw, sh, flags,
                                               lpDTCon->dwDiffuse, lpDTCon->nColorOp, lpDTCon->nAlphaOp, 0});
}

int32_t LastFillRuns() { return FillBatch.nLastRuns; }
int32_t LastSpriteRuns() { return SpriteBatch.nLastRuns; }

}  // namespace dd

void DDBeginFillBatch()
{
    if (!lpDTCon) return;
    FillBatch.bOpen = 1;
    FillBatch.vRecords.clear();
}

void DDEndFillBatch()
{
    auto& recs = FillBatch.vRecords;
    FillBatch.nLastRuns = 0;
    // Only neighbours are joined, so fills to surfaces A, A, B, A make three runs and the order of
    // the fills is kept. A run whose surface cannot be drawn to is skipped but still counted.
    for (size_t i = 0; i < recs.size();) {
        size_t end = i + 1;
        while (end < recs.size() && recs[end].lpSD == recs[i].lpSD) ++end;
        ++FillBatch.nLastRuns;
        DDSURFACEDATA* sd = recs[i].lpSD;
        if (sd && sd->lpDT && sd->lpDT->lpSurface && DDBeginScene() && DDSetRenderTarget(0, sd)) {
            for (size_t k = i; k < end; ++k)
                dd::RasterFill(*sd->lpDT->lpSurface, recs[k].x, recs[k].y, recs[k].w, recs[k].h, recs[k].dwColor);
            DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
        }
        i = end;
    }
    FillBatch.bOpen = 0;
    recs.clear();
}

// Sources must be registered after this call, since it clears the registrations along with the
// records.
void DDBeginBatch(int32_t bSort)
{
    if (!lpDTCon) return;
    SpriteBatch.bOpen = 1;
    SpriteBatch.bSort = bSort;
    SpriteBatch.vRecords.clear();
    SpriteBatch.vRegistered.clear();
    SpriteBatch.nSequence = 0;
}

void DDBatchRegister(DDSURFACEDATA* src)
{
    // Registration moves draws only through the sort key, so an unsorted batch ignores it. A
    // source registered twice keeps its first place.
    if (!SpriteBatch.bOpen || !SpriteBatch.bSort || !src) return;
    for (const cRegistration& r : SpriteBatch.vRegistered)
        if (r.lpSrc == src) return;
    // The first source gets base 100000, the second 200000, while the draws of other sources keep
    // base 0 and so come first. The groups stay apart as long as the batch holds no more than
    // 100000 records.
    SpriteBatch.vRegistered.push_back(
        cRegistration{src, 100000u * static_cast<uint32_t>(SpriteBatch.vRegistered.size() + 1)});
}

void DDEndBatch()
{
    auto& recs = SpriteBatch.vRecords;
    SpriteBatch.nLastRuns = 0;
    if (!recs.empty()) {
        // With B registered, draws of A, B, A have the keys 0, 100001 and 2. They sort to A, A, B,
        // which can be drawn in two runs instead of three.
        if (SpriteBatch.bSort)
            std::stable_sort(recs.begin(), recs.end(),
                             [](const dd::cDrawRecord& a, const dd::cDrawRecord& b) { return a.nKey < b.nKey; });
        // The drawing loop takes surfaces, flags and operations from the first record of a run, so
        // a field it reads that way must be compared here.
        auto same = [](const dd::cDrawRecord& a, const dd::cDrawRecord& b) {
            return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.flags == b.flags && a.dwDiffuse == b.dwDiffuse &&
                   a.nColorOp == b.nColorOp && a.nAlphaOp == b.nAlphaOp && a.nLast == b.nLast;
        };
        for (size_t i = 0; i < recs.size();) {
            size_t end = i + 1;
            while (end < recs.size() && same(recs[end], recs[i])) ++end;
            ++SpriteBatch.nLastRuns;
            const dd::cDrawRecord& first = recs[i];
            DDSURFACEDATA* dst = first.lpDst;
            DDSURFACEDATA* src = first.lpSrc;
            // A surface released while the batch was open drops its run.
            bool alive = dst && src && dst->lpDT && src->lpDT && dst->lpDT->lpSurface && src->lpDT->lpSurface;
            if (alive && DDBeginScene() && DDSetRenderTarget(0, dst)) {
                cPixelBuffer& target = *dst->lpDT->lpSurface;
                // The clear under quads that replace every pixel they cover is left out.
                if (first.flags == 0 && src->lpDT->bTransmit &&
                    !dd::QuadReplacesCovered(target, *src->lpDT->lpSurface, first.dwDiffuse, first.nColorOp,
                                             first.nAlphaOp)) {
                    DWORD c = dd::ClearValue(target, dst == &BackBuffer ? lpDTCon->dwBackTransparent : lpDTCon->dwTransparent);
                    // The whole run is cleared before its first quad, so where two quads overlap,
                    // the clear of the later one cannot wipe the earlier one.
                    for (size_t k = i; k < end; ++k) dd::RasterClear(target, recs[k].x, recs[k].y, recs[k].w, recs[k].h, c);
                }
                for (size_t k = i; k < end; ++k) {
                    const dd::cDrawRecord& r = recs[k];
                    dd::RasterQuad(target, r.x, r.y, r.w, r.h, *src->lpDT->lpSurface, r.sx, r.sy, r.sw, r.sh, r.dwDiffuse,
                                   first.nColorOp, first.nAlphaOp);
                }
                DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
            }
            i = end;
        }
    }
    recs.clear();
    SpriteBatch.vRegistered.clear();
    SpriteBatch.nSequence = 0;
    SpriteBatch.bOpen = 0;
}
