/*
 * Holds the player's options, from the constructor's defaults to a file read whose table steps and
 * modes are then clamped into range.
 */
#include "project/option_data.h"

#include <algorithm>

const int32_t SeVolumeTable[kSeVolumeSteps] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

int32_t SeVolumeOfStep(int32_t step) { return SeVolumeTable[std::clamp(step, 0, kSeVolumeSteps - 1)]; }

cOptionData::cOptionData()
{
    Clear();
    m_nColorSet = 0;
    m_bBgm = 1;
    // Step 7 is -150 in SeVolumeTable, 1.5 dB below full volume.
    m_nSeVolume = 7;
    m_nRankEntryMode = 0;
    m_strRankName = "aaa";
}

void cOptionData::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nColorSet);
    Field(m_bBgm);
    Field(m_nSeVolume);
    Field(m_nRankEntryMode);
    Str(m_strRankName);
}

bool cOptionData::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // Runs even when the read failed, since some members may already hold values from the file.
    Clamp();
    return ok;
}

void cOptionData::Clamp()
{
    m_nColorSet = std::clamp(m_nColorSet, 0, kColorSetCount - 1);
    m_nSeVolume = std::clamp(m_nSeVolume, 0, kSeVolumeSteps - 1);
    m_nRankEntryMode = std::clamp(m_nRankEntryMode, 0, kRankEntryModes - 1);
}
