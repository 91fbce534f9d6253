// Animations (Anime.dat) and animation sets (AnimeSet.dat).
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record.h"

// One frame: a cell of the character's sheet shown for m_nTime tenths of a second.
class cAnimeFrameRec : public cRecord {
public:
    int32_t m_nFrame = 0;
    int32_t m_nTime = 0;
    int32_t m_bLock = 0;  // from this frame on the animation cannot be interrupted

    void Init(int32_t version) override;
    void SetDefault();
};

class cAnimeRec : public cRecord {
public:
    std::string m_strName;
    cVecChk<cAnimeFrameRec> m_vecFrame;
    // Stored and copied, never used at run time.
    int16_t m_nOpt1 = 0;
    uint8_t m_nOpt2 = 0;
    int16_t m_nOpt3 = 0;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    // Name empty, one frame {0, 1, 0}, options 0, 1, 0.
    void Reset();
};

class cAnimeSetRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nChipOffsetA = 0;  // added while the character is invincible
    int32_t m_nChipOffsetB = 0;  // added while it is a block character
    int32_t m_nChipOffsetC = 0;  // added while it flies
    // 0 standing, 1 moving, 2 flying, 3 flying and moving.
    cVecChk<cAnimeRec> m_vecMotion;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    void SetDefault();

private:
    void FitFourMotions();
    void NameFlightMotions();
};
