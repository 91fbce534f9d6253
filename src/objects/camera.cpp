#include "objects/camera.h"

#include "play/scene_game.h"
#include "shell/scene_manager.h"

namespace {

const cScrollAxis& NoAxis()
{
    static const cScrollAxis axis;
    return axis;
}

// GameScene() read in place: every object asks for the camera several times
// a step, and the call through another file costs more than the test.
const cSceneGame* Scene() { return static_cast<const cSceneGame*>(lpSceneGame); }

}  // namespace

const cScrollAxis& CameraX()
{
    const cSceneGame* scene = Scene();
    return scene ? scene->m_scrollX : NoAxis();
}

const cScrollAxis& CameraY()
{
    const cSceneGame* scene = Scene();
    return scene ? scene->m_scrollY : NoAxis();
}

cCameraAxes CameraAxes()
{
    const cSceneGame* scene = Scene();
    if (!scene) return {&NoAxis(), &NoAxis()};
    return {&scene->m_scrollX, &scene->m_scrollY};
}
