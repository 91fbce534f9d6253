/*
 * Reads, writes and defaults the animation records. Each Init registers the plain fields for a
 * file version, and cRecord::Read and Write handle these before the nested frames or motions
 * follow, so both directions must keep that order. Sets from older files are brought to four
 * motions after reading.
 */
#include "project/anime_records.h"

#include "platform/text.h"
#include "project/record_default.h"

void cAnimeFrameRec::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nFrame);
    Field(m_nTime);
    Field(m_bLock);
}

void cAnimeFrameRec::SetDefault()
{
    Clear();
    m_nTime = 1;
}

void cAnimeRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    // Files below version 55 lack these three fields, so registering them there would misalign the
    // read.
    if (VersionAtLeast(version, 55)) {
        Field(m_nOpt1);
        Field(m_nOpt2);
        Field(m_nOpt3);
    }
}

bool cAnimeRec::Read(cRecordFile& f)
{
    if (!cRecord::Read(f)) return false;
    return ReadRecordVector(f, m_vecFrame, MakeDefaultRecord<cAnimeFrameRec>());
}

bool cAnimeRec::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vecFrame);
    return true;
}

void cAnimeRec::Reset()
{
    Clear();
    m_vecFrame.assign(1, MakeDefaultRecord<cAnimeFrameRec>());
    m_nOpt2 = 1;
}

void cAnimeSetRec::Init(int32_t version)
{
    ClearFieldTables();
    Str(m_strName);
    Field(m_nChipOffsetA);
    Field(m_nChipOffsetB);
    if (VersionAtLeast(version, 119)) Field(m_nChipOffsetC);
}

bool cAnimeSetRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f) && ReadRecordVector(f, m_vecMotion, MakeDefaultRecord<cAnimeRec>());
    // Older files knew only the two standing motions, then a fixed four.
    if (VersionBelow(nFileVersion, 119)) FitFourMotions();
    // A file below 119 passes here too; its second fit changes nothing, but the flight motions
    // still need their names.
    if (VersionBelow(nFileVersion, 128)) {
        FitFourMotions();
        NameFlightMotions();
    }
    return ok;
}

bool cAnimeSetRec::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteRecordVector(f, m_vecMotion);
    return true;
}

void cAnimeSetRec::SetDefault()
{
    Clear();
    m_nChipOffsetA = 4;
    m_nChipOffsetB = 8;
    m_nChipOffsetC = 0;
    FitFourMotions();
    m_vecMotion.At(0).m_strName = SJ("立ち");
    m_vecMotion.At(1).m_strName = SJ("立ち移動");
    NameFlightMotions();
}

// Cuts surplus motions and pads missing ones with default records. It must run before
// NameFlightMotions, which indexes 2 and 3.
void cAnimeSetRec::FitFourMotions() { m_vecMotion.resize(4, MakeDefaultRecord<cAnimeRec>()); }

void cAnimeSetRec::NameFlightMotions()
{
    m_vecMotion.At(2).m_strName = SJ("飛行");
    m_vecMotion.At(3).m_strName = SJ("飛行移動");
}
