// Standard MIDI files of format 0 and 1, converted once into a single-track
// format-0 image in memory that the stream player walks while it plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Variable-length quantities of the MIDI file format. ReadVlq never reads more
// than avail bytes: 0 when the value runs past them or carries the continuation
// bit in all four bytes. WriteVlq writes 1 to 4 bytes; 0 for values above 0x0FFFFFFF.
int ReadVlq(const uint8_t* data, size_t avail, uint32_t& value);
int WriteVlq(uint8_t* out, uint32_t value);

// Offsets into the converted image.
// A piece of music is some tens of kilobytes.
inline constexpr uint64_t kMaxMidiFileBytes = uint64_t{16} << 20;
inline constexpr size_t kMidiImageHeader = 22;  // "MThd", 6, 0, 1, division, "MTrk", length
inline constexpr size_t kMidiDivisionAt = 12;

class cMidiFile {
public:
    explicit cMidiFile(const std::string& file);
    virtual ~cMidiFile();
    cMidiFile(const cMidiFile&) = delete;
    cMidiFile& operator=(const cMidiFile&) = delete;

    // Reads the whole file and converts it; false (and no image) on failure,
    // with the reason in the run log.
    bool ReadFile(const std::string& file);
    // Checks and converts a file's bytes (ReadFile after reading; the fuzz target).
    bool Convert(const uint8_t* data, size_t size);

    bool HasImage() const { return !m_vImage.empty(); }
    const std::vector<uint8_t>& Image() const { return m_vImage; }
    const std::string& FileName() const { return m_strFile; }
    // Song length in seconds, 0 without an image.
    double Length() const { return m_dLength; }

protected:
    cMidiFile() = default;

    std::vector<uint8_t> m_vImage;  // empty when reading or converting failed
    std::string m_strFile;
    double m_dLength = 0;

private:
    // One event of a source track: its data bytes stay in the file's bytes.
    struct cEvent {
        uint32_t nTime;   // absolute ticks
        uint32_t nTrack;
        uint32_t nData;   // offset of the data bytes in the file (after the status)
        uint32_t nSize;   // number of data bytes
        uint8_t nStatus;
    };

    bool CheckHeader(const uint8_t* data, size_t size);
    bool ToSingleTrack(const uint8_t* data, size_t size);
    bool ParseTrack(const uint8_t* data, size_t size, uint32_t tracks, std::vector<cEvent>& events);
    static void MergeTracks(std::vector<cEvent>& events);
    double CalcLength(const uint8_t* data, const std::vector<cEvent>& events, uint32_t division) const;
    bool BuildTrack(const uint8_t* data, const std::vector<cEvent>& events, uint16_t division);
    // Logs "Midi <file> Init <why>".
    bool Refuse(const char* why);
};
