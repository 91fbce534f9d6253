// Frame pacing and frame-rate statistics on the millisecond clock.
// All times are compared by their unsigned 32-bit difference (later minus
// earlier), so the wrap of the clock after about 49.7 days changes nothing.
// The state is process-wide and belongs to the thread that runs frames (the
// game thread, or the pause and ranking threads while the game thread waits
// for them); there is no lock.
#pragma once
#include <cstdint>
#include <string>

struct DDSURFACEDATA;

// Remembers now as the start of the frame.
void FrameStartTime();
// measure != 0: measures, keeps and returns the ms since the frame start;
// measure == 0: returns the kept value (1 before the first measurement).
int FrameTime(int measure);

// The one every-N counter of the program. mode 0: reset, returns 0; mode 2:
// 1 when the counter is 0 (n unused); other modes: count a call, 1 (and reset)
// when the count reaches n.
int EveryNFrames(int mode, int n);

// tick != 0 counts a frame in the current one-second window. Returns the frame
// count of the last complete window (0 until the first one ends).
int CountFps(int tick);

// DirectDraw pacing test: true when the next frame may start. The next frame
// falls due 1000 / fps ms (integer) after the call that found it due.
// fps <= 0: no pacing.
bool WaitFrameDD(int fps);

// Direct3D pacing test: true when the frame may be presented. Frame k of a
// one-second window is due (1000.0 / fps) * k ms after the window start; the
// window restarts with its fps-th frame. True at once when Direct3D is not the
// renderer or fps <= 0. With stats set and a font given it also samples and
// draws the pacing statistics.
bool WaitFrameD3D(int fps, int stats, DDSURFACEDATA* font);

// The frame waits: sleep 1 ms between tests until the frame is due. On the
// frame thread under the virtual clock the sleeps advance the clock, so a fast
// run follows the schedule exactly without waiting (the thread that paces must
// be marked with plat::SetFrameThread, or virtual time never moves). They also
// end when the thread is asked to stop.
void PaceFrameDD(int fps);
void PaceFrameD3D(int fps, int stats, DDSURFACEDATA* font);

// Set by the graphics library while its Direct3D back end runs.
void SetPacingD3D(bool direct3d);
// The graphics library's bitmap-font text output for the statistics overlay
// (DDTextF with cells of cellW x cellH); no drawing until it is set.
using PacingTextFunc = void (*)(DDSURFACEDATA* font, int x, int y, int cellW, int cellH, const std::string& text);
void SetPacingTextFunc(PacingTextFunc func);

// Forgets all timing state as if the process had just started (tests).
void FrameTimingReset();
