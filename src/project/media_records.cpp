/*
 * Maps the media records to a stored layout that depends on the file version. Init registers the
 * members in stored order; Read lets the base reader fill them, then zeroes auxiliary numbers from
 * old files.
 */
#include "project/media_records.h"

#include <algorithm>

namespace {

// Before 153 the auxiliary number was not meaningful, whether stored or not.
void DropOldAux(int32_t& aux)
{
    if (VersionBelow(nFileVersion, 153)) aux = 0;
}

}  // namespace

void cPictureRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    // Versions 151 and 152 store this number too: Read zeroes it afterwards, but it must be
    // consumed to reach the file name.
    if (VersionAtLeast(version, 151)) Field(m_nAux);
    Str(m_strFile);
}

bool cPictureRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    DropOldAux(m_nAux);
    return ok;
}

void cBmpCharaExcRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    if (VersionAtLeast(version, 152)) Field(m_nAux);
    Str(m_strFile);
    if (VersionAtLeast(version, 172)) {
        Field(m_bBigCell);
        Field(m_nCellSize);
    }
}

bool cBmpCharaExcRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    DropOldAux(m_nAux);
    return ok;
}

void cBmpCharaExcRec::SetDefault()
{
    Clear();
    m_bBigCell = 0;
    m_nCellSize = 2;
}

int32_t cBmpCharaExcRec::CellBlocks() const { return m_bBigCell ? std::clamp<int32_t>(m_nCellSize, 1, 16) : 1; }

void cBmpCharaExcRec::CellOrigin(int32_t n, int32_t& x, int32_t& y) const
{
    // With 3-block cells a row holds 16 / 3 = 5, so n = 7 gives x = 2 * 96 = 192 and y = 1 * 96 =
    // 96.
    int32_t perRow = CellsPerRow();
    x = n % perRow * CellDots();
    y = n / perRow * CellDots();
}

void cSoundRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    Str(m_strFile);
    if (VersionAtLeast(version, 151)) Field(m_nAux);
}

bool cSoundRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    DropOldAux(m_nAux);
    return ok;
}
