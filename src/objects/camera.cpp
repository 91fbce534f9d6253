/*
 * Looks up the game scene afresh on each call and hands out its own scroll axes, uncopied, or one
 * shared default axis when there is no scene, so callers need no null test.
 */
#include "objects/camera.h"

#include "play/scene_game.h"

namespace {

const cScrollAxis& NoAxis()
{
    static const cScrollAxis axis;
    return axis;
}

}  // namespace

const cScrollAxis& CameraX()
{
    const cSceneGame* scene = GameScene();
    return scene ? scene->m_scrollX : NoAxis();
}

const cScrollAxis& CameraY()
{
    const cSceneGame* scene = GameScene();
    return scene ? scene->m_scrollY : NoAxis();
}

cCameraAxes CameraAxes()
{
    const cSceneGame* scene = GameScene();
    if (!scene) return {&NoAxis(), &NoAxis()};
    return {&scene->m_scrollX, &scene->m_scrollY};
}
