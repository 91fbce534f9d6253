// WorldMap.dat reader: any bytes read without overrun; the look-ups of the
// map screen stay inside the grid whatever sizes and shift the file holds.
#include <cstdint>
#include <string>

#include "base/record.h"
#include "project/save_data.h"
#include "project/world_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    RecordFilePtr f = OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "WorldMap.dat");
    if (!f) return 0;
    cWorldMapData m;
    m.Read(*f);
    static const cSaveData save;
    for (const cWorldNode& n : m.m_vecNode) {
        m.IsBlocked(n.m_nX, n.m_nY, save);
        for (const cWorldStageEntry& e : n.m_vecEntry) m.FindNodeByStage(e.m_strFile, e.m_bSetVar, e.m_nSetVarNo, e.m_nSetVarValue);
    }
    m.IsBlocked(0, 0, save);
    m.IsBlocked(m.m_nWidth - 1, m.m_nHeight - 1, save);
    auto out = cRecordFile::ForWriting("WorldMap.dat", "");
    m.Write(*out);
    return 0;
}
