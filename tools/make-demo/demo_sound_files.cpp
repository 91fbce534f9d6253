/*
 * Builds whole sound files in memory, as byte strings, from a tone description or a list of notes.
 * Waves are synthesised sample by sample and wrapped in chunks by the plat helpers; the Ogg piece
 * is rendered to float samples and passed to the encoder. MIDI tracks grow event by event through
 * the small Put helpers. Each event begins with the ticks since the one before it in its track, so
 * the order of the appends is the timing. A track's length can only be written once its events are
 * complete.
 */
#include "demo_sound_files.h"

#include <cmath>
#include <initializer_list>

#include "platform/ogg_encoder.h"
#include "platform/wav_image.h"

namespace demo {

namespace {

constexpr double kTwoPi = 6.283185307179586;

void Put16(std::string& s, uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// High byte first, the order MIDI chunk lengths use; wave samples go through Put16, low byte
// first.
void Put32BE(std::string& s, uint32_t v)
{
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Splits the value into 7-bit groups, lowest first, then emits them in reverse with the high bit
// set on all but the last. 480 gives 0x83 0x60; 0 still gives one byte because the loop tests at
// its end.
void PutVarLen(std::string& s, uint32_t v)
{
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) s.push_back(static_cast<char>(bytes[n] | (n ? 0x80 : 0)));
}

// Values are narrowed to bytes unchecked, so a key after transposing must stay within 0 to 127 or
// it reads as a status byte.
void Event(std::string& t, uint32_t delta, std::initializer_list<int> bytes)
{
    PutVarLen(t, delta);
    for (int b : bytes) t.push_back(static_cast<char>(b));
}

}  // namespace

std::string WaveFileBytes(const cToneSpec& tone)
{
    const uint32_t rate = static_cast<uint32_t>(tone.nRate);
    // The product is taken in 32 bits: at 48000 Hz a tone has to stay under about 89 seconds. 180
    // ms at that rate gives 8640 samples.
    const uint32_t samples = rate * static_cast<uint32_t>(tone.nMillis) / 1000u;
    std::string data;
    data.reserve(samples * static_cast<uint32_t>(tone.nChannels * tone.nBits / 8));
    double phase = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / samples;
        double hz = tone.startHz + (tone.endHz - tone.startHz) * t;
        // Summing the phase step by step keeps the wave continuous while the pitch slides.
        phase += kTwoPi * hz / rate;
        double wave = tone.bSquare ? (std::sin(phase) >= 0 ? 1.0 : -1.0) : std::sin(phase);
        double level = wave * (1.0 - t) * (tone.bSquare ? 0.35 : 0.6);
        for (int32_t c = 0; c < tone.nChannels; ++c) {
            if (tone.nBits == 8) {
                // 8-bit PCM is unsigned around 128: a sine's peak level of 0.6 gives 204, its
                // trough 52. 16-bit PCM is signed around 0.
                data.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128 + 127 * level))));
            } else {
                Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * level))));
            }
        }
    }
    const auto channels = static_cast<uint16_t>(tone.nChannels);
    const auto bits = static_cast<uint16_t>(tone.nBits);
    switch (tone.layout) {
    case eWaveLayout::ListBeforeData:
        // The ISFT text has size 5, "demo" and its zero, then a pad byte to an even length. The
        // explicit 10 is needed because the literal contains zeros.
        return plat::RiffWave(plat::WavChunk("fmt ", plat::WavFmtBody(1, channels, rate, bits)) +
                              plat::WavChunk("LIST", "INFOISFT" + std::string("\x05\0\0\0demo\0\0", 10)) +
                              plat::WavChunk("data", data));
    case eWaveLayout::Fmt18:
        return plat::RiffWave(plat::WavChunk("fmt ", plat::WavFmtBody(1, channels, rate, bits, 18)) +
                              plat::WavChunk("data", data));
    case eWaveLayout::Plain:
        break;
    }
    return plat::PcmWavImage(channels, rate, bits, data);
}

namespace {

void PutTempo(std::string& t, uint32_t delta, int32_t bpm)
{
    // Microseconds per quarter note, which must fit three bytes, so bpm has to be at least 4. 112
    // bpm gives 535714, stored as 08 2C A2.
    const uint32_t micros = 60000000u / static_cast<uint32_t>(bpm);
    Event(t, delta, {0xFF, 0x51, 0x03, int(micros >> 16) & 0xFF, int(micros >> 8) & 0xFF, int(micros) & 0xFF});
}

void PutMeta(std::string& t, uint32_t delta, int type, const std::string& text)
{
    PutVarLen(t, delta);
    t.push_back(char(0xFF));
    t.push_back(char(type));
    PutVarLen(t, static_cast<uint32_t>(text.size()));
    t += text;
}

std::string TrackChunk(std::string events)
{
    // The end-of-track event counts towards the chunk length, so it is added before the size is
    // taken.
    Event(events, 0, {0xFF, 0x2F, 0x00});
    std::string s = "MTrk";
    Put32BE(s, static_cast<uint32_t>(events.size()));
    return s + events;
}

}  // namespace

std::string MultiTrackMidiFileBytes(const std::vector<cNote>& melody, int32_t tempoBpm, int32_t transpose)
{
    uint32_t total = 0;
    for (const cNote& n : melody) total += static_cast<uint32_t>(n.nTicks);
    std::string conductor;
    PutMeta(conductor, 0, 0x03, "World map");
    PutTempo(conductor, 0, tempoBpm);
    // The marker carries the whole wait to the halfway point; the tempo change after it has delta
    // 0 and lands on the same tick.
    PutMeta(conductor, total / 2, 0x06, "B");
    PutTempo(conductor, 0, tempoBpm + 12);

    // The melody keeps one note-on status: note offs are note ons at velocity 0.
    std::string lead;
    Event(lead, 0, {0xC0, 73});  // flute
    uint32_t rest = 0;
    bool first = true;
    for (const cNote& n : melody) {
        if (n.nKey == 0) {
            rest += static_cast<uint32_t>(n.nTicks);
            continue;
        }
        int key = n.nKey + transpose;
        // The program change left its own status in force, so the first note must state 0x90.
        // Later events can omit it as long as nothing but note-ons enters this track.
        if (first) Event(lead, rest, {0x90, key, 100});
        else Event(lead, rest, {key, 100});
        first = false;
        Event(lead, static_cast<uint32_t>(n.nTicks), {key, 0});
        rest = 0;
    }

    // A bass note on every half note, and a hi-hat with a bass drum on the beats.
    std::string bass, drums;
    Event(bass, 0, {0xC1, 32});
    const int root = 48 + transpose - 12;
    // Only whole half notes are filled: a melody of 8160 ticks gets 8 bass notes, ending at 7680,
    // but 17 drum beats. The bass alternates between the root and the fifth, 7 semitones up.
    for (uint32_t t = 0; t + 960 <= total; t += 960) {
        Event(bass, 0, {0x91, root + ((t / 960) % 2 ? 7 : 0), 90});
        Event(bass, 960, {0x81, root + ((t / 960) % 2 ? 7 : 0), 0});
    }
    for (uint32_t t = 0; t + 480 <= total; t += 480) {
        Event(drums, 0, {0x99, (t / 480) % 2 ? 42 : 36, 80});
        Event(drums, 480, {0x89, (t / 480) % 2 ? 42 : 36, 0});
    }
    std::string s = "MThd";
    Put32BE(s, 6);
    // The track count must match the chunks joined below. The length 6 is explicit because the
    // literal starts with a zero.
    s += std::string("\0\1\0\4\x01\xE0", 6);  // format 1, four tracks, 480 ticks a quarter
    return s + TrackChunk(conductor) + TrackChunk(lead) + TrackChunk(bass) + TrackChunk(drums);
}

std::string MidiFileBytes(const std::vector<cNote>& melody, int32_t program, int32_t tempoBpm, int32_t transpose)
{
    std::string t;
    const uint32_t microsPerQuarter = 60000000u / static_cast<uint32_t>(tempoBpm);
    Event(t, 0, {0xFF, 0x51, 0x03, int(microsPerQuarter >> 16) & 0xFF, int(microsPerQuarter >> 8) & 0xFF,
                 int(microsPerQuarter) & 0xFF});
    Event(t, 0, {0xC0, program & 0x7F});
    Event(t, 0, {0xC1, 33});  // bass on channel 2
    uint32_t rest = 0;
    int bar = 0;
    for (const cNote& n : melody) {
        if (n.nKey == 0) {
            rest += static_cast<uint32_t>(n.nTicks);
            continue;
        }
        int key = n.nKey + transpose;
        // A bass note under every quarter that starts on a beat.
        bool bass = (bar % 480) == 0;
        // Two octaves below the melody note, and held exactly as long: its note-on and note-off
        // both follow the lead's at delta 0.
        int bassKey = key - 24;
        Event(t, rest, {0x90, key, 96});
        if (bass) Event(t, 0, {0x91, bassKey, 80});
        Event(t, static_cast<uint32_t>(n.nTicks), {0x80, key, 0});
        if (bass) Event(t, 0, {0x81, bassKey, 0});
        bar += n.nTicks;
        rest = 0;
    }
    // A closing rest has no note to carry it, so it becomes the delta of the end-of-track event
    // and the tune keeps its full length.
    Event(t, rest, {0xFF, 0x2F, 0x00});
    std::string s = "MThd";
    Put32BE(s, 6);
    s += std::string("\0\0\0\1\x01\xE0", 6);  // format 0, one track, 480 ticks a quarter
    s += "MTrk";
    Put32BE(s, static_cast<uint32_t>(t.size()));
    return s + t;
}

std::string OggTuneBytes(const std::vector<cNote>& melody, int32_t rate, int32_t channels, int32_t tempoBpm,
                         int32_t transpose)
{
    const double kPi = 3.14159265358979323846;
    const double secondsPerTick = 60.0 / (tempoBpm * 480.0);
    int64_t ticks = 0;
    for (const cNote& n : melody) ticks += n.nTicks;
    const size_t frames = static_cast<size_t>(ticks * secondsPerTick * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels), 0.0f);
    // The first entry sets the bass pitch for the whole piece. The 60 only avoids calling front()
    // on an empty melody, which renders no frames.
    const int32_t root = melody.empty() ? 60 : melody.front().nKey;
    auto hz = [&](int32_t key) { return 440.0 * std::pow(2.0, (key + transpose - 69) / 12.0); };
    size_t at = 0;
    for (const cNote& n : melody) {
        // Rounded down per note, so a note can lose part of a frame: 240 ticks at 132 bpm and
        // 44100 Hz is 10022.7, kept as 10022. Frames left over at the end stay silent.
        const size_t len = static_cast<size_t>(n.nTicks * secondsPerTick * rate);
        for (size_t i = 0; i < len && at + i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            // A quick attack and a decay keep the notes apart.
            const double env = std::min(1.0, t * 200.0) * std::exp(-3.0 * t);
            double lead = 0;
            if (n.nKey) {
                // Time restarts with each note, so the lead begins at a zero crossing; the bass
                // below uses the time of the whole piece and runs unbroken through notes and
                // rests.
                const double ph = hz(n.nKey) * t;
                lead = 0.22 * env * (std::sin(2 * kPi * ph) + 0.3 * std::sin(6 * kPi * ph));
            }
            const double bass = 0.18 * std::sin(2 * kPi * hz(root - 24) * static_cast<double>(at + i) / rate);
            float* f = &samples[(at + i) * static_cast<size_t>(channels)];
            // Any count other than 1 writes two slots per frame, so it must be at least 2. Lead
            // and bass together peak below 0.47, clear of clipping.
            if (channels == 1) {
                f[0] = static_cast<float>(lead + bass);
            } else {
                f[0] = static_cast<float>(lead + 0.7 * bass);
                f[1] = static_cast<float>(lead + 0.3 * bass);
            }
        }
        at += len;
    }
    plat::cOggEncodeArgs args;
    args.nRate = rate;
    args.nChannels = channels;
    return plat::EncodeOggVorbis(samples, args);
}

}  // namespace demo
