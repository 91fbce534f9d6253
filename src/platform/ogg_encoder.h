// An Ogg Vorbis encoder for the demo generator and the tests, so the pieces
// they write are made by code. Built as a library of its own: the runtime
// never links it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct cOggEncodeArgs {
    int32_t nRate = 44100;
    int32_t nChannels = 1;
    float fQuality = 0.2f;   // -0.1 .. 1.0
    // Bytes of an extra comment, making the comment header that long.
    size_t nCommentBytes = 0;
    // Non-zero: audio pages hold at most this many lacing values (255 bytes
    // each), so a packet runs across several pages.
    int32_t nPageSegments = 0;
    int32_t nSerial = 1;
};

// Encodes interleaved samples in [-1, 1] (frames x channels); "" on failure.
std::string EncodeOggVorbis(const std::vector<float>& vSamples, const cOggEncodeArgs& args);

}  // namespace plat
