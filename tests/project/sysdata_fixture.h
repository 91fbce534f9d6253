// Shared set-up of the system-data tests: the current version as start-up sets
// it, a fresh folder, and helpers that write a record as an editor of a given
// version would have and read it back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../support/test_support.h"
#include "base/record.h"
#include "platform/options.h"
#include "project/sysdata.h"

namespace test {

class SysDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = kSysDataVersion;
        bStripCR = 1;
        plat::Options o;
        o.bHeadless = true;  // boxes go to the run log
        plat::SetRunOptions(o);
    }
    void TearDown() override
    {
        plat::SetRunOptions(plat::Options{});
        bStripCR = 0;
        nCurVersion = 0;
    }

    // The file's bytes as written at that version.
    static std::string Bytes(cSysData& s, int32_t version = kSysDataVersion)
    {
        EXPECT_EQ(s.SaveFileAtVersion("System.dat", version), 1);
        return ReadFile("System.dat");
    }
    // A record with the defaults that has read the file written from src at version.
    static cSysData RoundTrip(cSysData& src, int32_t version)
    {
        Bytes(src, version);
        cSysData out;
        EXPECT_EQ(out.LoadFile("System.dat"), 1);
        return out;
    }
    static cSysData FromBytes(const std::string& bytes)
    {
        WriteFile("System.dat", bytes);
        cSysData out;
        EXPECT_EQ(out.LoadFile("System.dat"), 1);
        return out;
    }

    LogAndWindow env_;
};

// Texts "T0" .. "Tn-1".
inline cVecChk<std::string> NumberedTexts(int n)
{
    cVecChk<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("T" + std::to_string(i));
    return v;
}

}  // namespace test
