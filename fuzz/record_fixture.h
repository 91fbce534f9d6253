// The records the record-reader fuzz target reads, shared with the program that
// writes its seed corpus: scalars, arrays (one run and one run per element),
// members stored from a version on and in a version range, strings, and every
// kind of appended part.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"

struct cFuzzElem : cRecord {
    int32_t m_nId = 0;
    int8_t m_aFlags[3] = {};
    int32_t m_nNew = 0;  // from 500 on
    std::string m_sName;
    std::vector<int16_t> m_vPoints;

    void Init(int32_t v) override
    {
        ClearFieldTables();
        Field(m_nId);
        FieldEach(m_aFlags);
        if (VersionAtLeast(v, 500)) Field(m_nNew);
        Str(m_sName);
    }
    bool Read(cRecordFile& f) override { return cRecord::Read(f) && ReadPodVector(f, m_vPoints); }
    bool Write(cRecordFile& f) override
    {
        cRecord::Write(f);
        WritePodVector(f, m_vPoints);
        return true;
    }
    static cFuzzElem Default()
    {
        cFuzzElem e;
        e.Clear();
        e.m_nNew = 5;
        return e;
    }
};

struct cFuzzRoot : cRecord {
    int32_t m_nA = 0;
    int32_t m_nRanged = 0;  // only in versions 221 to 259
    int16_t m_aGrid[2][3] = {};
    double m_dD = 0;
    float m_fF = 0;
    int64_t m_nBig = 0;
    uint8_t m_aBytes[5] = {};
    int32_t m_nGated = 0;  // from 600 on
    std::string m_sTitle, m_sText, m_sLast;  // m_sText from 300 on
    uint16_t m_aTail[2] = {};  // raw after the image
    std::vector<int32_t> m_vNums;
    std::vector<uint8_t> m_vRaw;
    std::vector<cFuzzElem> m_vList;
    std::vector<cFuzzElem> m_vKeep;
    cFuzzElem m_Embedded;

    void Init(int32_t v) override
    {
        ClearFieldTables();
        Field(m_nA);
        Str(m_sTitle);
        if (VersionAtLeast(v, 221) && VersionBelow(v, 260)) Field(m_nRanged);
        Field(m_aGrid);
        Field(m_dD);
        Field(m_fF);
        Field(m_nBig);
        if (VersionAtLeast(v, 300)) Str(m_sText);
        FieldEach(m_aBytes);
        if (VersionAtLeast(v, 600)) Field(m_nGated);
        Str(m_sLast);
    }
    bool Read(cRecordFile& f) override
    {
        bool ok = cRecord::Read(f) && f.ReadValue(m_aTail) && ReadPodVector(f, m_vNums) && ReadPodVector(f, m_vRaw) &&
                  ReadRecordVector(f, m_vList, cFuzzElem::Default()) &&
                  ReadRecordVectorKeep(f, m_vKeep, cFuzzElem::Default()) && m_Embedded.Read(f);
        if (VersionBelow(nFileVersion, 600)) m_nGated = m_nA;  // an upgrade step
        return ok;
    }
    bool Write(cRecordFile& f) override
    {
        cRecord::Write(f);
        f.WriteValue(m_aTail);
        WritePodVector(f, m_vNums);
        WritePodVector(f, m_vRaw);
        WriteRecordVector(f, m_vList);
        WriteRecordVector(f, m_vKeep);
        return m_Embedded.Write(f);
    }

    // A record with something in every member and list.
    static cFuzzRoot Filled()
    {
        cFuzzRoot r;
        r.m_nA = 7;
        r.m_nRanged = 8;
        for (int i = 0; i < 6; ++i) r.m_aGrid[i / 3][i % 3] = static_cast<int16_t>(i - 3);
        r.m_dD = 0.25;
        r.m_fF = -2.5f;
        r.m_nBig = -1234567890123LL;
        for (int i = 0; i < 5; ++i) r.m_aBytes[i] = static_cast<uint8_t>(0xF0 + i);
        r.m_nGated = 9;
        r.m_sTitle = "title";
        r.m_sText = "line\r\nnext";
        r.m_sLast = "";
        r.m_aTail[0] = 1, r.m_aTail[1] = 2;
        r.m_vNums = {1, -1, 65536};
        r.m_vRaw = {1, 2, 3, 4};
        cFuzzElem e = cFuzzElem::Default();
        e.m_nId = 3;
        e.m_aFlags[1] = -1;
        e.m_sName = "elem";
        e.m_vPoints = {10, -10};
        r.m_vList = {e, e};
        r.m_vKeep = {e};
        r.m_Embedded = e;
        return r;
    }
};

// The image of a record (without a version word).
inline std::string RecordImage(cRecord& r)
{
    auto f = cRecordFile::ForWriting("image", "");
    r.Write(*f);
    return f->Bytes();
}
