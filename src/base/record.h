// cRecord: the base of every persistent record. A class lists its stored
// members for one format version in Init, and the one generic reader and
// writer walk that list, so a member cannot be read and written differently.
//
// Table entries hold the member's offset inside the record, not its address,
// so copies (construction, assignment, vector growth) always describe their
// own members. For the same reason one table serves every record of a class
// and version: it is built once by Init and shared (a stage holds tens of
// thousands of records, and a table each cost most of their memory and load).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/checked.h"
#include "base/record_file.h"

// What a reader does with a damaged file, for the wording of its run-log line:
// it keeps what was read (the rest keeps its previous values, or, read into a
// fresh record, is empty) or refuses it.
enum class eDamaged { Kept, KeptRestEmpty, Refused };

struct cFieldDesc {
    ptrdiff_t offset = 0;  // from the record's base
    int32_t count = 0;     // elements in the run
    int8_t elemSize = 0;   // 1, 2, 4 or 8
};

struct cStrDesc {
    ptrdiff_t offset = 0;
};

// The members one version of one class stores, in image order.
struct cRecordLayout {
    const std::type_info* pType = nullptr;  // null: built by a direct Init call, not shared
    int32_t nVersion = 0;
    // The class's Init registers nothing: its records keep the tables they
    // were given by hand.
    bool bPassive = false;
    cVecChk<cFieldDesc> fields;
    cVecChk<cStrDesc> strings;
};

class cRecord {
public:
    cRecord() = default;
    cRecord(const cRecord&) = default;
    cRecord& operator=(const cRecord&) = default;
    virtual ~cRecord() = default;

    virtual void Reserved1(int32_t) {}
    // Registers the members stored by the given version, in image order; changes
    // no value. A member stored from version N on is registered under
    // VersionAtLeast(version, N); one stored only in versions A to B under
    // VersionAtLeast(version, A) && VersionBelow(version, B + 1). The field count
    // of the image is the number of runs: Field(arr) is one run, FieldEach(arr)
    // one per element (same bytes, different count); each class uses the form its
    // files have.
    virtual void Init(int32_t) {}
    // Read and Write move the record image; overrides call the base first and
    // then move their appended parts. Read returns false when the file ended
    // early or was damaged inside this record.
    virtual bool Read(cRecordFile& f);
    virtual bool Write(cRecordFile& f);
    bool ReadStrings(cRecordFile& f);
    void WriteStrings(cRecordFile& f);

    // 1 when the file was opened and read (also when it ended early or held a
    // surplus count: then *damaged is set and a run-log line names the file,
    // worded by what the caller does with it), 0 when it is missing or newer
    // than the current version.
    int LoadFile(const std::string& path, bool* damaged = nullptr, eDamaged onDamage = eDamaged::Kept);
    // 1 when written; the old file stays whole when the save fails.
    int SaveFile(const std::string& path);

    // Where the files of this class come from (see eRecordSource); LoadFile
    // opens with it. The player's and shared files override it.
    virtual eRecordSource FileSource() const { return eRecordSource::Project; }

    void Clear();
    void CopyFrom(const cRecord& src);
    void StripCR();

    int32_t FieldCount() const { return static_cast<int32_t>(Fields().size()); }
    int32_t StringCount() const { return static_cast<int32_t>(Strings().size()); }
    // Size of the image the current registration gives (without appended parts).
    size_t ImageSize() const;

protected:
    // Makes the tables those of the version given: the shared table of this
    // class and version, built by Init the first time. Records call this, not
    // Init, wherever they need their tables.
    void UseLayout(int32_t version);

    // Registration, used only inside Init. Every run and string must be a member
    // of this record (entries keep offsets, which copies share). Init called
    // outside UseLayout gives the record a table of its own.
    void ClearFieldTables();
    void AddFields1(void* data, int32_t count) { AddRun(data, count, 1); }
    void AddFields2(void* data, int32_t count) { AddRun(data, count, 2); }
    void AddFields4(void* data, int32_t count) { AddRun(data, count, 4); }
    void AddFields8(void* data, int32_t count) { AddRun(data, count, 8); }
    void AddStrings(std::string* s, int32_t count = 1);

    // Typed forms: one run for a scalar, one run of N for an array member
    // (a multi-dimensional array is one run of all its elements).
    template <class T>
    void Field(T& member)
    {
        using E = std::remove_all_extents_t<T>;
        CheckStored<E>();
        AddRun(&member, static_cast<int32_t>(sizeof(T) / sizeof(E)), sizeof(E));
    }
    // Each element of an array as its own run (the field count differs, the bytes do not).
    template <class E, size_t N>
    void FieldEach(E (&arr)[N])
    {
        CheckStored<E>();
        for (size_t i = 0; i < N; ++i) AddRun(&arr[i], 1, sizeof(E));
    }
    template <class E>
    void FieldRun(E* first, int32_t count)
    {
        CheckStored<E>();
        AddRun(first, count, sizeof(E));
    }
    void Str(std::string& s) { AddStrings(&s, 1); }

private:
    template <class E>
    static constexpr void CheckStored()
    {
        static_assert(std::is_arithmetic_v<E> || std::is_enum_v<E>, "only numbers are stored raw");
        // Any byte may come from a file, and only 0 and 1 are valid for bool.
        static_assert(!std::is_same_v<E, bool>, "store a flag as uint8_t or int32_t");
        static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8);
    }
    void AddRun(void* data, int32_t count, size_t elemSize);
    cRecordLayout& Registering();
    void Adopt(const cRecordLayout* layout);
    const cVecChk<cFieldDesc>& Fields() const;
    const cVecChk<cStrDesc>& Strings() const;
    bool ReadFields(cRecordFile& f);
    char* Base() { return reinterpret_cast<char*>(this); }
    const char* Base() const { return reinterpret_cast<const char*>(this); }
    std::string& StrAt(const cStrDesc& d) { return *reinterpret_cast<std::string*>(Base() + d.offset); }

    // Shared tables live as long as the program; a table of a direct Init call
    // is owned by the records copied from it.
    const cRecordLayout* m_pLayout = nullptr;
    std::shared_ptr<cRecordLayout> m_pOwnLayout;
};

// Appended parts ---------------------------------------------------------------

// A vector of plain numbers: count, then the elements raw. The reader keeps the
// elements present up to the count and appends zeros. A count the bytes left
// cannot hold leaves the vector as it was: a cut list and a damaged count look
// the same, and the bytes after a damaged count are no list at all.
template <class T>
void WritePodVector(cRecordFile& f, const std::vector<T>& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    f.WriteValue(static_cast<uint32_t>(v.size()));
    if (!v.empty()) f.Write(v.data(), v.size() * sizeof(T));
}

template <class T>
bool ReadPodVector(cRecordFile& f, std::vector<T>& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    uint32_t count;
    if (!f.ReadValue(count)) return false;
    if (count > f.Remaining() / sizeof(T)) {
        f.MarkEnded();  // a count the file cannot hold is damage
        return false;
    }
    v.resize(count);
    return count == 0 || f.Read(v.data(), count * sizeof(T));
}

template <class T>
void WriteRecordVector(cRecordFile& f, std::vector<T>& v)
{
    f.WriteValue(static_cast<uint32_t>(v.size()));
    for (auto& e : v) e.Write(f);
}

// For readers that open a record file themselves: true when the read failed or
// ran into the end of the file, after a run-log line naming the file.
bool ReportRecordFileDamage(const cRecordFile& f, bool readOk, eDamaged onDamage = eDamaged::Kept);

// Every record image takes at least its two counts.
constexpr size_t kMinRecordImage = 8;

// Reads a count and checks it against the bytes left (each element needs at
// least minElem bytes). False, with the file ended, when it cannot hold them.
bool ReadElementCount(cRecordFile& f, uint32_t& count, size_t minElem = kMinRecordImage);

// The usual reader: the old contents go, the vector becomes count copies of the
// default element, each then read. Elements are added as they are read, so a
// damaged file costs no more memory than its own bytes can describe: when the
// file ends inside the list, the vector ends with the element it ended in.
template <class T>
bool ReadRecordVector(cRecordFile& f, std::vector<T>& v, const T& defaultElem)
{
    uint32_t count;
    if (!ReadElementCount(f, count)) return false;
    v.clear();
    for (uint32_t i = 0; i < count; ++i) {
        v.push_back(defaultElem);
        if (!v.back().Read(f)) return false;
    }
    return true;
}

// The database kind: elements present are kept up to the count (so members an
// old file does not store keep their values), copies of the default appended.
// When the file ends inside the list, the elements not reached keep their values
// and no further default is appended.
template <class T>
bool ReadRecordVectorKeep(cRecordFile& f, std::vector<T>& v, const T& defaultElem)
{
    uint32_t count;
    if (!ReadElementCount(f, count)) return false;
    if (v.size() > count) v.erase(v.begin() + count, v.end());
    for (uint32_t i = 0; i < count; ++i) {
        if (i == v.size()) v.push_back(defaultElem);
        if (!v[i].Read(f)) return false;
    }
    return true;
}
