// The player's choices on the options screen, kept in "user_data\Option.dat".
#pragma once
#include <cstdint>
#include <string>

#include "base/record.h"

inline constexpr int32_t kColorSetCount = 24;
inline constexpr int32_t kSeVolumeSteps = 11;
inline constexpr int32_t kRankEntryModes = 4;

// DirectSound volume (hundredths of a decibel) of each sound-effect volume step.
extern const int32_t SeVolumeTable[kSeVolumeSteps];
// The volume of a step; a step outside the table is taken to its nearest end.
int32_t SeVolumeOfStep(int32_t step);

class cOptionData : public cRecord {
public:
    cOptionData();
    void Init(int32_t version) override;
    // The base reader, then every value taken into its range, so a damaged
    // file can never index a table out of bounds.
    bool Read(cRecordFile& f) override;
    eRecordSource FileSource() const override { return eRecordSource::Outside; }
    void Clamp();

    int32_t m_nColorSet = 0;        // 0 .. 23
    int32_t m_bBgm = 0;             // 1 = background music on
    int32_t m_nSeVolume = 0;        // step 0 .. 10 of SeVolumeTable
    int32_t m_nRankEntryMode = 0;   // 0 .. 3: manual/automatic, name asked/fixed
    std::string m_strRankName;      // the registered ranking name
};

// The one instance, a member of the global block (globals.h).
extern cOptionData& OptionData;
