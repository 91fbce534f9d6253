// MIDI files: whatever the bytes, the conversion gives a well-formed image or
// none, and the stream buffers walk the whole image in whole records, each
// buffer ending in a position callback.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "sound/midi_file.h"
#include "sound/midi_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cMidiFile f("fuzz.mid");
    if (!f.Convert(data, size)) return 0;
    const std::vector<uint8_t>& img = f.Image();
    if (img.size() < kMidiImageHeader + 4 || std::memcmp(img.data(), "MThd", 4) != 0) std::abort();
    // Every image ends with the one end-of-track.
    if (std::memcmp(img.data() + img.size() - 3, "\xFF\x2F\x00", 3) != 0) std::abort();

    std::vector<char> buffer(cMidiStream::kBufferSize);
    MIDIHDR h;
    h.lpData = buffer.data();
    h.dwBufferLength = cMidiStream::kBufferSize;
    DWORD carry = 0;
    bool tooLarge = false;
    size_t pos = kMidiImageHeader;
    while (pos < img.size()) {
        size_t used = FillMidiBuffer(img, pos, h, carry, tooLarge);
        if (used == 0 || used > img.size() - pos || h.dwBytesRecorded > h.dwBufferLength) std::abort();
        pos += used;
        if (h.dwBytesRecorded == 0) continue;  // only skipped events
        DWORD at = 0, last = 0;
        while (at < h.dwBytesRecorded) {
            MIDIEVENT ev;
            if (h.dwBytesRecorded - at < sizeof ev) std::abort();
            std::memcpy(&ev, buffer.data() + at, sizeof ev);
            last = ev.dwEvent;
            at += sizeof ev;
            if (ev.dwEvent & MEVT_F_LONG) at += (MEVT_EVENTPARM(ev.dwEvent) + 3) & ~3u;
        }
        if (at != h.dwBytesRecorded || !(last & MEVT_F_CALLBACK)) std::abort();
    }
    return 0;
}
