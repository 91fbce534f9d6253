// The stand-in for a static DirectSound buffer: PCM samples in the file's own
// format, converted once to 16-bit, played by the mixer at its rate (linear,
// deterministic resampling), once or looping, at a volume in hundredths of a
// decibel. Duplicates share the samples and play independently.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat {

// The fields of a WAV file's format block that a buffer is made from.
struct cPcmFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
};

// Why a buffer would refuse the format; empty when it takes it: PCM, 1 or 2
// channels, 8-bit unsigned or 16-bit signed, 100 to 200 000 Hz, and a block
// align of channels x bits / 8.
std::string PcmFormatProblem(const cPcmFormat& fmt);

// The amplitude factor of a volume (hundredths of a decibel, -10000..0) in
// 1/65536: 10^(v / 2000), exactly 0 at -10000 and exactly 65536 at 0.
int32_t VolumeGainQ16(int32_t nVolume);

constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;

class cSoundBuffer final : public cAudioSource {
public:
    // A buffer of the whole sample frames of lpData (a trailing partial frame
    // is dropped), added to the open device's mixer. Null when no device is
    // open, the format is refused or no whole frame is left; *lpWhy then says
    // why.
    static cSoundBuffer* Create(const cPcmFormat& fmt, const uint8_t* lpData, size_t nSize, std::string* lpWhy);
    // A buffer sharing this one's samples, stopped at position 0, at this
    // one's volume.
    cSoundBuffer* Duplicate();
    // Leaves the mixer and frees the buffer.
    void Release();

    void Play(bool bLoop);
    void Stop();
    // The play position in sample frames of the buffer.
    void SetCurrentPosition(uint32_t nFrame);
    // Clamped to kVolumeMin..kVolumeMax.
    void SetVolume(int32_t nVolume);
    int32_t GetVolume() const;
    bool IsPlaying() const;
    uint32_t FrameCount() const;

    bool Render(int16_t* lpOut, int32_t nFrames, int32_t nRate) override;

private:
    struct cSamples {
        int32_t nChannels = 1;
        uint32_t nRate = 0;
        std::vector<int16_t> vData;  // interleaved when stereo
        uint32_t Frames() const { return static_cast<uint32_t>(vData.size() / static_cast<size_t>(nChannels)); }
    };

    explicit cSoundBuffer(std::shared_ptr<const cSamples> lpSamples);
    ~cSoundBuffer() override = default;

    // One channel of one frame; the frame past the end is the first one when
    // looping and the last one otherwise, so a sound ends on its level.
    int32_t SampleAt(uint64_t nFrame, int32_t nChannel) const;

    std::shared_ptr<const cSamples> m_lpSamples;
    // The state below changes under the mixer's lock.
    bool m_bPlaying = false;
    bool m_bLoop = false;
    uint64_t m_nPos = 0;   // frame of the buffer
    int64_t m_nFrac = 0;   // between m_nPos and the next frame, in 1/(output rate)
    int32_t m_nVolume = 0;
    int32_t m_nGain = 65536;
};

}  // namespace plat
