#include "base/record_file.h"

#include "base/log.h"
#include "base/outside_file.h"
#include "platform/fs.h"
#include "platform/savefile.h"

int32_t nCurVersion = 0;
int32_t nFileVersion = 0;
int32_t nFileVersionFlag = 0;
int32_t bStripCR = 0;

std::unique_ptr<cRecordFile> cRecordFile::FromBytes(std::string bytes, std::string name)
{
    auto f = std::make_unique<cRecordFile>();
    f->m_sBytes = std::move(bytes);
    f->m_sName = std::move(name);
    return f;
}

std::unique_ptr<cRecordFile> cRecordFile::ForWriting(std::string name, std::string realPath)
{
    auto f = std::make_unique<cRecordFile>();
    f->m_sName = std::move(name);
    f->m_sRealPath = std::move(realPath);
    f->m_bWriter = true;
    return f;
}

void cRecordFile::MarkEnded() { m_bEnded = true; }

void cRecordFile::Write(const void* src, size_t n) { m_sBytes.append(static_cast<const char*>(src), n); }

std::string RecordRealPath(const std::string& name, ePathScope scope)
{
    bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'));
    return absolute || scope == ePathScope::Anywhere ? plat::ResolvePath(name) : plat::ResolveProjectPath(name);
}

RecordFilePtr OpenRecordBytes(std::string bytes, const std::string& name, eRecordSource source)
{
    auto f = cRecordFile::FromBytes(std::move(bytes), name);
    f->SetSource(source);
    int32_t version = 0;
    // Without a whole version word the file reads as version 0 with nothing in
    // it: it counts as ended, so the reader reports it as damaged.
    f->ReadValue(version);
    nFileVersion = version;
    if (static_cast<uint32_t>(version) > static_cast<uint32_t>(nCurVersion)) {
        nFileVersionFlag = 1;
        return nullptr;
    }
    nFileVersionFlag = 0;
    return f;
}

RecordFilePtr OpenRecordFile(const std::string& nameIn, eRecordSource source)
{
    std::string name = nameIn.empty() ? std::string("err") : nameIn;
    return OpenRecordFileAt(RecordRealPath(name), name, source);
}

RecordFilePtr OpenRecordFileAt(const std::string& real, const std::string& name, eRecordSource source)
{
    // A missing or unreadable file leaves nFileVersion and nFileVersionFlag alone.
    // One read of the whole file: taking it byte by byte through a stream was
    // most of the load of a big stage.
    std::string bytes;
    if (!ReadOutsideFile(real, name, kMaxRecordFileBytes, bytes)) return nullptr;
    return OpenRecordBytes(std::move(bytes), name, source);
}

RecordFilePtr CreateRecordFile(const std::string& name)
{
    // Failures that can be seen now give null, as a failed create would; the
    // bytes themselves reach the disk at close.
    if (name.empty()) return nullptr;
    return CreateRecordFileAt(RecordRealPath(name), name);
}

RecordFilePtr CreateRecordFileAt(const std::string& real, const std::string& name)
{
    if (!plat::CanCreateFile(real)) return nullptr;
    auto f = cRecordFile::ForWriting(name, real);
    f->WriteValue(nCurVersion);
    return f;
}

bool CloseRecordFile(RecordFilePtr& file)
{
    if (!file) return true;
    bool ok = true;
    if (file->IsWriter()) {
        std::string why;
        ok = plat::WriteFileAtomic(file->RealPath(), file->Bytes(), &why);
        if (!ok) RunLog("%s : %s", file->Name().c_str(), why.c_str());
    }
    file.reset();
    return ok;
}
