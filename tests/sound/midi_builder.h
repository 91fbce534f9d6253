// Standard MIDI files written byte by byte by the tests: each event is given
// as its raw bytes, so running status and odd layouts are spelled out.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace miditest {

inline std::string Vlq(uint32_t v)
{
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

inline std::string Be(uint32_t v, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xFF));
    return out;
}

struct cTrack {
    std::string sBytes;
    // delta, then the event's bytes as they stand in the file.
    cTrack& Ev(uint32_t delta, std::initializer_list<int> bytes)
    {
        sBytes += Vlq(delta);
        for (int b : bytes) sBytes.push_back(char(b));
        return *this;
    }
    cTrack& Raw(uint32_t delta, const std::string& bytes)
    {
        sBytes += Vlq(delta) + bytes;
        return *this;
    }
    cTrack& End(uint32_t delta = 0) { return Ev(delta, {0xFF, 0x2F, 0x00}); }
    cTrack& Tempo(uint32_t delta, uint32_t micros) { return Raw(delta, "\xFF\x51\x03" + Be(micros, 3)); }
    cTrack& SysEx(uint32_t delta, const std::string& body) { return Raw(delta, "\xF0" + Vlq(uint32_t(body.size())) + body); }
    // A note on and its note off after len ticks (running status off).
    cTrack& Note(uint32_t delta, int ch, int key, uint32_t len)
    {
        Ev(delta, {0x90 | ch, key, 100});
        return Ev(len, {0x80 | ch, key, 0});
    }
};

inline std::string Chunk(const cTrack& t) { return "MTrk" + Be(uint32_t(t.sBytes.size()), 4) + t.sBytes; }

inline std::string Smf(int format, int division, const std::vector<cTrack>& tracks)
{
    std::string s = "MThd" + Be(6, 4) + Be(format, 2) + Be(uint32_t(tracks.size()), 2) + Be(division, 2);
    for (const cTrack& t : tracks) s += Chunk(t);
    return s;
}

// A piece of n notes one after the other on channel 0, each len ticks.
inline std::string Scale(int n, uint32_t len, int division = 96)
{
    cTrack t;
    for (int i = 0; i < n; ++i) t.Note(0, 0, 48 + i % 36, len);
    return Smf(0, division, {t.End()});
}

}  // namespace miditest
