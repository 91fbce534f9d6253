/*
 * Checks how picture, bitmap, music and sound records are stored across format versions, and how a
 * character bitmap is divided into cells. Named builds a record with two fixed strings and one
 * number. Image then gives its bytes for a chosen version, and RoundTrip gives the record read
 * back from such bytes. The version goes in with each call, so one record can be compared on both
 * sides of a layout change.
 */
#include "project/media_records.h"

#include <gtest/gtest.h>

#include "db_test_support.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::I32At;
using dbtest::Image;
using dbtest::RoundTrip;

template <class T>
T Named(int32_t aux)
{
    T r = MakeDefaultRecord<T>();
    r.m_strName = "nm";
    r.m_strFile = "fl";
    r.m_nAux = aux;
    return r;
}

TEST_F(DatabaseTest, AuxiliaryNumberByVersion)
{
    // The three N columns are the image's first word, the count of stored numbers. In rows 151 and
    // 152 a picture already stores one number, yet 7 reads back as 0; it survives only in the rows
    // from 153 on.
    struct Case {
        int32_t version;
        int32_t pictureN, bmpN, soundN;
        int32_t aux;  // what 7 reads back as
    } cases[] = {
        {150, 0, 0, 0, 0}, {151, 1, 0, 1, 0}, {152, 1, 1, 1, 0}, {153, 1, 1, 1, 7}, {171, 1, 1, 1, 7}, {172, 1, 3, 1, 7},
        {786, 1, 3, 1, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(I32At(Image(c.version, Named<cPictureRec>(7)), 0), c.pictureN) << c.version;
        EXPECT_EQ(I32At(Image(c.version, Named<cBmpCharaExcRec>(7)), 0), c.bmpN) << c.version;
        EXPECT_EQ(I32At(Image(c.version, Named<cSoundRec>(7)), 0), c.soundN) << c.version;
        EXPECT_EQ(RoundTrip(c.version, Named<cPictureRec>(7)).m_nAux, c.aux) << c.version;
        EXPECT_EQ(RoundTrip(c.version, Named<cBgmRec>(7)).m_nAux, c.aux) << c.version;
        EXPECT_EQ(RoundTrip(c.version, Named<cBmpCharaExcRec>(7)).m_nAux, c.aux) << c.version;
        EXPECT_EQ(RoundTrip(c.version, Named<cSoundRec>(7)).m_nAux, c.aux) << c.version;
        EXPECT_EQ(RoundTrip(c.version, Named<cSoundRec>(7)).m_strFile, "fl") << c.version;
    }
}

TEST_F(DatabaseTest, SoundImageHasTheFileAsSecondString)
{
    std::string img = Image(786, Named<cSoundRec>(5));
    // Number count, number, string count, then each string as a length that includes its NUL. The
    // explicit size is needed because the literal contains NULs: 12 + 7 + 7 = 26.
    EXPECT_EQ(img, std::string("\1\0\0\0" "\5\0\0\0" "\2\0\0\0" "\3\0\0\0nm\0" "\3\0\0\0fl\0", 26));
}

TEST_F(DatabaseTest, BigCellLayoutOfCharacterBitmaps)
{
    cBmpCharaExcRec big = Named<cBmpCharaExcRec>(0);
    big.m_bBigCell = 1;
    big.m_nCellSize = 3;
    cBmpCharaExcRec back = RoundTrip(172, big);
    EXPECT_EQ(back.m_nCellSize, 3);
    EXPECT_EQ(RoundTrip(171, big).m_nCellSize, 2);  // not stored before 172

    // Cell size 3 gives 3 * 32 = 96 dots and 512 / 96 = 5 cells per row, so graphic 7 is column 2,
    // row 1, at 192, 96. With m_bBigCell 0 the size is ignored and cells are 32 dots, 16 to a row.
    struct Case {
        int32_t bigCell, cellSize, graphic;
        int32_t perRow, dots, x, y;
    } cases[] = {
        {1, 3, 7, 5, 96, 192, 96},
        {0, 3, 17, 16, 32, 32, 32},
        {1, 1, 17, 16, 32, 32, 32},
        {1, 16, 2, 1, 512, 0, 1024},
        // Sizes that give no cells or negative ones are taken as the nearest usable size.
        {1, 0, 17, 16, 32, 32, 32},
        {1, -4, 3, 16, 32, 96, 0},
        {1, 40, 2, 1, 512, 0, 1024},
    };
    for (const Case& c : cases) {
        cBmpCharaExcRec r = MakeDefaultRecord<cBmpCharaExcRec>();
        r.m_bBigCell = c.bigCell;
        r.m_nCellSize = c.cellSize;
        // No row expects -1, so an output that CellOrigin failed to set would show.
        int32_t x = -1, y = -1;
        r.CellOrigin(c.graphic, x, y);
        EXPECT_EQ(r.CellsPerRow(), c.perRow) << c.cellSize;
        EXPECT_EQ(r.CellDots(), c.dots) << c.cellSize;
        EXPECT_EQ(x, c.x) << c.cellSize;
        EXPECT_EQ(y, c.y) << c.cellSize;
    }
}

}  // namespace
