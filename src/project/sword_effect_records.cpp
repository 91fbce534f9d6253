/*
 * Lays out the sword type and effect records for each file version, reads and writes them, and
 * fills in new ones. Init registers the fields of the record image. The frame lists are not
 * registered: they follow the image in the file, so Read and Write must both handle the image
 * first.
 */
#include "project/sword_effect_records.h"

#include "project/record_default.h"

void cSwordTypeSubRec::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nOffsetX);
    Field(m_nOffsetY);
    // A frame from a file older than 138 stores neither flip, so the default frame given to
    // ReadRecordVector supplies them.
    if (VersionAtLeast(version, 138)) {
        Field(m_bFlipX);
        Field(m_bFlipY);
    }
    Field(m_nPlace);
    Field(m_nSrcX);
    Field(m_nSrcY);
    Field(m_nWidth);
    Field(m_nHeight);
    Field(m_nTime);
}

void cSwordTypeSubRec::SetDefault()
{
    Clear();
    m_bFlipX = 1;
    m_bFlipY = 0;
}

void cSwordTypeRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    if (VersionAtLeast(version, 151)) Field(m_nAux);
    Str(m_strFile0);
    Str(m_strFile1);
}

bool cSwordTypeRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f) && ReadRecordVector(f, m_vecFrame, MakeDefaultRecord<cSwordTypeSubRec>());
    // Versions 151 and 152 do store m_nAux, so Init must register it to match their image, but the
    // value is dropped here.
    if (VersionBelow(nFileVersion, 153)) m_nAux = 0;
    return ok;
}

bool cSwordTypeRec::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vecFrame);
    return true;
}

void cSwordTypeRec::SetDefault()
{
    Clear();
    cSwordTypeSubRec frame = MakeDefaultRecord<cSwordTypeSubRec>();
    // The reader's default frame has time 0; a new sword's single frame lasts a tenth of a second.
    frame.m_nTime = 1;
    m_vecFrame.assign(1, frame);
}

void cEffectFrameRec::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nFrame);
    Field(m_nTime);
}

void cEffectFrameRec::SetDefault()
{
    Clear();
    m_nTime = 1;
}

void cEffectRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    if (VersionAtLeast(version, 151)) Field(m_nAux);
    Str(m_strFile);
    Field(m_nCellW);
    Field(m_nCellH);
    Field(m_nOpt);
}

bool cEffectRec::Read(cRecordFile& f)
{
    // When the image fails to read, the frames are not attempted.
    bool ok = cRecord::Read(f) && ReadFrames(f);
    if (VersionBelow(nFileVersion, 153)) m_nAux = 0;
    return ok;
}

bool cEffectRec::ReadFrames(cRecordFile& f) { return ReadRecordVector(f, m_vecFrame, MakeDefaultRecord<cEffectFrameRec>()); }

bool cEffectRec::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vecFrame);
    return true;
}

void cEffectRec::SetDefault()
{
    Clear();
    m_nCellW = 32;
    m_nCellH = 32;
    m_nOpt = 0;
    m_vecFrame.assign(1, MakeDefaultRecord<cEffectFrameRec>());
}
