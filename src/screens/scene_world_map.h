// The world map of story mode: the cursor walks the map's cells, a node's
// chosen entry makes it a stage, a road or a wall; a stage shows its title,
// best score and rankings, is started from its menu (or at once where the
// entry asks for no confirmation), and cancel opens the map menu.
#pragma once
#include <cstdint>

#include "screens/cursor.h"
#include "screens/scene.h"

class cWorldNode;
class cWorldStageEntry;

class cSceneWorldMap : public cScene {
public:
    cSceneWorldMap();
    void Enter() override;
    void FadeIn() override;
    void Leave() override;

    int32_t StateMap();
    int32_t StateStage();

    // The node's first entry that applies to the progress, or null.
    static const cWorldStageEntry* PickStageEntry(const cWorldNode* node);
    // 1 when the entry's cleared flag is set; 0 for null.
    static int32_t IsCleared(const cWorldStageEntry* entry);
    // 1 when the entry waits for confirm (its confirmation flag, or cleared); 0 for null.
    static int32_t NoAutoStart(const cWorldStageEntry* entry);

    // The pre-drawn map (picture 67) for the current camera.
    void BuildMapSurface();
    // The map, the cursor, the lives and (bInfo) the stage information.
    void DrawFrame(bool bInfo);

    int32_t m_nCamX = 0;
    int32_t m_nCamY = 0;
    const cWorldNode* m_pNode = nullptr;
    const cWorldStageEntry* m_pEntry = nullptr;
    cCursor m_curBefore;
    // The cell whose stage information is shown; none at first.
    cCursor m_curShown{-1, -1, 0, 0};
    int32_t m_nBestScore = 0;
    int32_t m_nDir = 0;  // facing: 0 down, 1 up, 2 left, 3 right
    int32_t m_bLoadFailed = 0;
    // The node whose menu opened by itself and was declined with the walker
    // sent back onto it: it waits for confirm until the walker has left it.
    cCursor m_curDeclined{-1, -1, 0, 0};
    // The stage whose file failed to load on this visit of the map.
    const cWorldStageEntry* m_pLoadFailed = nullptr;

private:
    // A stage that waits for confirm: NoAutoStart, or its file failed to load,
    // so that walking on it never opens the box again by itself.
    bool WaitsForConfirm(const cWorldStageEntry* entry) const;
    void StepCursor(int32_t dir);
    void LookAtCursor();
    // Camera from the cursor; the map is built again when that moved it.
    void FollowCursor();
    void RefreshStageInfo();
    void StartStage();
    void DrawPanel();
    bool PanelShown() const;
    void RankingKeys(int32_t pressed);
    // The extra buttons held last frame: they act once per press.
    int32_t m_nExtraHeld = 0;
};

// The lives box at the top right: its left edge and width for these lives.
struct cLivesBox {
    int32_t x;
    int32_t w;
};
cLivesBox LivesBox(int32_t lives);

// The camera of the last built map surface (-1, -1 before the first build).
void WorldMapCamera(int32_t& x, int32_t& y);
// Back to the process start: no map built yet, the walker's first frame next.
void ResetWorldMapShared();

// Registers the world map's maker with the scene manager.
void RegisterWorldMapScreen();
