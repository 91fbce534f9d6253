#include "base/record.h"

#include <algorithm>
#include <cassert>

#include "base/log.h"

void cRecord::ClearFieldTables()
{
    m_Fields.clear();
    m_Strings.clear();
}

void cRecord::AddRun(void* data, int32_t count, size_t elemSize)
{
    cFieldDesc d;
    d.offset = static_cast<int32_t>(static_cast<char*>(data) - Base());
    d.count = count;
    d.elemSize = static_cast<int8_t>(elemSize);
    m_Fields.push_back(d);
}

void cRecord::AddStrings(std::string* s, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        cStrDesc d;
        d.offset = static_cast<int32_t>(reinterpret_cast<char*>(s) - Base());
        m_Strings.push_back(d);
    }
}

size_t cRecord::ImageSize() const
{
    size_t n = 8;
    for (auto& d : m_Fields) n += static_cast<size_t>(d.count) * d.elemSize;
    for (auto& d : m_Strings) {
        auto& s = *reinterpret_cast<const std::string*>(Base() + d.offset);
        size_t len = std::min(s.find('\0'), s.size());
        n += 4 + (len ? len + 1 : 0);
    }
    return n;
}

bool cRecord::Read(cRecordFile& f)
{
    Init(nFileVersion);
    bool ok = true;
    int32_t n;
    if (!f.ReadValue(n)) {
        ok = false;
    } else {
        if (n > FieldCount()) {
            // More fields than this version registers: one fatal failure, and the
            // rest of the record is not read.
            CheckedAccessFailed('V', FieldCount(), FieldCount(), sizeof(cFieldDesc));
            f.MarkEnded();
            ok = false;
        }
        for (int32_t i = 0; ok && i < n; ++i) {
            const cFieldDesc& d = m_Fields[static_cast<size_t>(i)];
            size_t whole = static_cast<size_t>(d.count) * d.elemSize;
            if (whole <= f.Remaining()) {
                f.Read(Base() + d.offset, whole);
            } else {
                // Only the elements that are wholly present are read.
                size_t elems = f.Remaining() / d.elemSize;
                f.Read(Base() + d.offset, elems * d.elemSize);
                f.MarkEnded();
                ok = false;
            }
        }
        if (ok) ok = ReadStrings(f);
    }
    if (nFileVersion != nCurVersion) Init(nCurVersion);
    return ok;
}

bool cRecord::ReadStrings(cRecordFile& f)
{
    int32_t m;
    if (!f.ReadValue(m)) return false;
    if (m > StringCount()) {
        CheckedAccessFailed('V', StringCount(), StringCount(), sizeof(cStrDesc));
        f.MarkEnded();
        return false;
    }
    bool ok = true;
    for (int32_t j = 0; j < m; ++j) {
        int32_t len;
        if (!f.ReadValue(len)) { ok = false; break; }
        std::string& s = StrAt(m_Strings[static_cast<size_t>(j)]);
        if (len == 1) {
            s.clear();
            continue;
        }
        if (len <= 0 || static_cast<size_t>(len) > f.Remaining()) {
            f.MarkEnded();  // a length this writer never produces: damage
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
    Init(nCurVersion);
    f.WriteValue(static_cast<int32_t>(m_Fields.size()));
    for (auto& d : m_Fields) f.Write(Base() + d.offset, static_cast<size_t>(d.count) * d.elemSize);
    WriteStrings(f);
    return true;
}

void cRecord::WriteStrings(cRecordFile& f)
{
    f.WriteValue(static_cast<int32_t>(m_Strings.size()));
    for (auto& d : m_Strings) {
        std::string& s = StrAt(d);
        size_t nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);  // the record's own string is cut too
        int32_t len = static_cast<int32_t>(s.size() + 1);
        f.WriteValue(len);
        if (len != 1) f.Write(s.c_str(), s.size() + 1);
    }
}

int cRecord::LoadFile(const std::string& path, bool* damaged)
{
    RecordFilePtr f = OpenRecordFile(path);
    if (!f) return 0;
    bool ok = Read(*f);
    if (!ok || f->Ended()) RunLog("%s : the file ends early or is damaged", path.c_str());
    if (damaged) *damaged = !ok || f->Ended();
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
    Init(nCurVersion);
    for (auto& d : m_Fields) std::fill_n(Base() + d.offset, static_cast<size_t>(d.count) * d.elemSize, '\0');
    for (auto& d : m_Strings) StrAt(d).clear();
}

void cRecord::CopyFrom(const cRecord& srcIn)
{
    cRecord& src = const_cast<cRecord&>(srcIn);
    Init(nCurVersion);
    src.Init(nCurVersion);
    for (int32_t i = 0; i < FieldCount(); ++i) {
        const cFieldDesc& d = m_Fields[static_cast<size_t>(i)];
        const cFieldDesc& s = src.m_Fields.At(i);
        if (!src.m_Fields.InRange(i)) break;
        std::copy_n(src.Base() + s.offset, static_cast<size_t>(d.count) * d.elemSize, Base() + d.offset);
    }
    for (int32_t j = 0; j < StringCount(); ++j) {
        const cStrDesc& s = src.m_Strings.At(j);
        if (!src.m_Strings.InRange(j)) break;
        StrAt(m_Strings[static_cast<size_t>(j)]) = src.StrAt(s);
    }
}

void cRecord::StripCR()
{
    for (auto& d : m_Strings) {
        std::string& s = StrAt(d);
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    }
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
