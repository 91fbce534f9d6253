// The sound output of the runtime: one device fed by one mixer. The device is
// SDL2 audio, or the null device of headless runs, which consumes output in
// time (its position follows the runtime's clock) and can keep what it mixed
// for --audio-out. Everything that makes sound (effect buffers, the MIDI
// synthesizer, the music decoder) is a source of the mixer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The rate the mixer asks for; the SDL device may grant another.
constexpr int32_t kMixRate = 48000;

// Something the mixer plays. The owner adds it to the mixer and removes it
// before freeing it; in between the mixer calls Render.
class cAudioSource {
public:
    virtual ~cAudioSource() = default;

    // Writes nFrames interleaved stereo frames (left, right) at nRate, the
    // mixer's rate, into lpOut. Returns false when the source is silent for
    // this block; lpOut is then ignored and need not be written. Called with
    // the mixer's lock held, on the device's thread or on the thread that
    // advances the null device: it must not block and must not call the
    // functions below.
    virtual bool Render(int16_t* lpOut, int32_t nFrames, int32_t nRate) = 0;
};

// What the null device does.
struct cNullAudioArgs {
    // Keep the mixed output (AudioCapture, and AudioClose writes it to
    // strOutFile when that is not empty).
    bool bCapture = false;
    std::string strOutFile;
    // True: the device's position follows the runtime's clock (timeGetTime;
    // the virtual one under --fast), rendered up to the present before every
    // change and at close. False: it moves only by AudioAdvance (offline
    // rendering in tests).
    bool bClocked = true;
};

// Opening while a device is open keeps that device (and succeeds).
// Opens the SDL device at kMixRate, 16-bit stereo (or what SDL grants).
// False when there is no device; nothing is open then.
bool AudioOpenDevice();
// Opens the null device at kMixRate. Always succeeds.
bool AudioOpenNull(const cNullAudioArgs& args);
// Renders the null device up to the present, writes its capture file, closes
// the device. Every source must have been removed by its owner before.
void AudioClose();
bool AudioIsOpen();
bool AudioIsNull();
// The output rate (0 while closed).
int32_t AudioRate();

// Adds a source; Render is called from now on. The caller keeps ownership.
void AudioAddSource(cAudioSource* lpSource);
// Removes a source: once this returns Render is never called on it again,
// so the source may be freed.
void AudioRemoveSource(cAudioSource* lpSource);

// Runs fn under the mixer's lock, for changes to what a source renders (play,
// stop, volume, new notes). The clocked null device first renders up to the
// present, so the change lands on the sample of its time.
void AudioChange(const std::function<void()>& fn);

// The null device only: renders nFrames more (offline rendering).
void AudioAdvance(int32_t nFrames);
// The null device only: frames rendered since it opened.
int64_t AudioPosition();
// The null device only: the interleaved stereo samples kept so far.
std::vector<int16_t> AudioCapture();

}  // namespace plat
