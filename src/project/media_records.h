// Records naming the project's media files: pictures (Picture.dat), music
// (Bgm.dat), dedicated character bitmaps (Bmp_CharaExc.dat) and sound
// effects (Sound.dat). They hold names only; the files are opened when used.
#pragma once
#include <cstdint>
#include <string>

#include "base/record.h"

class cPictureRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nAux = 0;  // not used at run time
    std::string m_strFile;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    void SetDefault() { Clear(); }
};

// The same record as a picture; the file's extension picks the music player.
class cBgmRec : public cPictureRec {};

class cBmpCharaExcRec : public cRecord {
public:
    std::string m_strName;
    int32_t m_nAux = 0;  // not used at run time
    std::string m_strFile;
    int32_t m_bBigCell = 0;   // 0: 32-dot cells; else square cells of m_nCellSize blocks
    int32_t m_nCellSize = 2;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    void SetDefault();

    // The sheet is 16 blocks wide. A stored cell size outside 1..16 would give
    // no cells or negative ones, so it is taken as the nearest of those.
    int32_t CellBlocks() const;
    int32_t CellDots() const { return CellBlocks() * 32; }
    int32_t CellsPerRow() const { return 16 / CellBlocks(); }
    // Top-left corner of character graphic n on the sheet.
    void CellOrigin(int32_t n, int32_t& x, int32_t& y) const;
};

class cSoundRec : public cRecord {
public:
    std::string m_strName;
    std::string m_strFile;  // PCM WAV
    int32_t m_nAux = 0;     // not used at run time

    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    void SetDefault() { Clear(); }
};
