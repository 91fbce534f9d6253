/*
 * Writes small pictures to a temporary folder and reads them back, checking that BMP keeps palette
 * indices or true colours and that PNG keeps the colours without alpha. It then feeds the readers
 * damaged data and expects a refusal each time. The BMP damage is done in memory on the bytes of
 * one good file, so each variant differs from a valid picture in one respect.
 */
#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "platform/bmp.h"
#include "platform/png.h"

namespace {

TEST(Bmp, EightBitsKeepIndicesAndColourTable)
{
    test::TempDir dir;
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = 0x010203u * static_cast<uint32_t>(i);
    std::vector<uint32_t> idx(5 * 3);
    // The highest index is 14 * 17 = 238, which fits a byte, and its colour 0xEFDECA fits 24 bits,
    // so nothing compared here can be cut off. A width of 5 also makes the file pad its rows to
    // 4-byte bounds.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i * 17);
    ASSERT_TRUE(plat::SaveBmp("a.bmp", 5, 3, idx.data(), pal));
    plat::BmpImage img;
    ASSERT_TRUE(plat::LoadBmp("a.bmp", img));
    EXPECT_EQ(img.nWidth, 5);
    EXPECT_EQ(img.nHeight, 3);
    EXPECT_EQ(img.nBitCount, 8);
    ASSERT_TRUE(img.bIndexed);
    EXPECT_EQ(img.nPaletteCount, 256);
    for (size_t i = 0; i < idx.size(); ++i) {
        EXPECT_EQ(img.vIndices[i], idx[i]);  // top row first, whatever the file's row order
        EXPECT_EQ(img.vPixels[i], pal[idx[i]]);
    }
}

TEST(Bmp, TrueColour)
{
    test::TempDir dir;
    std::vector<uint32_t> px = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000001};
    // A null palette selects 24 bits per pixel; with a palette the same call writes 8-bit indices.
    ASSERT_TRUE(plat::SaveBmp("b.bmp", 3, 2, px.data(), nullptr));
    plat::BmpImage img;
    ASSERT_TRUE(plat::LoadBmp("b.bmp", img));
    EXPECT_FALSE(img.bIndexed);
    EXPECT_EQ(img.nBitCount, 24);
    EXPECT_EQ(img.vPixels, px);
}

TEST(Bmp, DamagedFilesAreRefused)
{
    test::TempDir dir;
    uint32_t pal[256] = {};
    std::vector<uint32_t> idx(64 * 64, 1);
    ASSERT_TRUE(plat::SaveBmp("c.bmp", 64, 64, idx.data(), pal));
    std::string bytes = test::ReadFile("c.bmp");
    plat::BmpImage img;
    // With the usual headers of 14 and 40 bytes and 1024 bytes of colours, these cuts fall before
    // and inside the headers, just after the pixels begin at 1078, and late in the pixels.
    for (size_t cut : {size_t{0}, size_t{10}, size_t{40}, size_t{1100}, bytes.size() - 1000})
        EXPECT_FALSE(plat::LoadBmpFromMemory(bytes.data(), cut, img)) << cut;
    std::string huge = bytes;
    huge[18] = huge[19] = huge[20] = 0x7F;  // width far beyond any picture
    EXPECT_FALSE(plat::LoadBmpFromMemory(huge.data(), huge.size(), img));
    std::string tall = bytes;
    // The height is little-endian from byte 22, so 00 40 reads as 0x4000.
    tall[22] = 0;
    tall[23] = 0x40;  // 16384 rows claimed, 64 present: refused before anything is allocated
    EXPECT_FALSE(plat::LoadBmpFromMemory(tall.data(), tall.size(), img));
    std::string notBmp = "PK" + bytes.substr(2);
    EXPECT_FALSE(plat::LoadBmpFromMemory(notBmp.data(), notBmp.size(), img));
    EXPECT_FALSE(plat::LoadBmp("missing.bmp", img));
    EXPECT_EQ(img.nWidth, 0);
}

TEST(Png, RoundTripAndDeterminism)
{
    test::TempDir dir;
    std::vector<uint32_t> px(7 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C);
    ASSERT_TRUE(plat::WritePng("a.png", 7, 4, px.data(), 7));
    ASSERT_TRUE(plat::WritePng("b.png", 7, 4, px.data(), 7));
    EXPECT_EQ(test::ReadFile("a.png"), test::ReadFile("b.png"));
    int32_t w, h;
    std::vector<uint32_t> back;
    ASSERT_TRUE(plat::ReadPng("a.png", w, h, back));
    ASSERT_EQ(back.size(), px.size());
    // The reader returns 0x00RRGGBB, so the 0xFF alpha that was written must be masked off before
    // comparing.
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(back[i], px[i] & 0xFFFFFF);
    // The signature and header chunk take 33 bytes, so 40 keeps a valid size but loses the pixels.
    test::WriteFile("bad.png", test::ReadFile("a.png").substr(0, 40));
    EXPECT_FALSE(plat::ReadPng("bad.png", w, h, back));
    EXPECT_FALSE(plat::WritePng("no/such/dir/x.png", 7, 4, px.data(), 7));
}

}  // namespace
