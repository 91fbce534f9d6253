// Fixtures of the database tests: files written with our own record classes,
// at the current version or an older one.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_support.h"
#include "base/record.h"
#include "platform/options.h"
#include "project/database.h"
#include "project/patterns.h"
#include "project/record_default.h"

namespace dbtest {

// The steps of a record's pattern set, which holds that one pattern.
inline std::vector<cPatternStep> StepsOf(const cAnimeSetPtr& set)
{
    if (!set || set->size() != 1) return {};
    return {set->front().begin(), set->front().end()};
}

// A project folder, a run log, a main window, headless boxes, version 786.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_ = std::make_unique<test::LogAndWindow>();
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        nCurVersion = 786;
        nFileVersionFlag = 0;
        std::filesystem::create_directories("data/database");
        Database.SetDefault();
    }
    void TearDown() override
    {
        Database.SetDefault();
        Database.m_vecCharaEffectWork.clear();
        Database.m_vecScrEffectWork.clear();
        nCurVersion = 0;
        plat::SetRunOptions(plat::Options{});
        env_.reset();
    }
    std::string Log() const { return env_->Log(); }
    int Closes() { return env_->Closes(); }

    std::unique_ptr<test::LogAndWindow> env_;
};

// The bytes a list of records gives as a database file written at version.
template <class T>
std::string FileBytes(int32_t version, cVecChk<T> list)
{
    int32_t saved = nCurVersion;
    nCurVersion = version;
    auto f = cRecordFile::ForWriting("mem", "");
    f->WriteValue(version);
    WriteRecordVector(*f, list);
    nCurVersion = saved;
    return f->Bytes();
}

// Real path of database file `file` (its index in the load order).
inline std::string DbPath(int file)
{
    std::string path = DatabaseFilePaths[file];
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

template <class T>
void WriteDbFile(int file, int32_t version, const cVecChk<T>& list)
{
    test::WriteFile(DbPath(file), FileBytes(version, list));
}

// Each of the ten files with one default record.
inline void WriteMinimalSet()
{
    auto one = [](int file, auto def) { WriteDbFile(file, 786, cVecChk<decltype(def)>(1, def)); };
    one(0, MakeDefaultRecord<cAnimeSetRec>());
    one(1, MakeDefaultRecord<cAnimeRec>());
    one(2, MakeDefaultRecord<cBmpCharaExcRec>());
    one(3, MakeDefaultRecord<cSwordTypeRec>());
    one(4, MakeDefaultRecord<cEffectRec>());
    one(5, MakeDefaultRecord<cCharaEffectRec>());
    one(6, MakeDefaultRecord<cScrEffectRec>());
    one(7, MakeDefaultRecord<cPictureRec>());
    one(8, MakeDefaultRecord<cSoundRec>());
    one(9, MakeDefaultRecord<cBgmRec>());
}

// The image of one record at version.
template <class T>
std::string Image(int32_t version, T rec)
{
    int32_t saved = nCurVersion;
    nCurVersion = version;
    auto w = cRecordFile::ForWriting("mem", "");
    rec.Write(*w);
    nCurVersion = saved;
    return w->Bytes();
}

// One record written at version and read back as the current program does.
template <class T>
T RoundTrip(int32_t version, T rec)
{
    std::string bytes = Image(version, std::move(rec));
    nFileVersion = version;
    auto r = cRecordFile::FromBytes(bytes, "mem");
    T out = MakeDefaultRecord<T>();
    EXPECT_TRUE(out.Read(*r));
    EXPECT_EQ(r->Remaining(), 0u);
    return out;
}

inline int32_t I32At(const std::string& bytes, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

}  // namespace dbtest
