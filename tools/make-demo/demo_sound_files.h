// Sound effects and music made by code: PCM wave files and standard MIDI files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// One effect: a tone sliding from startHz to endHz, square or sine, fading out.
struct cToneSpec {
    const char* szFile;  // Windows-form project path
    double startHz;
    double endHz;
    int32_t nMillis;
    bool bSquare;
};

// The bytes of a wave file: PCM, 22050 Hz, 8 bit, mono.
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

}  // namespace demo
