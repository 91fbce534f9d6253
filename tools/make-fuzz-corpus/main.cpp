// Writes the seed corpora of the fuzz targets: make-fuzz-corpus DIR writes
// DIR/record/... (sound images of several versions and damaged variants of
// them), DIR/wave/... (WAV files in the layouts the reader takes and
// refuses) and DIR/ogg_file/... (Ogg Vorbis pieces, cut and damaged ones).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../corpus-common/seeds.h"

#include "../../fuzz/record_fixture.h"
#include "platform/ogg_encoder.h"
#include "platform/wav_image.h"

namespace {

using corpus::Put;
using corpus::Seed;
using corpus::WriteAll;

// The root is filled afresh inside the callback, so images of different versions start from the
// same values and differ only through the version they are written at.
std::string FileOf(int32_t version)
{
    return corpus::VersionedFile(version, [](cRecordFile& f) {
        cFuzzRoot r = cFuzzRoot::Filled();
        r.Write(f);
    });
}

// Intact images come first, then copies of the version 786 image that are cut short or have one
// value overwritten. The offsets are measured on roots at the current version, so they fit the
// good image only while both are 786.
std::vector<Seed> RecordSeeds()
{
    std::vector<Seed> seeds;
    for (int32_t v : {0, 221, 259, 300, 500, 786}) seeds.push_back({"version-" + std::to_string(v), FileOf(v)});
    std::string good = FileOf(786);

    // Where things lie in the current image.
    cFuzzRoot cleared;
    cleared.Clear();
    // A cleared string counts as its four-byte length alone, so taking off the lengths and the two
    // counts (8 bytes) leaves the size of the fields: with 3 strings, an image of 120 bytes gives
    // 120 - 8 - 12 = 100.
    size_t fieldBytes = cleared.ImageSize() - 8 - 4 * static_cast<size_t>(cleared.StringCount());
    // The string count follows the version, the field count and the fields; 100 bytes of fields
    // put it at 108 and the first string's length at 112.
    size_t mAt = 4 + 4 + fieldBytes;
    size_t firstL = mAt + 4;
    cFuzzRoot sized = cFuzzRoot::Filled();
    RecordImage(sized);                          // registers for the current version
    size_t numsAt = 4 + sized.ImageSize() + 4;  // after the image and the raw tail

    // The + 1 keeps the step above zero for a tiny image and the cuts to 13 at the most: 260 bytes
    // give a step of 21 and cuts from 0, the empty file, to 252.
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 13 + 1)
        seeds.push_back({"cut-" + std::to_string(cut), good.substr(0, cut)});
    seeds.push_back({"cut-last", good.substr(0, good.size() - 1)});
    seeds.push_back({"surplus-fields", Put(good, 4, 99)});
    seeds.push_back({"negative-fields", Put(good, 4, -1)});
    seeds.push_back({"surplus-strings", Put(good, mAt, 7)});
    seeds.push_back({"string-length-0", Put(good, firstL, 0)});
    seeds.push_back({"string-length-negative", Put(good, firstL, -2)});
    seeds.push_back({"string-length-huge", Put(good, firstL, 0x7FFFFFFF)});
    seeds.push_back({"number-count-huge", Put(good, numsAt, -1)});
    seeds.push_back({"number-count-large", Put(good, numsAt, 1000)});
    // One above the current version, so this number has to move whenever 786 does.
    seeds.push_back({"version-787", Put(good, 0, 787)});
    seeds.push_back({"version-all-ones", Put(good, 0, -1)});
    seeds.push_back({"short-version", good.substr(0, 3)});
    return seeds;
}

std::vector<Seed> WaveSeeds()
{
    using plat::RiffWave;
    using plat::WavChunk;
    using plat::WavFmtBody;
    // 96 bytes make whole frames in each PCM layout below: 96 frames of 8-bit mono, 24 of 16-bit
    // stereo, 16 of 24-bit stereo. The values wrap after 255, at i = 52.
    std::string ramp;
    for (int i = 0; i < 96; ++i) ramp.push_back(static_cast<char>(i * 5));
    std::vector<Seed> seeds;
    for (uint16_t ch : {1, 2})
        for (uint16_t bits : {8, 16})
            for (uint32_t rate : {8000u, 22050u, 96000u})
                seeds.push_back({"pcm-" + std::to_string(ch) + "ch-" + std::to_string(bits) + "-" + std::to_string(rate),
                                 plat::PcmWavImage(ch, rate, bits, ramp)});
    const std::string fmt = WavChunk("fmt ", WavFmtBody(1, 1, 11025, 8));
    // The last argument is the length of the format body. Plain PCM needs 16 bytes, so 18 and 40
    // carry an extension and 14 stops before the bit depth.
    seeds.push_back({"fmt-18", RiffWave(WavChunk("fmt ", WavFmtBody(1, 2, 44100, 16, 18)) + WavChunk("data", ramp))});
    seeds.push_back({"fmt-40", RiffWave(WavChunk("fmt ", WavFmtBody(0xFFFE, 2, 48000, 16, 40)) + WavChunk("data", ramp))});
    seeds.push_back({"fmt-14", RiffWave(WavChunk("fmt ", WavFmtBody(1, 1, 8000, 8, 14)) + WavChunk("data", ramp))});
    seeds.push_back({"float", RiffWave(WavChunk("fmt ", WavFmtBody(3, 1, 48000, 32)) + WavChunk("data", ramp))});
    seeds.push_back({"24-bit", plat::PcmWavImage(2, 48000, 24, ramp)});
    // Chunks of 5, 3, 33 and 1 bytes: RIFF pads odd chunks to an even offset, so a reader that
    // skips by the bare size lands one byte early.
    seeds.push_back({"list-and-odd-chunks", RiffWave(WavChunk("LIST", "INFOx") + fmt + WavChunk("fact", "abc") +
                                                     WavChunk("data", ramp.substr(0, 33)) + WavChunk("JUNK", "z"))});
    seeds.push_back({"no-data", RiffWave(fmt)});
    seeds.push_back({"no-fmt", RiffWave(WavChunk("data", ramp))});
    const std::string good = plat::PcmWavImage(1, 22050, 16, ramp);
    // The header takes 44 bytes: the cuts end after the RIFF tag, inside the WAVE tag, before the
    // format body, before the data size, and in the middle of the second sample.
    for (size_t cut : {4u, 11u, 20u, 40u, 47u}) seeds.push_back({"cut-" + std::to_string(cut), good.substr(0, cut)});
    seeds.push_back({"riff-size-huge", Put(good, 4, 0xFFFFFFFFu)});
    seeds.push_back({"data-size-huge", Put(good, 40, 0x7FFFFFFFu)});
    // In 32-bit arithmetic the end of this chunk wraps round: 20 + 0xFFFFFFF0 gives 4, which lies
    // before the chunk itself.
    seeds.push_back({"fmt-size-huge", Put(good, 16, 0xFFFFFFF0u)});
    return seeds;
}

// Short pieces from our encoder in the layouts the player takes, cut copies,
// and identification headers with hostile values.
std::vector<Seed> OggSeeds()
{
    // The result holds frames times channels interleaved samples; the sine runs over the whole
    // array, so neighbouring channels differ slightly in phase.
    auto tone = [](int32_t rate, int32_t channels, size_t frames) {
        std::vector<float> v(frames * static_cast<size_t>(channels));
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(0.3 * std::sin(0.05 * static_cast<double>(i)));
        return v;
    };
    std::vector<Seed> seeds;
    std::string good;
    for (int32_t rate : {22050, 48000})
        for (int32_t ch : {1, 2}) {
            plat::cOggEncodeArgs a;
            a.nRate = rate;
            a.nChannels = ch;
            std::string ogg = plat::EncodeOggVorbis(tone(rate, ch, static_cast<size_t>(rate) / 20), a);
            // The first file, mono at 22050, becomes the base of the cut and patched copies below.
            if (good.empty()) good = ogg;
            seeds.push_back({"ogg-" + std::to_string(ch) + "ch-" + std::to_string(rate), ogg});
        }
    plat::cOggEncodeArgs a;
    a.nPageSegments = 1;
    // An Ogg segment holds up to 255 bytes, so a comment of 3000 needs at least 12 of them and
    // spreads over many pages when each page takes one.
    a.nCommentBytes = 3000;
    seeds.push_back({"ogg-segment-pages", plat::EncodeOggVorbis(tone(44100, 1, 2205), a)});
    a = plat::cOggEncodeArgs{};
    a.nChannels = 4;
    seeds.push_back({"ogg-4ch", plat::EncodeOggVorbis(tone(44100, 4, 2205), a)});
    // 27 bytes end just before the first page's segment table, and 58 keep exactly the
    // identification page (27 + 1 + 30). A cut beyond the end would keep the whole file, as substr
    // clamps the length.
    for (size_t cut : {27u, 58u, 200u, 3000u}) seeds.push_back({"ogg-cut-" + std::to_string(cut), good.substr(0, cut)});
    seeds.push_back({"ogg-cut-end", good.substr(0, good.size() - 9)});
    std::string rate = good;
    // The packet starts at 28; 7 bytes of type and signature and 4 of version put the channel
    // count at 39 and the rate at 40 to 43.
    rate[40] = rate[41] = rate[42] = rate[43] = static_cast<char>(0xFF);
    seeds.push_back({"ogg-rate-huge", rate});
    std::string channels = good;
    channels[39] = static_cast<char>(0xFF);
    seeds.push_back({"ogg-channels-255", channels});
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-corpus DIR\n");
        return 2;
    }
    // Must come before RecordSeeds, which measures its offsets at the current version.
    nCurVersion = 786;
    std::filesystem::path dir(argv[1]);
    // The first failure ends the run with 1, and folders already written stay; wrong usage returns
    // 2.
    if (!WriteAll(dir / "record", RecordSeeds())) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "record").c_str());
        return 1;
    }
    if (!WriteAll(dir / "wave", WaveSeeds())) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "wave").c_str());
        return 1;
    }
    if (!WriteAll(dir / "ogg_file", OggSeeds())) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "ogg_file").c_str());
        return 1;
    }
    return 0;
}
