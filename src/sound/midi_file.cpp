/*
 * Converts a standard MIDI file of format 0 or 1 into a format 0 image with one track, and works
 * out its length in seconds. The bytes pass from ReadFile or Convert through CheckHeader to
 * ToSingleTrack, which parses the tracks into events with absolute times, merges them by time,
 * measures them and writes them out again. Events hold offsets into the source bytes, not copies,
 * so the source must stay alive until BuildTrack is done. Any refusal leaves the image empty and
 * the length 0.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <iterator>

#include "base/log.h"
#include "base/outside_file.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace {

constexpr uint32_t kSyntheticEnd = 0xFFFFFFFFu;  // the end-of-track node the conversion appends
constexpr uint32_t kDefaultTempo = 500000;       // microseconds a quarter note

uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
// The bytes are widened to unsigned first, since shifting a promoted int by 24 could run into its
// sign bit.
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

void PutBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

// Returns the number of bytes read, or 0 when the data ends early or a fourth byte still has its
// continuation bit. The bytes 81 48 give 1 * 128 + 72 = 200 and the result 2.
int ReadVlq(const uint8_t* data, size_t avail, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (static_cast<size_t>(i) >= avail) return 0;
        value = (value << 7) | (data[i] & 0x7F);
        if (!(data[i] & 0x80)) return i + 1;
    }
    return 0;
}

int WriteVlq(uint8_t* out, uint32_t value)
{
    // Four bytes of 7 bits hold 28 bits at most; out must have room for all four. 200 needs two
    // groups and becomes 81 48, while 0 still takes one byte.
    if (value > 0x0FFFFFFF) return 0;
    int n = 1;
    while (n < 4 && (value >> (7 * n))) ++n;
    for (int i = 0; i < n; ++i) {
        uint8_t b = uint8_t((value >> (7 * (n - 1 - i))) & 0x7F);
        out[i] = b | (i + 1 < n ? 0x80 : 0);
    }
    return n;
}

// The result is dropped here, so a failed read shows only as an empty m_vImage.
cMidiFile::cMidiFile(const std::string& file) { ReadFile(file); }

cMidiFile::~cMidiFile() = default;

// Always returns false, so a failing step can log, clear the image and leave in one statement.
bool cMidiFile::Refuse(const char* why)
{
    RunLogErr("Midi %s Init %s", m_strFile.c_str(), why);
    m_vImage.clear();
    return false;
}

bool cMidiFile::ReadFile(const std::string& file)
{
    m_strFile = file;
    m_vImage.clear();
    m_dLength = 0;
    std::string real = plat::ResolveProjectPath(file);
    std::string bytes;
    if (real.empty() || !ReadOutsideFile(real, file, kMaxMidiFileBytes, bytes)) {
        RunLogErr(SJ("Midi %s Create ファイルが開けません"), m_strFile.c_str());
        return false;
    }
    // bytes lives until Convert returns, which covers the whole use of the event offsets.
    return Convert(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool cMidiFile::Convert(const uint8_t* data, size_t size)
{
    m_vImage.clear();
    m_dLength = 0;
    return CheckHeader(data, size);
}

bool cMidiFile::CheckHeader(const uint8_t* data, size_t size)
{
    const char* notSmf4 = SJ("標準MIDIでない(4)");
    // The size tests grow step by step so that each read is covered by the one before it.
    // Requiring a header length of 6 is what fixes the first track chunk at offset 14.
    if (size < 4 || !std::equal(data, data + 4, "MThd")) return Refuse(notSmf4);
    if (size < 8) return Refuse(SJ("ファイルが途中で終わっています"));
    if (Be32(data + 4) != 6) return Refuse(SJ("標準MIDIでない(6)"));
    if (size < 14) return Refuse(SJ("ファイルが途中で終わっています"));
    uint32_t format = Be16(data + 8);
    if (format == 2) return Refuse(SJ("対応フォーマットが2でない"));
    if (format > 2) return Refuse(SJ("対応フォーマットが0または1でない"));
    if (size < 18) return Refuse(SJ("ファイルが途中で終わっています"));
    if (!std::equal(data + 14, data + 18, "MTrk")) return Refuse(notSmf4);
    return ToSingleTrack(data, size);
}

bool cMidiFile::ToSingleTrack(const uint8_t* data, size_t size)
{
    uint32_t tracks = Be16(data + 10);
    uint32_t division = Be16(data + kMidiDivisionAt);
    if (tracks == 0) return Refuse(SJ("トラックがありません"));
    // Ticks per quarter of 0, or an SMPTE rate with 0 ticks a frame, would divide by zero.
    if (division == 0 || ((division & 0x8000) && (division & 0xFF) == 0)) return Refuse(SJ("時間単位が0です"));
    std::vector<cEvent> events;
    if (!ParseTrack(data, size, tracks, events)) return false;
    MergeTracks(events);
    double length = CalcLength(data, events, division);
    if (!BuildTrack(data, events, static_cast<uint16_t>(division))) return false;
    // Stored only after the last step that can fail, so a refused file keeps the 0 set by Convert.
    m_dLength = length;
    return true;
}

bool cMidiFile::ParseTrack(const uint8_t* data, size_t size, uint32_t tracks, std::vector<cEvent>& events)
{
    const char* truncated = SJ("ファイルが途中で終わっています");
    // CheckHeader has made sure of 18 bytes, and the checks in the loop keep pos at or below size
    // whenever a new track starts, so size - pos cannot wrap.
    size_t pos = 14;
    uint64_t endTime = 0;
    for (uint32_t track = 0; track < tracks; ++track) {
        // The chunk id and length are skipped: the track ends at its end-of-track
        // event and the next chunk follows it. Every read below stops at the
        // file's end, so a wrong length does no harm.
        if (size - pos < 8) return Refuse(truncated);
        pos += 8;
        uint64_t time = 0;
        uint8_t running = 0;
        for (;;) {
            uint32_t delta;
            int n = ReadVlq(data + pos, size - pos, delta);
            // With fewer than four bytes left the number may simply be cut short; otherwise it is
            // malformed.
            if (n == 0) return Refuse(pos + 4 > size ? truncated : SJ("可変長数値が不正です"));
            pos += n;
            time += delta;
            // Summed in 64 bits and limited here, because an event stores its time in 32.
            if (time > 0xFFFFFFFFu) return Refuse(SJ("時間が大きすぎます"));
            if (pos >= size) return Refuse(truncated);
            uint8_t status = running;
            // A byte with the top bit set is a new status and is consumed. Otherwise the previous
            // status applies again and the byte is already data: after 90 3C 64, the bytes 00 3E
            // 64 are a delta of 0 and another 90 event.
            if (data[pos] & 0x80) status = data[pos++];
            running = status;
            size_t start = pos;
            // The mask matches C0 to DF, program change and channel pressure, which carry one data
            // byte where the other channel messages carry two.
            if ((status & 0xE0) == 0xC0) {
                pos += 1;
            } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
                if (status == 0xFF) {
                    if (pos >= size) return Refuse(truncated);
                    ++pos;  // meta type
                }
                uint32_t len;
                n = ReadVlq(data + pos, size - pos, len);
                if (n == 0) return Refuse(pos + 4 > size ? truncated : SJ("可変長数値が不正です"));
                pos += n;
                // Compared with what is left rather than by adding to pos, so a huge length cannot
                // overflow the sum.
                if (len > size - pos) return Refuse(SJ("イベントの長さがファイルを越えています"));
                pos += len;
                // start points at the meta type, so the stored bytes of a meta event are type,
                // length and content, ready to be copied as they are. The time of the dropped end
                // still counts towards endTime.
                if (status == 0xFF && data[start] == 0x2F) break;  // end of track: not stored
            } else {
                pos += 2;
            }
            // Checked before the event is stored, so each stored range lies within the file and
            // the later steps can read it without checking again.
            if (pos > size) return Refuse(truncated);
            events.push_back(cEvent{static_cast<uint32_t>(time), track, static_cast<uint32_t>(start),
                                    static_cast<uint32_t>(pos - start), status});
        }
        endTime = std::max(endTime, time);
    }
    events.push_back(cEvent{static_cast<uint32_t>(endTime), tracks - 1, kSyntheticEnd, 0, 0xFF});
    return true;
}

void cMidiFile::MergeTracks(std::vector<cEvent>& events)
{
    // Smallest time first; on equal times the lower track; within a track the
    // file order. The appended end, last of the last track at the latest time, stays last.
    std::stable_sort(events.begin(), events.end(), [](const cEvent& a, const cEvent& b) {
        // Events of one track at one time compare equal, so only the stable sort keeps a program
        // change ahead of the note that follows it on the same tick.
        return a.nTime != b.nTime ? a.nTime < b.nTime : a.nTrack < b.nTrack;
    });
}

double cMidiFile::CalcLength(const uint8_t* data, const std::vector<cEvent>& events, uint32_t division) const
{
    double tempo = kDefaultTempo, length = 0;
    uint32_t last = 0;
    for (const cEvent& e : events) {
        if (e.nStatus != 0xFF) continue;
        bool end = e.nData == kSyntheticEnd;
        bool isTempo = !end && e.nSize >= 5 && data[e.nData] == 0x51 && data[e.nData + 1] == 3;
        // Other meta events do not change the tempo; their ticks are counted when the next tempo
        // event or the end closes the stretch.
        if (!end && !isTempo) continue;
        // The stretch is charged at the tempo in force before this event, which is why the new
        // tempo is read afterwards. At 480 ticks a quarter, 960 ticks at 500000 add 1 second, and
        // 960 more at 250000 add 0.5. The events must already be sorted, or the tick difference
        // would wrap.
        length += tempo * 1e-6 * double(e.nTime - last) / double(division);
        last = e.nTime;
        if (isTempo) {
            const uint8_t* t = data + e.nData + 2;
            // Three bytes, high first: 07 A1 20 is 500000.
            tempo = double((uint32_t(t[0]) << 16) | (uint32_t(t[1]) << 8) | t[2]);
        }
    }
    return length;
}

bool cMidiFile::BuildTrack(const uint8_t* data, const std::vector<cEvent>& events, uint16_t division)
{
    size_t total = kMidiImageHeader;
    // An upper bound for the reserve: four bytes of delta, one of status, then the data. The real
    // size is taken from the image at the end.
    for (const cEvent& e : events) total += 4 + 1 + (e.nData == kSyntheticEnd ? 2 : e.nSize);
    std::vector<uint8_t> image;
    image.reserve(total);
    // Format 0 with one track. The bytes after MTrk start as zero and receive the track length
    // once it is known.
    const uint8_t head[kMidiImageHeader] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                            uint8_t(division >> 8), uint8_t(division), 'M', 'T', 'r', 'k'};
    image.assign(head, head + kMidiImageHeader);
    uint32_t previous = 0;
    for (const cEvent& e : events) {
        uint8_t vlq[4];
        // Absolute times become deltas again: events at ticks 480, 480 and 960 are written with
        // 480, 0 and 480.
        int n = WriteVlq(vlq, e.nTime - previous);
        if (n == 0) return Refuse(SJ("時間が大きすぎます"));
        previous = e.nTime;
        image.insert(image.end(), vlq, vlq + n);
        // Written out for each event, because merging can put events of other tracks between those
        // that shared a running status.
        image.push_back(e.nStatus);
        if (e.nData == kSyntheticEnd) {
            image.push_back(0x2F);
            image.push_back(0x00);
        } else {
            image.insert(image.end(), data + e.nData, data + e.nData + e.nSize);
        }
    }
    // Offset 18 follows the 14 header bytes and the four of MTrk; the length leaves out the image
    // header itself.
    PutBe32(image.data() + 18, static_cast<uint32_t>(image.size() - kMidiImageHeader));
    m_vImage = std::move(image);
    return true;
}
