// Sound effects and music made by code: PCM wave files, standard MIDI files
// and Ogg Vorbis pieces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// How a wave file is laid out: the plain 16-byte "fmt " and "data", a "LIST"
// chunk before "data", or an 18-byte "fmt " (with its extension size).
enum class eWaveLayout { Plain, ListBeforeData, Fmt18 };

// One effect: a tone sliding from startHz to endHz, square or sine, fading
// out, in a PCM format of its own.
struct cToneSpec {
    const char* szFile;  // Windows-form project path
    double startHz;
    double endHz;
    int32_t nMillis;
    bool bSquare;
    int32_t nRate = 22050;
    int32_t nChannels = 1;
    int32_t nBits = 8;
    eWaveLayout layout = eWaveLayout::Plain;
};

// The bytes of the tone's wave file (stereo puts the tone on both sides).
std::string WaveFileBytes(const cToneSpec& tone);

struct cNote {
    int32_t nKey;     // MIDI key, 0 = rest
    int32_t nTicks;   // length at 480 ticks a quarter note
};

// The bytes of a format-0 MIDI file playing the melody on one instrument over
// a bass line of the melody's root an octave down.
std::string MidiFileBytes(const std::vector<cNote>& melody, int32_t program, int32_t tempoBpm, int32_t transpose);

// The bytes of a format-1 MIDI file: a conductor track (tempo, a marker, a
// tempo change halfway), a melody track in running status, a bass track and a
// drum track, on the melody as the format-0 tunes play it.
std::string MultiTrackMidiFileBytes(const std::vector<cNote>& melody, int32_t tempoBpm, int32_t transpose);

// The bytes of an Ogg Vorbis piece of the melody, played by code as a soft
// square-ish lead over a sine bass (stereo: the bass a little to the left).
std::string OggTuneBytes(const std::vector<cNote>& melody, int32_t rate, int32_t channels, int32_t tempoBpm,
                         int32_t transpose);

}  // namespace demo
