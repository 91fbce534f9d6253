#include "demo_sounds.h"

#include <string>
#include <vector>

#include "demo_files.h"
#include "demo_sound_files.h"

namespace demo {

const char* const kSysSoundFiles[kSysSoundCount] = {
    "wave\\sys00.wav", "wave\\sys01.wav", "wave\\sys02.wav", "wave\\sys03.wav", "wave\\sys04.wav", "wave\\sys05.wav",
    "wave\\sys06.wav", "wave\\sys07.wav", "wave\\sys08.wav", "wave\\sys09.wav", "wave\\sys10.wav", "wave\\sys11.wav",
    "wave\\sys12.wav", "wave\\sys13.wav", "wave\\sys14.wav", "wave\\sys15.wav", "wave\\sys16.wav",
};

const char* const kSoundRecordNames[kSoundRecordCount] = {"", "jump", "coin", "shot", "goal"};
const char* const kSoundRecordFiles[kSoundRecordCount] = {"", "wave\\Jump.wav", "wave\\Coin.wav", "wave\\Shot.wav",
                                                          "wave\\Goal.wav"};

// The title piece is Ogg Vorbis; the stage select's is Ogg under an extension
// the music manager does not know, so it finds the Ogg player by trying it.
const char* const kBgmRecordNames[kBgmRecordCount] = {"", "title", "stage", "worldmap", "option", "select"};
const char* const kBgmRecordFiles[kBgmRecordCount] = {"",
                                                      "bgm\\Title.ogg",
                                                      "bgm\\Stage.mid",
                                                      "bgm\\WorldMap.mid",
                                                      "bgm\\Option.mid",
                                                      "bgm\\Select.oga"};

namespace {

// A cheerful tune in C major: eighth notes (240 ticks) and quarters.
std::vector<cNote> Tune()
{
    const int C = 60, D = 62, E = 64, F = 65, G = 67, A = 69, B = 71, C2 = 72;
    return {{C, 240}, {E, 240}, {G, 240}, {C2, 240}, {B, 240}, {G, 240}, {A, 480},
            {F, 240}, {A, 240}, {C2, 240}, {A, 240}, {G, 480}, {E, 480},
            {D, 240}, {F, 240}, {A, 240}, {G, 240}, {F, 240}, {E, 240}, {D, 480},
            {E, 240}, {G, 240}, {D, 240}, {B - 12, 240}, {C, 960}, {0, 480}};
}

}  // namespace

bool WriteSounds()
{
    for (int i = 0; i < kSysSoundCount; ++i) {
        // A short blip a little higher for each system sound.
        double hz = 440.0 + 60.0 * i;
        cToneSpec tone{kSysSoundFiles[i], hz, hz * (i % 2 ? 1.5 : 0.75), 90 + 10 * (i % 4), i % 3 == 0};
        // The confirm sound as CD-rate stereo, so the mixer's conversions show.
        if (i == 1) {
            tone.nRate = 44100;
            tone.nChannels = 2;
            tone.nBits = 16;
        }
        if (!WriteProjectFile(tone.szFile, WaveFileBytes(tone))) return false;
    }
    const cToneSpec effects[] = {
        {"wave\\Jump.wav", 300, 900, 180, true, 48000, 1, 16, eWaveLayout::ListBeforeData},
        {"wave\\Coin.wav", 990, 1320, 120, true, 11025, 1, 8, eWaveLayout::Fmt18},
        {"wave\\Shot.wav", 1200, 300, 110, false},
        {"wave\\Goal.wav", 523, 1046, 500, false},
    };
    for (const cToneSpec& t : effects)
        if (!WriteProjectFile(t.szFile, WaveFileBytes(t))) return false;
    // The five screen tunes the music manager opens, and the stage's own.
    struct cTuneFile {
        const char* szFile;
        int32_t nProgram, nTempo, nTranspose;
    };
    const cTuneFile tunes[] = {
        {"bgm\\Title.mid", 80, 132, 0},
        {"bgm\\Challenge.mid", 81, 150, 2},
        {"bgm\\Option.mid", 4, 100, -5},
        {"bgm\\Stage.mid", 80, 140, 5},
    };
    for (const cTuneFile& t : tunes)
        if (!WriteProjectFile(t.szFile, MidiFileBytes(Tune(), t.nProgram, t.nTempo, t.nTranspose))) return false;
    if (!WriteProjectFile("bgm\\Title.ogg", OggTuneBytes(Tune(), 44100, 2, 132, 0))) return false;
    if (!WriteProjectFile("bgm\\Select.oga", OggTuneBytes(Tune(), 22050, 1, 160, 7))) return false;
    // The world map's music is a format-1 piece of several tracks.
    return WriteProjectFile("bgm\\WorldMap.mid", MultiTrackMidiFileBytes(Tune(), 112, -3));
}

}  // namespace demo
