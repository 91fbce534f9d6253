// Sword types (SwordType.dat) and frame effects (Effect.dat).
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record.h"

// One swing frame: a rectangle of the sword picture placed against the owner.
class cSwordTypeSubRec : public cRecord {
public:
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_bFlipX = 0;  // offset subtracted while the owner faces direction 1
    int32_t m_bFlipY = 0;
    int32_t m_nPlace = 0;  // 0 in front, 1 behind, 2 above, 3 below
    int32_t m_nSrcX = 0;
    int32_t m_nSrcY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nTime = 0;  // tenths of a second

    void Init(int32_t version) override;
    // The frame reader's default: only m_bFlipX set.
    void SetDefault();
};

class cSwordTypeRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nAux = 0;  // not used at run time
    std::string m_strFile0;  // picture while the sword faces direction 0
    std::string m_strFile1;  // and direction 1
    cVecChk<cSwordTypeSubRec> m_vecFrame;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    void SetDefault();
};

class cEffectFrameRec : public cRecord {
public:
    int32_t m_nFrame = 0;  // cell of the effect picture
    int32_t m_nTime = 0;   // tenths of a second

    void Init(int32_t version) override;
    void SetDefault();
};

class cEffectRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nAux = 0;  // not used at run time
    std::string m_strFile;  // one row of cells, cell n at x = n * m_nCellW
    int32_t m_nCellW = 0;
    int32_t m_nCellH = 0;
    int32_t m_nOpt = 0;  // non-zero: a hit enlarges the effect by the attacker's scale
    cVecChk<cEffectFrameRec> m_vecFrame;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    bool ReadFrames(cRecordFile& f);
    void SetDefault();
};
