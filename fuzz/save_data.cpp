// Save-data reader (story slots, challenge save): any bytes, of any version,
// read without overrun or unbounded allocation; what was read normalizes,
// steps its ranking kind and writes out again.
#include <cstdint>
#include <string>

#include "base/record.h"
#include "project/save_data.h"
#include "project/sysdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = kSaveVersion;
    static const bool ready = [] {
        SysData.SetDefault();
        return true;
    }();
    (void)ready;
    RecordFilePtr f =
        OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "Story01.dat", eRecordSource::Outside);
    if (!f) return 0;
    cSaveData s;
    s.Read(*f);
    for (int32_t n : {0, 1, -1}) s.StepRankKind(kPlayStory, n);
    s.SetCurrentStage(s.m_strStage, s.m_bSetVar, s.m_nSetVarNo, s.m_nSetVarValue);
    s.SumMapScores();
    auto out = cRecordFile::ForWriting("Story01.dat", "");
    s.Write(*out);
    return 0;
}
