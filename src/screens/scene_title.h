// The title screen: the project's title picture and title menu, from which
// every play mode starts, and the list of story slots to continue from.
#pragma once
#include <cstdint>

#include "screens/scene.h"

class cSceneTitle : public cScene {
public:
    // One row per title item kind at most.
    static constexpr int32_t kMaxRows = 7;

    cSceneTitle();
    void Enter() override;
    void FadeIn() override;
    void Leave() override;

    int32_t StateMenu();
    int32_t StateSlots();

    int32_t m_nRows = 0;
    int32_t m_nRowKind[kMaxRows] = {};
    int32_t m_nSlotTop = 0;
    int32_t m_nSlotRows = 0;
    int32_t m_nMenuX = 0;

private:
    // Starts the item of that kind; false when it stays on the menu.
    bool StartItem(int32_t kind);
    void BuildMenuSurface();
    void DrawMenuSurface();
    void DrawFrame(bool bCursor);
};

// Registers the title screen's maker with the scene manager.
void RegisterTitleScreen();
