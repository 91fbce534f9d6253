// A game scene whose camera looks at the start of a 100 x 15 block stage
// (map dots include the 10-block margin), for the object tests.
#pragma once
#include "play/scene_game.h"
#include "shell/scene_manager.h"
#include "stage/stage_load.h"

namespace objtest {

inline void SetAxis(cScrollAxis& a, int32_t blocks, int32_t view)
{
    const int32_t margin = 10;
    a.m_nCamMargin = margin;
    a.m_nCamView = view;
    a.m_nCamBase = margin * 32;
    a.m_nCamMax = (margin + blocks) * 32;
    a.m_nCamReach = (2 * margin + blocks) * 32;
    a.m_dCamPos = a.m_nCamBase;
    a.m_nCamLower = a.m_nCamBase;
    a.m_nCamUpper = a.m_nCamBase + view;
}

class cTestScene {
public:
    explicit cTestScene(int32_t speedLevel = 2) : m_pSaved(lpSceneGame)
    {
        SetAxis(m_scene.m_scrollX, 100, 640);
        SetAxis(m_scene.m_scrollY, 15, 480);
        m_scene.m_scrollY.m_nCamAxis = 1;
        Stage.SetSpeedLevel(speedLevel);
        lpSceneGame = &m_scene;
    }
    ~cTestScene() { lpSceneGame = m_pSaved; }
    cTestScene(const cTestScene&) = delete;
    cTestScene& operator=(const cTestScene&) = delete;

    cSceneGame m_scene;
    cScrollAxis& X() { return m_scene.m_scrollX; }
    cScrollAxis& Y() { return m_scene.m_scrollY; }

private:
    cScene* m_pSaved;
};

}  // namespace objtest
