// The WAV reader and the conversion of what it read into a mixer buffer: any
// bytes are refused or read within bounds, and a buffer made from them plays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/sound_buffer.h"
#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool opened = [] {
        plat::cNullAudioArgs args;
        args.bClocked = false;
        return plat::AudioOpenNull(args);
    }();
    if (!opened) __builtin_trap();
    Wave wave;
    if (!ParseWave(data, size, "fuzz.wav", wave)) return 0;
    if (wave.vData.size() != wave.dwSize || wave.dwSize == 0 || wave.dwSize > size) __builtin_trap();
    plat::cPcmFormat fmt{wave.wfx.wFormatTag,      wave.wfx.nChannels,  wave.wfx.nSamplesPerSec,
                         wave.wfx.nAvgBytesPerSec, wave.wfx.nBlockAlign, wave.wfx.wBitsPerSample};
    std::string why;
    plat::cSoundBuffer* b = plat::cSoundBuffer::Create(fmt, wave.vData.data(), wave.vData.size(), &why);
    if (!b) return 0;
    b->SetVolume(-300);
    b->Play(true);
    plat::AudioAdvance(300);
    b->Release();
    return 0;
}
