// An open record file. Reading works on the whole file in memory, so every
// count can be checked against the bytes left before anything is allocated.
// Writing collects the bytes and puts them on disk at close, atomically.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// Who a file comes from decides what a count beyond the entries its version
// registers means. The project's own files (System.dat, the databases) are the
// author's: such a count is a checked-access failure, which closes the program.
// The player's files and files passed around (options, saves, rankings, stages,
// replays) are outside input: the count marks the file damaged and its reader
// refuses it or keeps its defaults, so one bad word never ends the game.
enum class eRecordSource { Project, Outside };

class cRecordFile {
public:
    // A reader over bytes (the version word already consumed by the caller or not).
    static std::unique_ptr<cRecordFile> FromBytes(std::string bytes, std::string name);
    static std::unique_ptr<cRecordFile> ForWriting(std::string name, std::string realPath);

    bool IsWriter() const { return m_bWriter; }
    const std::string& Name() const { return m_sName; }

    // Reads exactly n bytes; when fewer are left nothing is read, the file
    // counts as ended (every later read fails) and false is returned. Inline:
    // a stage is read a few bytes at a time, hundreds of thousands of times.
    bool Read(void* dst, size_t n)
    {
        if (m_bEnded || n > m_sBytes.size() - m_nPos) {
            m_bEnded = true;
            return false;
        }
        if (n) std::memcpy(dst, m_sBytes.data() + m_nPos, n);
        m_nPos += n;
        return true;
    }
    template <class T>
    bool ReadValue(T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Read(&v, sizeof v);
    }
    size_t Remaining() const { return m_bEnded ? 0 : m_sBytes.size() - m_nPos; }
    size_t Position() const { return m_nPos; }
    // Ends the file here: what follows counts as missing (a damaged count or length).
    void MarkEnded();
    // True once a read hit the end of the file or a damaged count.
    bool Ended() const { return m_bEnded; }

    void SetSource(eRecordSource source) { m_Source = source; }
    eRecordSource Source() const { return m_Source; }
    // A count beyond the registered entries in an outside file: the file ends here.
    void MarkSurplus()
    {
        m_bSurplus = true;
        m_bEnded = true;
    }
    bool HadSurplus() const { return m_bSurplus; }

    void Write(const void* src, size_t n);
    template <class T>
    void WriteValue(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Write(&v, sizeof v);
    }
    const std::string& Bytes() const { return m_sBytes; }
    const std::string& RealPath() const { return m_sRealPath; }

private:
    std::string m_sName, m_sRealPath, m_sBytes;
    size_t m_nPos = 0;
    bool m_bWriter = false;
    bool m_bEnded = false;
    bool m_bSurplus = false;
    eRecordSource m_Source = eRecordSource::Project;
};

using RecordFilePtr = std::unique_ptr<cRecordFile>;

// Where a record file's name may lead. A path named inside the project's own
// files stays in the project; a file the player names (command line, FreeStage,
// a file dialog) may lie anywhere, "..\elsewhere\x" included.
enum class ePathScope { Project, Anywhere };

// The largest record file read: the largest the editor makes is a stage of the
// largest map, some tens of megabytes; a save or a setting file is a few kilobytes.
inline constexpr uint64_t kMaxRecordFileBytes = uint64_t{256} << 20;

// Opens for reading and consumes the version word into nFileVersion; null when
// missing or newer than nCurVersion (then nFileVersionFlag = 1). An empty name
// opens "err". name is a Windows-form path of the project (or an absolute path).
RecordFilePtr OpenRecordFile(const std::string& name, eRecordSource source = eRecordSource::Project);
// The same for a name already resolved to realPath (name is what messages show).
RecordFilePtr OpenRecordFileAt(const std::string& realPath, const std::string& name,
                               eRecordSource source = eRecordSource::Project);
// The same over a file's bytes already in memory (the version word first).
RecordFilePtr OpenRecordBytes(std::string bytes, const std::string& name,
                              eRecordSource source = eRecordSource::Project);
// Starts a file and writes nCurVersion; null when the name is empty or no file
// can be created there (missing or read-only folder).
RecordFilePtr CreateRecordFile(const std::string& name);
// The same for a name already resolved to realPath (name is what messages show).
RecordFilePtr CreateRecordFileAt(const std::string& realPath, const std::string& name);
// Closes; a writer puts its bytes on disk here (temporary file, sync, rename).
// Returns false when a writer could not be saved (a run-log line names the file).
bool CloseRecordFile(RecordFilePtr& file);

// Real path of a record file's name: inside the project for relative names,
// as given for absolute ones (the player's own files given on the command line);
// with ePathScope::Anywhere, relative names may climb out of the project too.
std::string RecordRealPath(const std::string& name, ePathScope scope = ePathScope::Project);

// Process-wide record state (one file is read at a time).
extern int32_t nCurVersion;
extern int32_t nFileVersion;
extern int32_t nFileVersionFlag;
extern int32_t bStripCR;

// Version tests compare unsigned, as every registration does.
constexpr bool VersionAtLeast(int32_t version, int32_t n) { return static_cast<uint32_t>(version) >= static_cast<uint32_t>(n); }
constexpr bool VersionBelow(int32_t version, int32_t n) { return static_cast<uint32_t>(version) < static_cast<uint32_t>(n); }
