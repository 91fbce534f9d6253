/*
 * Keeps the one open output device in Dev and serialises mixing through the mixer's lock. SDL
 * pulls samples through SdlCallback, while the null device is pushed: SyncLocked works out how
 * many frames the clock demands and AdvanceLocked mixes them on the calling thread. Adding,
 * removing or changing a source takes the lock, catches up, and only then acts, so earlier frames
 * are mixed from the old state. Dev.lpMixer doubles as the sign that a device is open.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/clock.h"
#include "platform/mixer.h"
#include "platform/wav_image.h"

namespace plat {
namespace {

struct cAudioDevice {
    std::unique_ptr<cMixer> lpMixer;
    SDL_AudioDeviceID nSdl = 0;
    bool bNull = false;
    cNullAudioArgs args;
    uint64_t nStartMs = 0;
    int64_t nFrames = 0;
    std::vector<int16_t> vCapture;
    std::vector<int16_t> vBlock;
};

cAudioDevice Dev;

void SdlCallback(void* user, Uint8* stream, int len)
{
    auto* mixer = static_cast<cMixer*>(user);
    std::lock_guard<std::mutex> lock(mixer->Lock());
    // A frame is two 16-bit samples, four bytes, so a len of 4096 asks for 1024 frames.
    mixer->MixLocked(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Renders nFrames more on the null device; the caller holds the lock.
void AdvanceLocked(int64_t nFrames)
{
    // Bounds the scratch buffer however long the gap: 10000 frames are mixed as 4096, 4096 and
    // 1808.
    constexpr int64_t kBlock = 4096;
    while (nFrames > 0) {
        const int32_t n = static_cast<int32_t>(std::min(nFrames, kBlock));
        Dev.vBlock.resize(static_cast<size_t>(n) * 2);
        Dev.lpMixer->MixLocked(Dev.vBlock.data(), n);
        if (Dev.args.bCapture) Dev.vCapture.insert(Dev.vCapture.end(), Dev.vBlock.begin(), Dev.vBlock.end());
        Dev.nFrames += n;
        nFrames -= n;
    }
}

// The clocked null device catches up with the clock; the caller holds the lock.
void SyncLocked()
{
    if (!Dev.bNull || !Dev.args.bClocked) return;
    const uint64_t now = ClockMs64();
    const uint64_t ms = now > Dev.nStartMs ? now - Dev.nStartMs : 0;
    // Counted from the opening time rather than the last call, so rounding cannot add up. At 48000
    // Hz, 16 ms gives 768; with 500 frames already rendered, 268 follow. If AudioAdvance has run
    // ahead of the clock, nothing is rendered.
    const int64_t target = static_cast<int64_t>(ms * static_cast<uint64_t>(Dev.lpMixer->Rate()) / 1000);
    if (target > Dev.nFrames) AdvanceLocked(target - Dev.nFrames);
}

}  // namespace

bool AudioOpenDevice()
{
    if (Dev.lpMixer) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    auto mixer = std::make_unique<cMixer>(kMixRate);
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlCallback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // Only the rate may differ; SDL converts format and channels for us.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused, so the rate is settled before any callback.
    mixer->SetRate(have.freq);
    Dev = cAudioDevice{};
    // Moving the unique_ptr leaves the mixer at the same address, so the userdata pointer given to
    // SDL stays valid.
    Dev.lpMixer = std::move(mixer);
    Dev.nSdl = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

bool AudioOpenNull(const cNullAudioArgs& args)
{
    if (Dev.lpMixer) return true;
    Dev = cAudioDevice{};
    Dev.lpMixer = std::make_unique<cMixer>(kMixRate);
    Dev.bNull = true;
    Dev.args = args;
    Dev.nStartMs = ClockMs64();
    return true;
}

void AudioClose()
{
    if (!Dev.lpMixer) return;
    if (Dev.nSdl) {
        // Waits for a callback in progress.
        SDL_CloseAudioDevice(Dev.nSdl);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        // This scope ends before Dev is reset, so the lock is released while its mixer still
        // exists.
        std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
        SyncLocked();
    }
    // The file depends on the name alone: without bCapture it is built from an empty capture.
    if (Dev.bNull && !Dev.args.strOutFile.empty()) {
        std::ofstream out(Dev.args.strOutFile, std::ios::binary | std::ios::trunc);
        const std::string image = StereoWavImage(Dev.vCapture, Dev.lpMixer->Rate());
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    Dev = cAudioDevice{};
}

bool AudioIsOpen() { return Dev.lpMixer != nullptr; }
bool AudioIsNull() { return Dev.lpMixer && Dev.bNull; }
int32_t AudioRate() { return Dev.lpMixer ? Dev.lpMixer->Rate() : 0; }

void AudioAddSource(cAudioSource* lpSource)
{
    if (!Dev.lpMixer) return;
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    SyncLocked();
    Dev.lpMixer->AddLocked(lpSource);
}

void AudioRemoveSource(cAudioSource* lpSource)
{
    if (!Dev.lpMixer) return;
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    SyncLocked();
    Dev.lpMixer->RemoveLocked(lpSource);
}

void AudioChange(const std::function<void()>& fn)
{
    // With no device open there is nothing to lock, but the change itself must still happen.
    if (!Dev.lpMixer) {
        fn();
        return;
    }
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    SyncLocked();
    fn();
}

void AudioAdvance(int32_t nFrames)
{
    // bNull is false while closed too, because closing resets Dev, so lpMixer is set past this
    // point.
    if (!Dev.bNull || nFrames <= 0) return;
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    AdvanceLocked(nFrames);
}

int64_t AudioPosition()
{
    if (!Dev.bNull) return 0;
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    // Reports what has been rendered without catching up with the clock first.
    return Dev.nFrames;
}

std::vector<int16_t> AudioCapture()
{
    if (!Dev.bNull) return {};
    std::lock_guard<std::mutex> lock(Dev.lpMixer->Lock());
    return Dev.vCapture;
}

}  // namespace plat
