// Plays a converted MIDI file through a MIDI stream in two alternating
// buffers, refilled by a callback thread of its own; once or looping.
//
// The callback thread and the controlling thread share the read position, the
// next-buffer index and the state: one mutex of the stream guards them. It is
// never held across a send or a box.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/thread.h"
#include "platform/midi_types.h"
#include "sound/midi_file.h"

// Fills a stream buffer with the records of a converted image from offset
// from, clearing the buffer first: as many whole events as fit; the end of the
// song ends the buffer; the last record asks for a position callback. Meta
// events other than the tempo write nothing: their ticks, in carry, go to the
// next record written, in this buffer or the next. A system-exclusive message
// too large for an empty buffer is skipped (tooLarge set). Returns the image
// bytes consumed.
size_t FillMidiBuffer(const std::vector<uint8_t>& image, size_t from, MIDIHDR& header, DWORD& carry, bool& tooLarge);

class cMidiStream : public cMidiFile {
public:
    static constexpr int kBuffers = 2;
    static constexpr DWORD kBufferSize = 24000;
    enum : int32_t { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2 };

    explicit cMidiStream(const std::string& file);
    ~cMidiStream() override;

    void Restart(bool loop);
    // pause 0: stop and rewind, the first buffer queued again; 1: pause while playing.
    void Stop(int pause);

    int32_t State() const;
    // The image bytes the next buffer starts at.
    size_t ReadPosition() const;

private:
    void Open();
    size_t FillBuffer(size_t from, MIDIHDR& header);
    // The *Locked operations expect m_mutex held.
    void OutLocked();
    void RestartLocked(bool loop);
    void StopLocked(int pause);
    void OnPosition(const MIDIHDR* header);
    // Logs "Midi <file> <what> <error text>" for a failed stream call.
    void LogError(const char* what, MMRESULT r) const;
    static unsigned MidiCallbackThread(void* arg);

    mutable std::mutex m_mutex;
    HMIDISTRM m_hStream = nullptr;
    MIDIHDR m_Header[kBuffers];
    std::vector<char> m_vBuffer[kBuffers];
    int32_t m_nNext = 0;
    size_t m_nRead = kMidiImageHeader;
    DWORD m_nCarry = 0;  // ticks of meta events skipped at the end of the last buffer
    int32_t m_nState = STATE_STOPPED;
    bool m_bLoop = false;
    bool m_bToldSysEx = false;
    cThread m_Thread;
};
