// One picture of the stage: backgrounds, blocks, the object layers, the sight
// mask, pictures, effects, message texts, the status bar and the time. Drawing
// also moves the game on: death displays, effects, texts and pictures end
// here, and play frames set block latches.
#include <array>
#include <iterator>
#include <list>
#include <vector>

#include "base/random.h"
#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "play/scene_game.h"
#include "project/systext.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kPicShotLeft = 63;
constexpr int32_t kPicShotRight = 64;
constexpr int32_t kPicMarkStretch = 43;
constexpr int32_t kStageLayers = 8;
constexpr int32_t kBlockRows = 16;
constexpr int32_t kBlockCols = 21;
constexpr int32_t kHintFreeStage = 27;
constexpr int32_t kHintEditor = 26;
constexpr int32_t kHintY = 456;

// A block's chip from the block sheet, then its mark.
void DrawBlockChip(DDSURFACEDATA* surface, const cBlock& block, int x, int y)
{
    cSpriteInfo chip;
    chip.SelectChip(kChipTypePlain, kChipBlock, block.m_nChip, 0, nullptr, 0);
    if (chip.pSrc) DDBlt(surface, x, y, 32, 32, chip.pSrc, chip.nSrcX, chip.nSrcY, 1);
    if (block.m_nMarkShow != 1) return;
    const cSheetPos mark = SheetCellPos(block.m_nMark);
    DDBlt(surface, x, y, 32, 32, &SysBitmapSDs[kPicMarkStretch], mark.x, mark.y, 1);
}

// A frozen frame draws from the thread's generator (random block conditions)
// but must leave it as it was: frozen frames are not recorded, and their number
// differs between a run and its replay.
class cRandGuard {
public:
    explicit cRandGuard(bool active) : m_bActive(active), m_nState(RandState()) {}
    ~cRandGuard()
    {
        if (m_bActive) SRand(m_nState);
    }
    cRandGuard(const cRandGuard&) = delete;
    cRandGuard& operator=(const cRandGuard&) = delete;

private:
    bool m_bActive;
    uint32_t m_nState;
};

using CharaIter = decltype(CharaList.begin());
using ShotList = decltype(cSceneGame::m_lstShot);

// The objects each layer draws, in list order, gathered in one walk of each
// list. Drawing an object changes nothing these tests read in another (a
// finished death display removes only its own character), so testing them
// once before the layers is the same as testing them in each layer's walk.
struct cObjectLayers {
    std::array<std::vector<cItem*>, kStageLayers> aItems;
    std::array<std::vector<CharaIter>, kStageLayers> aCharas;
    std::array<std::vector<cShot*>, kStageLayers> aShots;
    bool bInUse = false;

    void Clear()
    {
        for (auto& v : aItems) v.clear();
        for (auto& v : aCharas) v.clear();
        for (auto& v : aShots) v.clear();
    }

    // With one layer every object is drawn in it, whatever its own layer.
    void Gather(int32_t layers, ShotList& shots)
    {
        Clear();
        const auto slot = [layers](int32_t own) { return layers == 1 ? 0 : own >= 0 && own < layers ? own : -1; };
        for (cItem& item : ItemList) {
            if (!item.m_bOnScreen || item.m_bCarried) continue;
            if (const int32_t l = slot(item.m_Def.m_nLayer); l >= 0) aItems[static_cast<size_t>(l)].push_back(&item);
        }
        // Only characters that have appeared; a dying one is drawn until its
        // display ends, so that it is removed.
        for (auto it = CharaList.begin(); it != CharaList.end(); ++it) {
            if (!it->m_bActive && !it->m_bDying) continue;
            if (const int32_t l = slot(it->m_Def.m_nZ); l >= 0) aCharas[static_cast<size_t>(l)].push_back(it);
        }
        for (cShot& shot : shots) {
            if (!shot.m_bOnScreen) continue;
            if (const int32_t l = slot(shot.m_nZ); l >= 0) aShots[static_cast<size_t>(l)].push_back(&shot);
        }
    }
};

}  // namespace

void InstallBlockDrawer() { SetBlockDrawer(&DrawBlockChip); }

void cSceneGame::Draw(int32_t inPlay, int32_t frozen, int32_t playFrame, int32_t hint)
{
    const cRandGuard rand(frozen != 0);
    DDSURFACEDATA* dst = &BackBuffer;

    DDSURFACEDATA& left = SysBitmapSDs[kPicShotLeft];
    DDSURFACEDATA& right = SysBitmapSDs[kPicShotRight];
    if (left.bLost || right.bLost) {
        BuildShotSheets();
        left.bLost = right.bLost = 0;
    }
    RedrawLostSightMask();
    if (m_scrEffect.m_nEffect != 0) DDSetVirBackBuffer(1);

    if (m_nRemovalsDue && !m_bHalted) RemoveDueCharas();

    StepBgScroll();
    DrawBgLayers(dst, 0);
    if (!inPlay && m_nState == kGamePause && SysData.m_bPauseHidesStage) {
        DrawBgLayers(dst, 1);
        DrawScreenColor(frozen);
        return;
    }
    DrawPictures(dst, 0, frozen);
    DrawBlockLayer(dst, 0, frozen);

    const int32_t layers = Stage.m_bLayers ? kStageLayers : 1;
    DrawObjectLayers(layers, frozen);

    DrawBlockLayer(dst, 1, frozen);
    DrawBgLayers(dst, 1);
    DrawDistanceCondAreas(dst);
    if (!Heroes.empty()) Heroes.front().DrawSightMask(dst);
    DrawPictures(dst, 1, frozen);

    DDBeginBatch(0);
    for (auto it = m_lstEffect.begin(); it != m_lstEffect.end();) {
        if (it->Draw(dst, frozen)) it = DeleteEffectObj(m_lstEffect, it);
        else ++it;
    }
    DDEndBatch();
    for (auto it = m_lstMsgText.begin(); it != m_lstMsgText.end();) {
        if (it->Step(dst, frozen)) it = m_lstMsgText.erase(it);
        else ++it;
    }

    DrawScreenEffect(frozen);
    DrawStatusBar(dst);
    DrawHud(dst, playFrame);
    if (hint) DrawHint();
    AnimatePalette();
    DrawScreenColor(frozen);
}

void cSceneGame::DrawObjectLayers(int32_t layers, int32_t frozen)
{
    // Drawing nested in drawing (a frame drawn while the hero's death display
    // sets the stage up again) gathers into its own lists.
    thread_local cObjectLayers tlsLayers;
    cObjectLayers nested;
    cObjectLayers& by = tlsLayers.bInUse ? nested : tlsLayers;
    struct cUse {
        cObjectLayers& layers;
        explicit cUse(cObjectLayers& l) : layers(l) { layers.bInUse = true; }
        ~cUse()
        {
            layers.Clear();
            layers.bInUse = false;
        }
    } use(by);

    DDSURFACEDATA* dst = &BackBuffer;
    const bool single = layers == 1;
    by.Gather(layers, m_lstShot);
    for (int32_t layer = 0; layer < layers; ++layer) {
        if (!Heroes.empty()) {
            // A hero outside the layers would never be drawn and its death would
            // never end the run: it goes with the last layer.
            const int32_t z = Heroes.front().m_Def.m_nZ;
            const int32_t heroLayer = z >= 0 && z < layers ? z : layers - 1;
            if (single || heroLayer == layer) {
                // The end of its death display may set the stage up again, so
                // what is left to draw comes from the lists as they are now.
                const bool dying = Heroes.front().m_bDying == 1;
                DrawHeroLayer(frozen);
                if (dying) by.Gather(layers, m_lstShot);
            }
        }

        DDBeginBatch(1);
        DDBatchRegister(&SysBitmapSDs[kPicMarkStretch]);
        for (cItem* item : by.aItems[layer]) {
            item->UpdateScreenRect();
            item->Draw(dst, frozen);
        }
        DDEndBatch();

        for (const CharaIter it : by.aCharas[layer]) {
            cChara& c = *it;
            if (!DrawChara(c, frozen)) continue;
            if (!m_bHalted) {
                RemoveChara(it);
            } else {
                if (!c.m_bRemoveDue) ++m_nRemovalsDue;
                c.m_bRemoveDue = 1;
            }
        }

        DDBeginBatch(0);
        // Drawing a shot moves no camera.
        const cCameraAxes cam = CameraAxes();
        for (cShot* shot : by.aShots[layer]) {
            shot->UpdateScreenRectAt(cam);
            shot->Draw(dst, frozen);
        }
        DDEndBatch();
    }
}

void cSceneGame::RemoveDueCharas()
{
    for (auto it = CharaList.begin(); it != CharaList.end() && m_nRemovalsDue > 0;) {
        if (it->m_bRemoveDue) it = RemoveChara(it);
        else ++it;
    }
}

void cSceneGame::DrawBlockLayer(DDSURFACEDATA* dst, int32_t front, int32_t frozen)
{
    const int32_t camX = TruncToInt32(m_scrollX.m_dCamPos);
    const int32_t camY = TruncToInt32(m_scrollY.m_dCamPos);
    const int32_t col0 = camX >> 5, row0 = camY >> 5;
    const int32_t offX = camX & 31, offY = camY & 31;
    DDBeginBatch(1);
    DDBatchRegister(&SysBitmapSDs[kPicMarkStretch]);
    for (int32_t r = 0; r < kBlockRows; ++r)
        for (int32_t c = 0; c < kBlockCols; ++c) {
            cBlockCell* cell = BlockMap.At(col0 + c, row0 + r);
            if (!cell || cell->m_nChip == 0 || cell->m_nLayer != front || cell->m_bInvisible) continue;
            if (!CheckAppearBlock(*cell, frozen)) continue;
            cell->Draw(dst, 32 * c - offX, 32 * r - offY);
        }
    DDEndBatch();
}

void cSceneGame::DrawPictures(DDSURFACEDATA* dst, int32_t front, int32_t frozen)
{
    // The three lists run in step; a picture without a surface still counts its time.
    auto sd = PictureSDs.begin();
    for (auto it = m_lstPicture.begin(); it != m_lstPicture.end();) {
        DDSURFACEDATA* surface = sd != PictureSDs.end() ? &*sd : nullptr;
        const auto nextSd = sd != PictureSDs.end() ? std::next(sd) : sd;
        if (it->m_nLayer != front || !it->Draw(dst, surface, frozen)) {
            ++it;
            sd = nextSd;
            continue;
        }
        if (surface) DDRemoveSurfaceList(PictureSDs, PictureSDInfo, surface);
        it = m_lstPicture.erase(it);
        sd = nextSd;
    }
}

void cSceneGame::DrawHint()
{
    const int32_t text = bFreeStage ? kHintFreeStage : bLaunchedByEditor ? kHintEditor : -1;
    if (text < 0 || !SysData.m_vSysTexts.InRange(text)) return;
    const std::string& s = SysData.m_vSysTexts.At(text);
    Fonts[1].DrawText(&BackBuffer, 320 - CountSysTextChars(s) * 16 / 2, kHintY, s.c_str(), 0);
}
