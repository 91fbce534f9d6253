/*
 * Fills the kSceneWorldMap place with a scene whose single state handler, StateBack, asks to leave
 * for kSceneTitle on its first call.
 */
#include "screens/scene_world_map_stand_in.h"

#include "globals.h"
#include "graphics/dd.h"
#include "screens/scene.h"
#include "shell/scene_manager.h"

namespace {

constexpr DWORD kBlank = 16;

class cSceneWorldMapStandIn : public cScene {
public:
    cSceneWorldMapStandIn() : cScene(kSceneWorldMap)
    {
        SetHandlers({&Call<cSceneWorldMapStandIn, &cSceneWorldMapStandIn::StateBack>});
    }
    void Enter() override { EnterScreen(1); }
    void FadeIn() override
    {
        // Painted before the fade step, so nothing of the previous screen is left in the buffer.
        DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlank);
        FadeInStep();
    }
    void Leave() override
    {
        // FinishLeave waits until FadeOutStep returns true; until then a call only moves the fade
        // on.
        if (FadeOutStep()) FinishLeave();
    }
    int32_t StateBack()
    {
        LeaveTo(kSceneTitle);
        return 0;
    }
};

}  // namespace

void RegisterWorldMapStandIn()
{
    SetSceneMaker(kSceneWorldMap, [] { return static_cast<cScene*>(new cSceneWorldMapStandIn); });
}
