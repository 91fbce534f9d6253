// Shared set-up of the save-data, slot, progress and world-map tests: the
// current version as start-up sets it, a fresh folder with the player's
// folders, a run log and a main window, and System.dat and the world map in
// their default state (restored afterwards).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/test_support.h"
#include "base/record.h"
#include "platform/options.h"
#include "platform/savefile.h"
#include "platform/systime.h"
#include "project/save_data.h"
#include "project/save_slots.h"
#include "project/sysdata.h"
#include "project/world_map.h"

namespace test {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = kSaveVersion;
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("user_data/challenge");
        SysData.SetDefault();
        WorldMapData.SetDefault();
        SaveSlots.assign(kStorySlotCount, cSaveSlotInfo());
    }
    void TearDown() override
    {
        plat::SetWriteFaultHook(nullptr);
        plat::SetLocalTimeForTests(std::nullopt);
        SysData = cSysData();
        WorldMapData = cWorldMapData();
        SaveSlots.assign(kStorySlotCount, cSaveSlotInfo());
        plat::SetRunOptions(plat::Options{});
        nCurVersion = 0;
    }

    // The bytes of r as a writer of that version made them (version word first).
    template <class R>
    static std::string BytesAt(R& r, int32_t version = kSaveVersion)
    {
        const int32_t cur = nCurVersion;
        nCurVersion = version;
        auto f = cRecordFile::ForWriting("image", "");
        f->WriteValue(version);
        r.Write(*f);
        nCurVersion = cur;
        return f->Bytes();
    }
    // Reads bytes into r as LoadFile would; true when read whole.
    template <class R>
    static bool ReadBytes(R& r, const std::string& bytes)
    {
        RecordFilePtr f = OpenRecordBytes(bytes, "image");
        if (!f) return false;
        bool ok = r.Read(*f) && !f->Ended();
        return ok;
    }

    static SYSTEMTIME Time(int y, int mo, int d, int h, int mi)
    {
        SYSTEMTIME t;
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(mo);
        t.wDay = static_cast<WORD>(d);
        t.wHour = static_cast<WORD>(h);
        t.wMinute = static_cast<WORD>(mi);
        t.wSecond = 30;
        return t;
    }

    LogAndWindow env_;
};

inline bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

}  // namespace test
