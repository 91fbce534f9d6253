#include "project/save_slots.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/box.h"
#include "base/log.h"
#include "base/strformat.h"
#include "platform/fs.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "project/paths.h"
#include "project/save_data.h"
#include "project/sysdata.h"

namespace {
// Names tried for keeping a damaged save beside it before giving up.
constexpr int32_t kDamagedSaveNames = 99;

cSlotDrawHook& DrawHook()
{
    static cSlotDrawHook hook;
    return hook;
}
}  // namespace

cSaveSlotInfo::cSaveSlotInfo() { Clear(); }

void cSaveSlotInfo::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bUsed);
}

void cSaveSlotInfo::SetFrom(const cSaveData& save)
{
    m_bUsed = 1;
    m_bDamaged = 0;
    m_stTime = save.m_stSaveTime;
}

std::string MakeStorySlotPath(int32_t slot)
{
    std::string number, path;
    StrFormat(number, "%02d", slot + 1);
    StrFormat(path, "%s%s.dat", PathTable[PATH_STORY_SLOT], number.c_str());
    return path;
}

void ScanStorySlots(cVecChk<cSaveSlotInfo>& slots)
{
    cSaveData temp;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        cSaveSlotInfo& entry = slots.At(i);
        entry.m_bUsed = 0;
        entry.m_bDamaged = 0;
        // A file not taken shows no date: what the record holds may be a value
        // left over from the slot scanned before.
        switch (temp.ReadSaveFile(MakeStorySlotPath(i))) {
        case eSaveFile::Missing: break;
        case eSaveFile::Whole: entry.SetFrom(temp); break;
        case eSaveFile::Partial:
            entry.SetFrom(temp);
            entry.m_bDamaged = 1;
            break;
        case eSaveFile::Unusable: entry.m_bDamaged = 1; break;
        }
    }
}

std::string DamagedSaveName(const std::string& path, int32_t n)
{
    const size_t sep = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    const size_t stem = dot == std::string::npos || (sep != std::string::npos && dot < sep) ? path.size() : dot;
    std::string number;
    if (n > 1) StrFormat(number, "%d", n);
    return path.substr(0, stem) + "_damaged" + number + path.substr(stem);
}

namespace {
// How a damaged file was kept: beside itself (a second link or a copy, the
// file still where the game reads it), or moved, the one way left for a file
// that can be neither linked nor read.
enum class eKept { Beside, Moved };

bool KeepFileAside(const std::string& path, std::string& aside, eKept& how)
{
    aside.clear();
    const std::string real = RecordRealPath(path);
    for (int32_t n = 1; n <= kDamagedSaveNames; ++n) {
        const std::string name = DamagedSaveName(path, n);
        const std::string realAside = RecordRealPath(name);
        if (plat::PathExists(realAside)) {
            // Kept already by a save that did not get to write (a crash).
            if (!plat::SameFile(real, realAside)) continue;  // an earlier damaged file stays as it is
            how = eKept::Beside;
        } else {
            std::string why;
            if (plat::KeepFileCopy(real, realAside, &why)) {
                how = eKept::Beside;
            } else if (plat::MoveFileAside(real, realAside)) {
                how = eKept::Moved;
            } else {
                RunLog("%s : %s", path.c_str(), why.c_str());
                return false;
            }
        }
        RunLog("%s : the damaged file is kept as %s before the save", path.c_str(), name.c_str());
        aside = name;
        return true;
    }
    RunLog("%s : no free name to keep the damaged file under; it is not written over", path.c_str());
    return false;
}
}  // namespace

bool SaveFileDamaged(const std::string& path)
{
    // Read again now: the file on disk is what a write would lose, whatever
    // it was when the progress was loaded.
    const int32_t version = nFileVersion, versionFlag = nFileVersionFlag;
    cSaveData probe;
    const eSaveFile state = probe.ReadSaveState(path, false);
    nFileVersion = version;
    nFileVersionFlag = versionFlag;
    return state != eSaveFile::Missing && state != eSaveFile::Whole;
}

bool RecordFileDamaged(const std::string& path, cRecord& probe)
{
    const int32_t version = nFileVersion, versionFlag = nFileVersionFlag;
    bool damaged = false;
    RecordFilePtr f = OpenRecordFile(path, probe.FileSource());
    if (!f) {
        damaged = plat::IsFile(RecordRealPath(path));
    } else {
        damaged = !probe.Read(*f) || f->Ended();
        CloseRecordFile(f);
    }
    nFileVersion = version;
    nFileVersionFlag = versionFlag;
    return damaged;
}

bool KeepDamagedSave(const std::string& path, std::string& aside)
{
    aside.clear();
    eKept how = eKept::Beside;
    return !SaveFileDamaged(path) || KeepFileAside(path, aside, how);
}

const char* DamagedKeptBox() { return SJ("%s は破損していたため、上書きせずに %s として残しました。"); }

int WriteKeepingDamaged(const std::string& path, bool damaged, const std::function<int()>& write,
                        const char* keptBox)
{
    std::string aside;
    eKept how = eKept::Beside;
    if (damaged && !KeepFileAside(path, aside, how)) return 0;
    if (write()) {
        if (!aside.empty() && keptBox) ErrBoxF(keptBox, path.c_str(), aside.c_str());
        return 1;
    }
    // Not written (a full disk): the damaged file is still where the game
    // reads it, or goes back there, so what it holds still loads.
    if (aside.empty()) return 0;
    std::string why;
    const std::string realAside = RecordRealPath(aside);
    if (how == eKept::Beside) {
        if (::unlink(realAside.c_str()) != 0)
            RunLog("%s : %s stays: %s", path.c_str(), aside.c_str(), std::strerror(errno));
    } else if (!plat::MoveFileAside(realAside, RecordRealPath(path), &why)) {
        RunLog("%s : the damaged file stays at %s: %s", path.c_str(), aside.c_str(), why.c_str());
    }
    return 0;
}

// Saves and loads ----------------------------------------------------------------

int cSaveData::WriteSaveFile(const std::string& path)
{
    return WriteKeepingDamaged(path, SaveFileDamaged(path), [&] { return SaveFile(path); }, DamagedKeptBox());
}

int cSaveData::SaveSlot(int32_t slot)
{
    if (!SaveSlots.InRange(slot)) {
        SaveSlots.At(slot);  // logged, close requested; no file outside the slots is written
        return 0;
    }
    const SYSTEMTIME before = m_stSaveTime;
    GetLocalTime(&m_stSaveTime);
    if (!WriteSaveFile(MakeStorySlotPath(slot))) {
        // The old file is whole (or kept aside) and the directory keeps showing it.
        m_stSaveTime = before;
        return 0;
    }
    SaveSlots.At(slot).SetFrom(*this);
    return 1;
}

eSaveFile cSaveData::ReadSaveFile(const std::string& path) { return ReadSaveState(path, true); }

eSaveFile cSaveData::ReadSaveState(const std::string& path, bool report)
{
    nFileVersionFlag = 0;
    RecordFilePtr f = OpenRecordFile(path, FileSource());
    if (!f) {
        if (!plat::IsFile(RecordRealPath(path))) return eSaveFile::Missing;
        if (report) {
            const char* why = nFileVersionFlag ? "was written by a newer version" : "cannot be read";
            RunLog("%s : the file %s; it is not used", path.c_str(), why);
        }
        return eSaveFile::Unusable;
    }
    bool baseWhole = false;
    bool ok = ReadParts(*f, baseWhole);
    // Bytes after the last list: one of the counts before them is damaged.
    if (ok && f->Remaining() != 0) {
        f->MarkEnded();
        ok = false;
    }
    // A file damaged inside its lists still holds the player's cleared stages
    // and scores before the damage: it is taken, as far as it goes.
    const eDamaged use = baseWhole ? eDamaged::Kept : eDamaged::Refused;
    const bool damaged = report ? ReportRecordFileDamage(*f, ok, use) : (!ok || f->Ended());
    CloseRecordFile(f);
    if (!baseWhole) return eSaveFile::Unusable;
    return damaged ? eSaveFile::Partial : eSaveFile::Whole;
}

int cSaveData::LoadWhole(const std::string& path)
{
    // Fields an older file lacks keep the live values, as a read in place would.
    cSaveData temp = *this;
    const eSaveFile state = temp.ReadSaveFile(path);
    if (state != eSaveFile::Whole && state != eSaveFile::Partial) return 0;
    *this = temp;
    return 1;
}

int cSaveData::LoadSlot(int32_t slot)
{
    if (!LoadWhole(MakeStorySlotPath(slot))) return 0;
    FixLivesForMode(kPlayStory);
    return 1;
}

int cSaveData::LoadChallenge()
{
    if (!LoadWhole(PathTable[PATH_CHALLENGE_SAVE])) return 0;
    FixLivesForMode(kPlayChallenge);
    return 1;
}

int cSaveData::SaveChallenge() { return WriteSaveFile(PathTable[PATH_CHALLENGE_SAVE]); }

void cSaveData::FixLivesForMode(int32_t mode)
{
    if (SysData.m_vLivesInfinite.At(mode)) {
        m_nLivesStart = kLivesInfinite;
        m_nLives = kLivesInfinite;
    } else if (m_nLives == kLivesInfinite) {
        m_nLives = SysData.m_vLives.At(mode);
    }
}

// Drawing ------------------------------------------------------------------------

void SetSlotDrawHook(cSlotDrawHook hook) { DrawHook() = std::move(hook); }

void DrawSlotDate(const cSaveSlotInfo& entry, DDSURFACEDATA* dst, int32_t x, int32_t y)
{
    if (!entry.m_bUsed || !DrawHook().text) return;
    const SYSTEMTIME& t = entry.m_stTime;
    std::string s;
    StrFormat(s, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    DrawHook().text(dst, x, y, s);
}

void DrawSlotList(DDSURFACEDATA* dst, int32_t x, int32_t y, const cVecChk<cSaveSlotInfo>& slots, int32_t first,
                  int32_t count)
{
    const cSlotDrawHook& hook = DrawHook();
    if (hook.frame) hook.frame(dst, x, y, 320, 16 * count);
    for (int32_t r = 0; r < count; ++r) {
        const int32_t yr = y + 16 * r;
        if (r != count - 1 && hook.fill) hook.fill(dst, x, yr + 15, 320, 1, 240);
        if (!slots.InRange(first + r)) return;
        if (hook.text) {
            std::string number;
            StrFormat(number, "%d", first + r + 1);
            hook.text(dst, x + 16, yr, number);
        }
        const cSaveSlotInfo& entry = slots.At(first + r);
        if (!entry.m_bDamaged || !hook.text) {
            DrawSlotDate(entry, dst, x + 64, yr);
            continue;
        }
        // A damaged file is told from an empty slot: the mark takes the place
        // of the time when it loads in part, of the whole date when it cannot
        // be used (the row has no room beside a full date).
        std::string text = SJ("破損しています");
        if (entry.m_bUsed) {
            const SYSTEMTIME& t = entry.m_stTime;
            StrFormat(text, "%04d/%02d/%02d %s", t.wYear, t.wMonth, t.wDay, SJ("一部破損"));
        }
        hook.text(dst, x + 64, yr, text);
    }
}
