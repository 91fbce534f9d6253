#include "base/record.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <map>
#include <mutex>
#include <typeindex>
#include <utility>

#include "base/log.h"

namespace {
using LayoutKey = std::pair<std::type_index, int32_t>;

// The shared tables, one per class and version, kept for the program's life
// (never destroyed: records with static storage use them at any time).
// Records are read on the loader thread too.
struct cLayouts {
    std::mutex mtx;
    std::map<LayoutKey, std::unique_ptr<cRecordLayout>> map;
};
cLayouts& Layouts()
{
    static cLayouts* layouts = new cLayouts;
    return *layouts;
}

// The table Init is filling on this thread, and for which record.
struct cBuilding {
    const cRecord* pRecord = nullptr;
    cRecordLayout* pLayout = nullptr;
    bool bTouched = false;  // Init cleared or registered something
};
thread_local cBuilding tBuilding;

// What this thread found in the map before: a load looks up the same few
// tables for every record, and this spares it the lock.
thread_local std::map<LayoutKey, const cRecordLayout*> tSeenLayouts;

const cRecordLayout& NoLayout()
{
    static const cRecordLayout* none = new cRecordLayout;
    return *none;
}
}  // namespace

void cRecord::UseLayout(int32_t version)
{
    const std::type_info& type = typeid(*this);
    if (m_pLayout && m_pLayout->pType && m_pLayout->nVersion == version && *m_pLayout->pType == type) return;
    const LayoutKey key(type, version);
    if (auto seen = tSeenLayouts.find(key); seen != tSeenLayouts.end()) {
        Adopt(seen->second);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(Layouts().mtx);
        auto it = Layouts().map.find(key);
        if (it != Layouts().map.end()) {
            Adopt(tSeenLayouts[key] = it->second.get());
            return;
        }
    }
    auto fresh = std::make_unique<cRecordLayout>();
    fresh->pType = &type;
    fresh->nVersion = version;
    const cBuilding outer = tBuilding;
    tBuilding = {this, fresh.get(), false};
    Init(version);
    fresh->bPassive = !tBuilding.bTouched;
    tBuilding = outer;
    std::lock_guard<std::mutex> lock(Layouts().mtx);
    auto& slot = Layouts().map[key];
    if (!slot) slot = std::move(fresh);  // another thread may have built the same one meanwhile
    Adopt(tSeenLayouts[key] = slot.get());
}

void cRecord::Adopt(const cRecordLayout* layout)
{
    if (layout->bPassive) return;
    m_pLayout = layout;
    m_pOwnLayout.reset();
}

cRecordLayout& cRecord::Registering()
{
    if (tBuilding.pRecord == this) {
        tBuilding.bTouched = true;
        return *tBuilding.pLayout;
    }
    // A direct Init call: the record's own table, copied first if shared.
    if (!m_pOwnLayout || m_pLayout != m_pOwnLayout.get() || m_pOwnLayout.use_count() > 1) {
        auto own = m_pLayout ? std::make_shared<cRecordLayout>(*m_pLayout) : std::make_shared<cRecordLayout>();
        own->pType = nullptr;
        m_pOwnLayout = std::move(own);
        m_pLayout = m_pOwnLayout.get();
    }
    return *m_pOwnLayout;
}

const cVecChk<cFieldDesc>& cRecord::Fields() const { return (m_pLayout ? *m_pLayout : NoLayout()).fields; }
const cVecChk<cStrDesc>& cRecord::Strings() const { return (m_pLayout ? *m_pLayout : NoLayout()).strings; }

void cRecord::ClearFieldTables()
{
    if (tBuilding.pRecord != this) {
        m_pOwnLayout = std::make_shared<cRecordLayout>();
        m_pLayout = m_pOwnLayout.get();
    }
    cRecordLayout& l = Registering();
    l.fields.clear();
    l.strings.clear();
}

namespace {
// The image is the members' memory as it lies, which is the file's byte order
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

size_t RunBytes(const cFieldDesc& d) { return d.count > 0 ? static_cast<size_t>(d.count) * d.elemSize : 0; }

// A count in the file beyond the registered entries. In a project file it is
// one checked-access failure (logged, close requested); an outside file is only
// marked damaged. Either way the rest of the file counts as missing.
template <class D>
void SurplusEntry(cRecordFile& f, const cVecChk<D>& table, int32_t index)
{
    if (f.Source() == eRecordSource::Outside) {
        f.MarkSurplus();
        return;
    }
    table.At(index);
    f.MarkEnded();
}
}  // namespace

void cRecord::AddRun(void* data, int32_t count, size_t elemSize)
{
    assert(count >= 0);
    cFieldDesc d;
    d.offset = static_cast<char*>(data) - Base();
    d.count = count;
    d.elemSize = static_cast<int8_t>(elemSize);
    Registering().fields.push_back(d);
}

void cRecord::AddStrings(std::string* s, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        cStrDesc d;
        d.offset = reinterpret_cast<char*>(s) - Base();
        Registering().strings.push_back(d);
    }
}

size_t cRecord::ImageSize() const
{
    size_t n = 8;
    for (auto& d : Fields()) n += RunBytes(d);
    for (auto& d : Strings()) {
        auto& s = *reinterpret_cast<const std::string*>(Base() + d.offset);
        size_t len = std::min(s.find('\0'), s.size());
        n += 4 + (len ? len + 1 : 0);
    }
    return n;
}

bool cRecord::Read(cRecordFile& f)
{
    UseLayout(nFileVersion);
    bool ok = ReadFields(f) && ReadStrings(f);
    if (nFileVersion != nCurVersion) UseLayout(nCurVersion);
    return ok;
}

bool cRecord::ReadFields(cRecordFile& f)
{
    const cVecChk<cFieldDesc>& fields = Fields();
    int32_t n;
    if (!f.ReadValue(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (!fields.InRange(i)) {
            SurplusEntry(f, fields, i);
            return false;
        }
        const cFieldDesc& d = fields[static_cast<size_t>(i)];
        size_t whole = RunBytes(d);
        if (whole > f.Remaining()) {
            // Only the elements that are wholly present are read; the others keep their values.
            size_t present = f.Remaining() / d.elemSize * d.elemSize;
            f.Read(Base() + d.offset, present);
            f.MarkEnded();
            return false;
        }
        // Most runs are one number: copies of a known size compile to a move.
        char* dst = Base() + d.offset;
        switch (whole) {
        case 1: f.Read(dst, 1); break;
        case 2: f.Read(dst, 2); break;
        case 4: f.Read(dst, 4); break;
        case 8: f.Read(dst, 8); break;
        default: f.Read(dst, whole);
        }
    }
    return true;
}

bool cRecord::ReadStrings(cRecordFile& f)
{
    const cVecChk<cStrDesc>& strings = Strings();
    bool ok = true;
    int32_t m;
    if (!f.ReadValue(m)) return false;
    for (int32_t j = 0; ok && j < m; ++j) {
        if (!strings.InRange(j)) {
            SurplusEntry(f, strings, j);
            ok = false;
            break;
        }
        int32_t len;
        if (!f.ReadValue(len)) {
            ok = false;
            break;
        }
        std::string& s = StrAt(strings[static_cast<size_t>(j)]);
        if (len == 1) {
            s.clear();
            continue;
        }
        if (len <= 0 || static_cast<size_t>(len) > f.Remaining()) {
            f.MarkEnded();  // a length this writer never produces, or more than is left
            ok = false;
            break;
        }
        std::string buf(static_cast<size_t>(len), '\0');
        f.Read(buf.data(), buf.size());
        size_t nul = buf.find('\0');
        if (nul != std::string::npos) buf.resize(nul);
        s = std::move(buf);
    }
    if (bStripCR) StripCR();
    return ok;
}

bool cRecord::Write(cRecordFile& f)
{
    UseLayout(nCurVersion);
    f.WriteValue(FieldCount());
    for (auto& d : Fields()) f.Write(Base() + d.offset, RunBytes(d));
    WriteStrings(f);
    return true;
}

void cRecord::WriteStrings(cRecordFile& f)
{
    f.WriteValue(StringCount());
    for (auto& d : Strings()) {
        std::string& s = StrAt(d);
        size_t nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);  // the record's own string is cut too
        // Written whole at any length (the format's L is 32-bit).
        int32_t len = static_cast<int32_t>(s.size() + 1);
        f.WriteValue(len);
        if (len != 1) f.Write(s.c_str(), s.size() + 1);
    }
}

int cRecord::LoadFile(const std::string& path, bool* damaged, eDamaged onDamage)
{
    RecordFilePtr f = OpenRecordFile(path, FileSource());
    if (!f) return 0;
    bool bad = ReportRecordFileDamage(*f, Read(*f), onDamage);
    if (damaged) *damaged = bad;
    CloseRecordFile(f);
    return 1;
}

int cRecord::SaveFile(const std::string& path)
{
    RecordFilePtr f = CreateRecordFile(path);
    if (!f) return 0;
    Write(*f);
    return CloseRecordFile(f) ? 1 : 0;
}

void cRecord::Clear()
{
    UseLayout(nCurVersion);
    for (auto& d : Fields()) std::fill_n(Base() + d.offset, RunBytes(d), '\0');
    for (auto& d : Strings()) StrAt(d).clear();
}

void cRecord::CopyFrom(const cRecord& srcIn)
{
    cRecord& src = const_cast<cRecord&>(srcIn);
    UseLayout(nCurVersion);
    src.UseLayout(nCurVersion);
    const cVecChk<cFieldDesc>& fields = Fields();
    const cVecChk<cFieldDesc>& srcFields = src.Fields();
    const cVecChk<cStrDesc>& strings = Strings();
    const cVecChk<cStrDesc>& srcStrings = src.Strings();
    // A source of another class with fewer entries is one checked-access failure;
    // a smaller entry of such a source is never read past.
    for (int32_t i = 0; i < FieldCount(); ++i) {
        if (!srcFields.InRange(i)) {
            srcFields.At(i);  // logs it and asks for the close
            return;
        }
        const cFieldDesc& d = fields[static_cast<size_t>(i)];
        const cFieldDesc& s = srcFields[static_cast<size_t>(i)];
        std::copy_n(src.Base() + s.offset, std::min(RunBytes(d), RunBytes(s)), Base() + d.offset);
    }
    for (int32_t j = 0; j < StringCount(); ++j) {
        if (!srcStrings.InRange(j)) {
            srcStrings.At(j);
            return;
        }
        StrAt(strings[static_cast<size_t>(j)]) = src.StrAt(srcStrings[static_cast<size_t>(j)]);
    }
}

void cRecord::StripCR()
{
    for (auto& d : Strings()) {
        std::string& s = StrAt(d);
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    }
}

bool ReportRecordFileDamage(const cRecordFile& f, bool readOk, eDamaged onDamage)
{
    if (readOk && !f.Ended()) return false;
    const char* what = f.HadSurplus() ? "holds more entries than its version stores" : "ends early or is damaged";
    const char* then = onDamage == eDamaged::Kept            ? "what it lacks keeps its previous values"
                       : onDamage == eDamaged::KeptRestEmpty ? "what it holds is kept, the rest is empty"
                                                             : "it is not used";
    RunLog("%s : the file %s; %s", f.Name().c_str(), what, then);
    return true;
}

bool ReadElementCount(cRecordFile& f, uint32_t& count, size_t minElem)
{
    if (!f.ReadValue(count)) return false;
    if (minElem && count > f.Remaining() / minElem) {
        f.MarkEnded();
        return false;
    }
    return true;
}
