// An Ogg Vorbis piece played as a stream source of the mixer. A worker thread
// decodes ahead into a ring of 16-bit stereo frames at the file's rate, so the
// audio callback never decodes or reads a file; a loop seeks back to the start
// inside the ring, without a gap. Render takes the ring to the mixer's rate by
// the same linear resampling the sound buffers use. Mono plays on both sides;
// more than two channels fold to stereo.
//
// On the real device a render that finds the ring empty plays silence for the
// rest of its block. On the null device (and with no device, in tests) it
// waits for the worker, so what is rendered never depends on thread timing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace plat {

// Loop count of a piece that repeats until stopped.
constexpr int32_t kOggLoopEndless = 0x7fffffff;

class cOggPlayer final : public cAudioSource {
public:
    cOggPlayer();
    ~cOggPlayer() override;
    cOggPlayer(const cOggPlayer&) = delete;
    cOggPlayer& operator=(const cOggPlayer&) = delete;

    // Opens a file (a real path) or an image in memory and decodes its first
    // block. False when it is no Ogg Vorbis piece this player takes (damaged,
    // no audio, a rate outside 1000..200000 Hz, more than 8 channels, links of
    // different rates); *lpWhy then says why. Closes what was open first.
    bool Open(const std::string& strPath, std::string* lpWhy);
    bool OpenMemory(std::string strImage, std::string* lpWhy);
    // Stops and forgets the piece; Render is not called on it afterwards.
    void Close();
    bool IsOpen() const;

    // Plays 1 + nCount times; kOggLoopEndless repeats until stopped. Before Play.
    void SetLoop(int32_t nCount);
    // Starts the worker and adds the player to the open device's mixer.
    void Play();
    // Silent from the next block; the position is kept.
    void Stop();
    bool IsPlaying() const;
    // True when decoding ended on an error while the piece played.
    bool Failed() const;

    int32_t Rate() const;
    int32_t Channels() const;

    bool Render(int16_t* lpOut, int32_t nFrames, int32_t nRate) override;

private:
    struct cImpl;
    std::unique_ptr<cImpl> m_p;
};

}  // namespace plat
