// The map menu, opened by cancel on the world map: saving into a story slot,
// auto-save on or off, back to the map, back to the title.
#pragma once
#include <cstdint>

#include "screens/scene.h"

class cSceneMapMenu : public cScene {
public:
    cSceneMapMenu();
    void Enter() override;
    void FadeIn() override;
    void Leave() override;

    int32_t StateMenu();
    int32_t StateSave();
    int32_t StateAutoSave();
    int32_t StateBackToMap();
    int32_t StateToTitle();

    // The menu box, its labels and the map score line on a cleared back buffer.
    void DrawMenu();

    static constexpr int32_t kMaxRows = 4;
    int32_t m_nRows = 0;
    int32_t m_nRowKind[kMaxRows] = {};
    int32_t m_nSlotTop = 0;
    int32_t m_nSlotRows = 0;
};

// Registers the map menu's maker with the scene manager.
void RegisterMapMenuScreen();
