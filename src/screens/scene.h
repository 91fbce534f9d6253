// Base of every screen and of the game-play scene: a table of plain state
// handlers (0 fades in, the last one leaves, the screen's own states between),
// the frame step they all share, and the common shapes of entering, fading in
// and leaving that the screens build their own steps around.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/checked.h"

struct DDSURFACEDATA;

class cScene {
public:
    using Handler = int32_t (*)(cScene* scene);

    // id: the scene id this screen runs under; pictures: the fixed pictures
    // it loads on entering and releases when destroyed.
    explicit cScene(int32_t id = 0, std::initializer_list<int32_t> pictures = {});
    // Releases the screen's pictures, then the shared work surfaces.
    virtual ~cScene();
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;

    // One frame: menu auto-repeat and the confirm/cancel edge filter on
    // player 0's input, Enter on the first frame, then the current handler;
    // returns what the handler returns.
    virtual int32_t Run();
    virtual void Enter() {}
    virtual void FadeIn() {}
    virtual void Leave() {}

    static int32_t CallFadeIn(cScene* scene);
    static int32_t CallLeave(cScene* scene);
    // A handler that forwards to a member function of the screen's class.
    template <class T, int32_t (T::*F)()>
    static int32_t Call(cScene* scene)
    {
        return (static_cast<T*>(scene)->*F)();
    }

    int32_t StateCount() const { return m_vHandlers.Count(); }
    int32_t LastState() const { return m_vHandlers.Count() - 1; }

    int32_t m_nState = -1;  // -1 until entered
    int32_t m_nSubState = 0;
    int32_t m_nSceneId = 0;

protected:
    // The table: CallFadeIn, the screen's own handlers, CallLeave.
    void SetHandlers(std::initializer_list<Handler> own);
    // Switches to another handler of the table, which starts at sub-state 0.
    void GoToState(int32_t state);
    // Asks the scene manager for the screen of that id after fading out.
    void LeaveTo(int32_t nextId);

    // Enter's common steps: the screen music of that slot of System.dat's
    // list (-1: none), the screen's pictures, the menu cursor's reset.
    void EnterScreen(int32_t musicSlot);
    // One fade-in step; the step that completes it moves on to state 1.
    bool FadeInStep();
    // One fade-out step; the step that completes it fills the back buffer
    // with colour 16 and returns true. The screen then does its own leave
    // work and calls FinishLeave.
    bool FadeOutStep();
    // Resets the menu cursor and hands over to the next screen id.
    void FinishLeave();

    // Runs the current state's handler (for a screen with its own frame step).
    int32_t RunState() { return m_vHandlers.At(m_nState)(this); }

    // Releases the screen's pictures and empties the work surfaces (once).
    void ReleaseScreenSurfaces();

    std::vector<int32_t> m_vPictures;
    // The map menu builds no work surface and leaves the shared ones alone.
    bool m_bOwnsScreenSDs = true;

private:
    cVecChk<Handler> m_vHandlers;
};

// The screen music of a slot (0 title, 1 world map and map menu, 2 stage
// select, 3 options): a number of 0, or one that is not the music playing,
// becomes the playing number and is requested from the main window; an
// unchanged non-zero number keeps the music running.
void RequestScreenMusic(int32_t slot);

// Empties the shared work surfaces, before a screen builds them anew.
void ClearScreenSDs();

// The redraw rule of a pre-drawn work surface: true once after it was lost
// (the flag is cleared), when the caller must draw it again before use.
bool TakeLostFlag(DDSURFACEDATA& sd);

// Palette mode (8-bit colour), where a fade changes the palette, not the
// pixels, so the work surfaces are drawn again before each fade-in step.
bool PaletteMode();
