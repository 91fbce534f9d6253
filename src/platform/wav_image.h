// Writers of WAV images: the null device's output file, and the sounds the
// demo, the tests and the fuzz seeds make by code in the layouts other
// programs write (extra chunks, odd sizes, longer format blocks).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One chunk: its id, the body's size, the body and a pad byte when the size
// is odd.
std::string WavChunk(std::string_view id, std::string_view body);
// A format block of nBytes (at least 14; past the PCM fields it is zeros, so
// 18 bytes carry an extension size of 0).
std::string WavFmtBody(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits, size_t nBytes = 16);
// "RIFF", its size, "WAVE", then the chunks.
std::string RiffWave(std::string_view chunks);
// A plain PCM file: "fmt " (16 bytes) and "data".
std::string PcmWavImage(uint16_t nChannels, uint32_t nRate, uint16_t wBits, std::string_view data);
// A 16-bit stereo PCM file of interleaved samples.
std::string StereoWavImage(const std::vector<int16_t>& samples, int32_t nRate);

}  // namespace plat
