/*
 * Builds WAV files in memory as byte strings, from the inside out: a format body and sample data
 * are wrapped into chunks, and the joined chunks into the RIFF frame. Each size is taken from a
 * finished string, so a body must be complete before it is wrapped.
 */
#include "platform/wav_image.h"

namespace plat {
namespace {

// Shifting makes the bytes little-endian on any host: 0x1234 in 2 bytes gives 34 12.
void PutLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavChunk(std::string_view id, std::string_view body)
{
    std::string s(id.substr(0, 4));
    s.resize(4, ' ');
    PutLe(s, static_cast<uint32_t>(body.size()), 4);
    s += body;
    // The pad is not counted in the size written above: a 3-byte body stores 3 but takes 4.
    if (body.size() & 1) s.push_back('\0');
    return s;
}

std::string WavFmtBody(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits, size_t nBytes)
{
    // Bytes per sample frame: 2 channels of 16 bits give 4.
    const uint32_t align = nChannels * wBits / 8u;
    std::string s;
    PutLe(s, wTag, 2);
    PutLe(s, nChannels, 2);
    PutLe(s, nRate, 4);
    PutLe(s, nRate * align, 4);
    PutLe(s, align, 2);
    PutLe(s, wBits, 2);
    s.resize(nBytes, '\0');
    return s;
}

std::string RiffWave(std::string_view chunks)
{
    std::string s = "RIFF";
    // The 4 counts "WAVE"; the id and this size field are left out.
    PutLe(s, static_cast<uint32_t>(4 + chunks.size()), 4);
    s += "WAVE";
    s += chunks;
    return s;
}

std::string PcmWavImage(uint16_t nChannels, uint32_t nRate, uint16_t wBits, std::string_view data)
{
    return RiffWave(WavChunk("fmt ", WavFmtBody(1, nChannels, nRate, wBits)) + WavChunk("data", data));
}

std::string StereoWavImage(const std::vector<int16_t>& samples, int32_t nRate)
{
    std::string data;
    data.reserve(samples.size() * 2);
    for (int16_t v : samples) PutLe(data, static_cast<uint16_t>(v), 2);
    return PcmWavImage(2, static_cast<uint32_t>(nRate), 16, data);
}

}  // namespace plat
