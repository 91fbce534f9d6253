/*
 * Turns PCM bytes into 16-bit samples and plays them into the mixer's output. Create checks the
 * format, converts the data once and hands the buffer to the mixer, which then pulls stereo blocks
 * through Render; Duplicate adds another player over the same read-only samples. The control
 * methods change the play state inside AudioChange, while Render takes no lock itself, so its
 * caller must hold the mixer's. Play does not rewind: a one-shot that has ended needs
 * SetCurrentPosition(0) first.
 */
#include "platform/sound_buffer.h"

#include <algorithm>
#include <cmath>

namespace plat {

std::string PcmFormatProblem(const cPcmFormat& f)
{
    if (f.wFormatTag != 1) return "format tag " + std::to_string(f.wFormatTag) + " is not PCM";
    if (f.nChannels != 1 && f.nChannels != 2) return std::to_string(f.nChannels) + " channels";
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return std::to_string(f.wBitsPerSample) + "-bit samples";
    if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return std::to_string(f.nSamplesPerSec) + " Hz";
    // Create divides by nBlockAlign; after the checks above, this one leaves it 1, 2 or 4, never
    // 0.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8)
        return "block align " + std::to_string(f.nBlockAlign) + " for " + std::to_string(f.nChannels) + " x " +
               std::to_string(f.wBitsPerSample) + " bits";
    return {};
}

int32_t VolumeGainQ16(int32_t v)
{
    if (v <= kVolumeMin) return 0;
    if (v >= kVolumeMax) return 65536;
    // A volume of -2000 gives 65536 x 10^-1 = 6553.6, rounded to 6554.
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, v / 2000.0)));
}

cSoundBuffer::cSoundBuffer(std::shared_ptr<const cSamples> lpSamples) : m_lpSamples(std::move(lpSamples)) {}

cSoundBuffer* cSoundBuffer::Create(const cPcmFormat& fmt, const uint8_t* lpData, size_t nSize, std::string* lpWhy)
{
    auto fail = [&](std::string why) -> cSoundBuffer* {
        if (lpWhy) *lpWhy = std::move(why);
        return nullptr;
    };
    if (!AudioIsOpen()) return fail("no sound device");
    if (std::string why = PcmFormatProblem(fmt); !why.empty()) return fail(why);
    // Null data counts as no frames. Ten bytes of 16-bit stereo give 10 / 4 = 2 frames.
    const size_t frames = lpData ? nSize / fmt.nBlockAlign : 0;
    if (frames == 0 || frames > UINT32_MAX) return fail("no whole sample frame");
    auto s = std::make_shared<cSamples>();
    s->nChannels = fmt.nChannels;
    s->nRate = fmt.nSamplesPerSec;
    const size_t n = frames * fmt.nChannels;
    s->vData.resize(n);
    if (fmt.wBitsPerSample == 8) {
        // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (size_t i = 0; i < n; ++i) s->vData[i] = static_cast<int16_t>((lpData[i] - 128) * 256);
    } else {
        for (size_t i = 0; i < n; ++i)
            s->vData[i] = static_cast<int16_t>(static_cast<uint16_t>(lpData[2 * i] | (lpData[2 * i + 1] << 8)));
    }
    auto* b = new cSoundBuffer(std::move(s));
    AudioAddSource(b);
    return b;
}

cSoundBuffer* cSoundBuffer::Duplicate()
{
    auto* b = new cSoundBuffer(m_lpSamples);
    AudioChange([&] {
        b->m_nVolume = m_nVolume;
        b->m_nGain = m_nGain;
    });
    AudioAddSource(b);
    return b;
}

void cSoundBuffer::Release()
{
    // Out of the mixer first, so that it holds no pointer to a deleted buffer; duplicates keep the
    // samples alive through their own shared_ptr.
    AudioRemoveSource(this);
    delete this;
}

void cSoundBuffer::Play(bool bLoop)
{
    AudioChange([&] {
        m_bPlaying = true;
        m_bLoop = bLoop;
    });
}

void cSoundBuffer::Stop()
{
    AudioChange([&] { m_bPlaying = false; });
}

void cSoundBuffer::SetCurrentPosition(uint32_t nFrame)
{
    AudioChange([&] {
        m_nPos = std::min(nFrame, FrameCount());
        m_nFrac = 0;
    });
}

void cSoundBuffer::SetVolume(int32_t nVolume)
{
    const int32_t v = std::clamp(nVolume, kVolumeMin, kVolumeMax);
    const int32_t gain = VolumeGainQ16(v);
    AudioChange([&] {
        m_nVolume = v;
        m_nGain = gain;
    });
}

int32_t cSoundBuffer::GetVolume() const
{
    int32_t v = 0;
    AudioChange([&] { v = m_nVolume; });
    return v;
}

bool cSoundBuffer::IsPlaying() const
{
    bool b = false;
    AudioChange([&] { b = m_bPlaying; });
    return b;
}

uint32_t cSoundBuffer::FrameCount() const { return m_lpSamples->Frames(); }

int32_t cSoundBuffer::SampleAt(uint64_t nFrame, int32_t nChannel) const
{
    const cSamples& s = *m_lpSamples;
    const uint32_t frames = s.Frames();
    if (nFrame >= frames) nFrame = m_bLoop ? 0 : frames - 1;
    return s.vData[static_cast<size_t>(nFrame) * s.nChannels + (s.nChannels == 2 ? nChannel : 0)];
}

bool cSoundBuffer::Render(int16_t* lpOut, int32_t nFrames, int32_t nRate)
{
    if (!m_bPlaying || nRate <= 0) return false;
    const cSamples& s = *m_lpSamples;
    const uint32_t frames = s.Frames();
    const int64_t out = nRate;
    int32_t i = 0;
    for (; i < nFrames; ++i) {
        if (m_nPos >= frames) {
            if (!m_bLoop) {
                m_bPlaying = false;
                break;
            }
            // One step can pass the end of a very short loop more than once: position 7 of 3
            // frames becomes 1.
            m_nPos %= frames;
        }
        for (int32_t c = 0; c < 2; ++c) {
            const int64_t a = SampleAt(m_nPos, c);
            const int64_t b = SampleAt(m_nPos + 1, c);
            // For 22050 Hz played at 44100, m_nFrac is 0, then 22050, so between samples 100 and
            // 200 the outputs are 100 and 150.
            const int64_t v = a + (b - a) * m_nFrac / out;
            lpOut[2 * i + c] = static_cast<int16_t>((v * m_nGain) >> 16);
        }
        // The remainder is carried exactly, so long sounds do not drift: 44100 Hz at 48000 goes to
        // 44100, then 88200, which steps one frame and leaves 40200.
        m_nFrac += s.nRate;
        const int64_t step = m_nFrac / out;
        m_nFrac -= step * out;
        m_nPos += static_cast<uint64_t>(step);
    }
    // A sound that ends inside the block is padded with silence and still returns true.
    std::fill(lpOut + 2 * i, lpOut + 2 * nFrames, int16_t{0});
    return i > 0;
}

}  // namespace plat
