#include "project/save_slots.h"

#include "base/strformat.h"
#include "project/paths.h"
#include "project/save_data.h"
#include "project/sysdata.h"

namespace {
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
        // A refused file shows as unused: its date, if it has one, may be a
        // value left over from the slot scanned before.
        switch (temp.ReadSaveFile(MakeStorySlotPath(i))) {
        case 0: entry.m_bDamaged = 1; break;
        case 1: entry.SetFrom(temp); break;
        default: break;
        }
    }
}

// Saves and loads ----------------------------------------------------------------

int cSaveData::SaveSlot(int32_t slot)
{
    if (!SaveSlots.InRange(slot)) {
        SaveSlots.At(slot);  // logged, close requested; no file outside the slots is written
        return 0;
    }
    const SYSTEMTIME before = m_stSaveTime;
    GetLocalTime(&m_stSaveTime);
    if (!SaveFile(MakeStorySlotPath(slot))) {
        // The old file is whole and the directory keeps showing it.
        m_stSaveTime = before;
        return 0;
    }
    SaveSlots.At(slot).SetFrom(*this);
    return 1;
}

int cSaveData::ReadSaveFile(const std::string& path)
{
    RecordFilePtr f = OpenRecordFile(path, FileSource());
    if (!f) return -1;
    bool baseWhole = false;
    bool ok = ReadParts(*f, baseWhole);
    // A file cut inside its lists still holds the player's cleared stages and
    // scores; refusing it would let the next save overwrite them.
    const bool refused = !baseWhole || f->HadSurplus();
    ReportRecordFileDamage(*f, ok, refused ? eDamaged::Refused : eDamaged::Kept);
    CloseRecordFile(f);
    return refused ? 0 : 1;
}

int cSaveData::LoadWhole(const std::string& path)
{
    // Fields an older file lacks keep the live values, as a read in place would.
    cSaveData temp = *this;
    if (temp.ReadSaveFile(path) != 1) return 0;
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

int cSaveData::SaveChallenge() { return SaveFile(PathTable[PATH_CHALLENGE_SAVE]); }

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
        DrawSlotDate(slots.At(first + r), dst, x + 64, yr);
    }
}
