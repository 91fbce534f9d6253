// The activation pass at the start of every logic sub-step (and twice in the
// stage set-up): which objects have appeared, are on screen and act.
#include <algorithm>

#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/scene_game.h"

void cSceneGame::ActivateObjects()
{
    // The hero always takes part; it has no acting flag of its own.
    if (!Heroes.empty()) {
        cPlayer& hero = Heroes.front();
        hero.m_bActive = hero.m_bOnScreen = 1;
    }
    // Nothing in this pass moves the camera: it is read once for every
    // object's on-screen test.
    const cCameraAxes cam = CameraAxes();
    const double camX = cam.pX->m_dCamPos;
    const double camY = cam.pY->m_dCamPos;
    std::fill(m_vInArea.begin(), m_vInArea.end(), 0);
    for (cChara& c : CharaList) {
        if (CheckAppearChara(c)) {
            c.m_bActive = 1;
            c.m_bOnScreen = c.InViewAreaAt(0, 0, camX, camY);
            c.UpdateInArea(m_vInArea, cam);
        } else {
            c.m_bActive = c.m_bOnScreen = 0;
        }
    }
    // A link group acts when any of its members is in its area: a second pass.
    for (cChara& c : CharaList) c.m_bActing = c.m_bActive ? c.UpdateActing(m_vInArea, cam) : 0;
    for (cItem& it : ItemList) {
        if (CheckAppearItem(it)) {
            it.m_bActive = 1;
            it.m_bOnScreen = it.InViewAreaAt(0, 0, camX, camY);
        } else {
            it.m_bActive = it.m_bOnScreen = 0;
        }
    }
    for (cShot& s : m_lstShot) {
        s.m_bActive = 1;
        s.m_bOnScreen = s.InViewAreaAt(0, 0, camX, camY);
    }
}
