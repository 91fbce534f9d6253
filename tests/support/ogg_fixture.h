// Ogg Vorbis pieces written by the tests themselves, through our encoder.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ogg_encoder.h"

namespace test {

// frames of a tone per channel (a different pitch on each) over a little
// noise, which keeps the encoder's packets from being tiny.
inline std::vector<float> ToneSamples(size_t frames, int32_t channels, int32_t rate)
{
    std::vector<float> v(frames * static_cast<size_t>(channels));
    uint32_t seed = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            v[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(
                0.4 * std::sin(2 * 3.14159265358979 * (330.0 + 110.0 * c) * i / rate) + 0.1 * noise);
        }
    return v;
}

inline std::string OggTone(size_t frames, plat::cOggEncodeArgs args = {})
{
    return plat::EncodeOggVorbis(ToneSamples(frames, args.nChannels, args.nRate), args);
}

inline uint32_t OggCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char ch : page) {
        crc ^= static_cast<uint32_t>(ch) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The piece with its identification header claiming other channels and rate,
// its first page's checksum made right again, so only the values are hostile.
inline std::string WithIdHeader(std::string ogg, uint8_t channels, uint32_t rate)
{
    // Page header 27 bytes, one lacing value, then 0x01 "vorbis", version.
    const size_t page = 28 + static_cast<uint8_t>(ogg[27]);
    ogg[39] = static_cast<char>(channels);
    for (int i = 0; i < 4; ++i) ogg[40 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) ogg[22 + i] = 0;
    const uint32_t crc = OggCrc(ogg.substr(0, page));
    for (int i = 0; i < 4; ++i) ogg[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return ogg;
}

// Pages that continue a packet begun on the page before.
inline int OggContinuedPages(const std::string& ogg)
{
    int n = 0;
    for (size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;) {
        if (ogg[at + 5] & 1) ++n;
        const size_t segs = static_cast<uint8_t>(ogg[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segs && at + 27 + i < ogg.size(); ++i) body += static_cast<uint8_t>(ogg[at + 27 + i]);
        at += 27 + segs + body;
    }
    return n;
}

}  // namespace test
