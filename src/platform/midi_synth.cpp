#include "platform/midi_synth.h"

#include <fluidsynth.h>
#include <omp.h>

#include <algorithm>
#include <filesystem>

#include "platform/clock.h"

namespace plat {

namespace {

constexpr BYTE kNoteControllers[] = {123, 120};  // all notes off, all sound off

void QuietLog(int, const char*, void*) {}

}  // namespace

std::string DefaultSoundFont()
{
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return "";
}

struct cMidiSynth::cImpl {
    fluid_settings_t* pSettings = nullptr;
    fluid_synth_t* pSynth = nullptr;
    bool bFont = false;
    float* pOut = nullptr;  // where Produce writes during a render
};

cMidiSynth::cMidiSynth(uint32_t rate, const std::string& soundFont) : cMidiDevice(rate), m_pImpl(new cImpl)
{
    // FluidSynth's own messages would go to the console.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, QuietLog, nullptr);
    m_pImpl->pSettings = new_fluid_settings();
    if (!m_pImpl->pSettings) return;
    fluid_settings_setnum(m_pImpl->pSettings, "synth.sample-rate", static_cast<double>(rate));
    fluid_settings_setint(m_pImpl->pSettings, "synth.cpu-cores", 1);
    m_pImpl->pSynth = new_fluid_synth(m_pImpl->pSettings);
    // The library reads the font's samples in an OpenMP region: a team of one
    // spares starting a thread per core that then spin beside the frames.
    omp_set_num_threads(1);
    if (m_pImpl->pSynth && !soundFont.empty())
        m_pImpl->bFont = fluid_synth_sfload(m_pImpl->pSynth, soundFont.c_str(), 1) != FLUID_FAILED;
}

cMidiSynth::~cMidiSynth()
{
    Detach();
    if (m_pImpl->pSynth) delete_fluid_synth(m_pImpl->pSynth);
    if (m_pImpl->pSettings) delete_fluid_settings(m_pImpl->pSettings);
}

bool cMidiSynth::HasSoundFont() const { return m_pImpl->bFont; }

void cMidiSynth::Render(float* out, int frames)
{
    if (!out || frames <= 0) return;
    m_pImpl->pOut = out;
    Advance(static_cast<uint64_t>(frames), IsVirtualClock());
    m_pImpl->pOut = nullptr;
}

void cMidiSynth::Produce(uint64_t frames)
{
    float* out = m_pImpl->pOut;
    if (!out) return;
    int n = static_cast<int>(frames);
    if (m_pImpl->bFont)
        fluid_synth_write_float(m_pImpl->pSynth, n, out, 0, 2, out, 1, 2);
    else
        std::fill(out, out + 2 * static_cast<size_t>(n), 0.0f);
    m_pImpl->pOut = out + 2 * static_cast<size_t>(n);
}

void cMidiSynth::Play(const cMidiRecord& r)
{
    if (!m_pImpl->bFont) return;
    fluid_synth_t* s = m_pImpl->pSynth;
    if (r.nType == MEVT_LONGMSG) {
        // A system-exclusive message: FluidSynth takes it without its F0 and F7.
        if (r.nParm < 2 || r.pLong[0] != 0xF0) return;
        int len = static_cast<int>(r.nParm) - 1;
        if (r.pLong[r.nParm - 1] == 0xF7) --len;
        fluid_synth_sysex(s, reinterpret_cast<const char*>(r.pLong + 1), len, nullptr, nullptr, nullptr, 0);
        return;
    }
    if (r.nType != MEVT_SHORTMSG) return;
    int status = r.nParm & 0xFF, d1 = (r.nParm >> 8) & 0x7F, d2 = (r.nParm >> 16) & 0x7F;
    int ch = status & 0x0F;
    // System statuses (the end-of-song record among them) and data bytes without a status are not sent.
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, ch, d1); break;
    case 0x90: fluid_synth_noteon(s, ch, d1, d2); break;
    case 0xA0: fluid_synth_key_pressure(s, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(s, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(s, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7)); break;
    default: break;
    }
}

void cMidiSynth::Silence(bool cut)
{
    if (!m_pImpl->bFont) return;
    for (int ch = 0; ch < 16; ++ch)
        for (BYTE cc : kNoteControllers)
            if (cut || cc == 123) fluid_synth_cc(m_pImpl->pSynth, ch, cc, 0);
}

}  // namespace plat
