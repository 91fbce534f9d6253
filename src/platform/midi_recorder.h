// A MIDI device without sound for tests: time passes only when asked, in
// milliseconds, and every record played is kept with the time it played at.
// Each position callback is handled by its thread before time goes on, so
// what it records is the same on every run.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/midistream.h"

namespace plat {

class cMidiRecorder : public cMidiDevice {
public:
    struct cEntry {
        uint64_t nMs;  // device time
        BYTE nType;    // MEVT_SHORTMSG, MEVT_TEMPO, MEVT_LONGMSG, or kSilence
        DWORD nParm;   // short message, tempo, long length, or 1 for a cut
        bool bCallback;
        DWORD_PTR nUser;  // the user field of the record's buffer
        std::vector<BYTE> vLong;
    };
    static constexpr BYTE kSilence = 0xFF;

    // Selects itself as the device streams open on.
    cMidiRecorder();
    ~cMidiRecorder() override;

    // Lets ms milliseconds pass.
    void Run(uint64_t ms);
    std::vector<cEntry> Entries() const;
    void Clear();

protected:
    void Produce(uint64_t) override {}
    void Play(const cMidiRecord& record) override;
    void Silence(bool cut) override;

private:
    std::vector<cEntry> m_vEntries;  // written under the device lock, read after Run
};

}  // namespace plat
