/*
 * Holds the fixed tables of the system pictures and system fonts, and tells which picture entry
 * lends its surface to a shared one. An entry is known by its position in the table, and
 * SharedSurfaceSource computes with those positions. Inserting, removing or moving a picture row
 * therefore means adapting its arithmetic as well.
 */
#include "sys_pictures.h"

#include "platform/text.h"

// Several entries can name the same file and differ only in their flags: the first character sheet
// is entry 4, 5, 22 and 23. A mirror cell width is set for the mirrored sheets, 32 for characters
// and 16 for shots. The rows from 63 on carry an empty width and height instead, which are 0 in
// all rows before them. A sheet marked optional is so in each of its entries, so a change to one
// row usually concerns its copies too.
const cSysPictureRow* SysPictureRows()
{
    // Built on first use, so a global constructor may already ask for it.
    // Columns: file, transmit, DirectDraw memory, Direct3D memory, shared,
    // palette map, optional, mirror cell width and height, empty width and height.
    static const cSysPictureRow rows[kSysPictureCount] = {
        {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // 0
        {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 1
        {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2
        {"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // 3
        {"bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 4
        {"bmp\\Character1.bmp", 1, 0, 0, 1, 0, 0, 32, 0, 0, 0},  // 5
        {"bmp\\Character2.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 6
        {"bmp\\Character2.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 7
        {"bmp\\Character3.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 8
        {"bmp\\Character3.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 9
        {"bmp\\Character4.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 10
        {"bmp\\Character4.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 11
        {"bmp\\Character5.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 12
        {"bmp\\Character5.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 13
        {"bmp\\Character6.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 14
        {"bmp\\Character6.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 15
        {"bmp\\Character7.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 16
        {"bmp\\Character7.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 17
        {"bmp\\Character8.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 18
        {"bmp\\Character8.bmp", 1, 0, 0, 1, 0, 1, 32, 0, 0, 0},  // 19
        {"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 20
        {"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 0, 16, 0, 0, 0},  // 21
        {"bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // 22
        {"bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 32, 0, 0, 0},  // 23
        {"bmp\\Character2.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 24
        {"bmp\\Character2.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 25
        {"bmp\\Character3.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 26
        {"bmp\\Character3.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 27
        {"bmp\\Character4.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 28
        {"bmp\\Character4.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 29
        {"bmp\\Character5.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 30
        {"bmp\\Character5.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 31
        {"bmp\\Character6.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 32
        {"bmp\\Character6.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 33
        {"bmp\\Character7.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 34
        {"bmp\\Character7.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 35
        {"bmp\\Character8.bmp", 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},  // 36
        {"bmp\\Character8.bmp", 1, 1, 0, 1, 0, 1, 32, 0, 0, 0},  // 37
        {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // 38
        {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 16, 0, 0, 0},  // 39
        {"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 40
        {"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // 41
        {"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 42
        {"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 43
        {"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // 44
        {"bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 45
        {"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 46
        {"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 47
        {"bmp\\GameMode.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 48
        {"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 49
        {"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 50
        {"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 51
        {"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 52
        {"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // 53
        {"bmp\\WorldBack.bmp", 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},  // 54
        {SJ("背景その1.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 55
        {SJ("背景その2.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 56
        {SJ("背景その3.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 57
        {SJ("背景その4.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 58
        {SJ("背景その5.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 59
        {SJ("背景その6.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 60
        {SJ("背景その7.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 61
        {SJ("背景その8.bmp"), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 62
        {"E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960},  // 63
        {"E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960},  // 64
        {"E", 1, 1, 0, 0, 0, 0, 0, 0, 640, 480},  // 65
        {"E", 0, 1, 0, 0, 0, 0, 0, 0, 640, 480},  // 66
        {"E", 1, 0, 0, 0, 0, 0, 0, 0, 640, 480},  // 67
        {"E", 1, 1, 0, 1, 0, 0, 0, 0, 640, 480},  // 68
        {"E", 1, 0, 2, 0, 0, 0, 0, 0, 1024, 1024},  // 69
        {"E", 1, 1, 1, 0, 0, 0, 0, 0, 1024, 1024},  // 70
    };
    // The table is static, so the pointer stays valid until the program ends. The index is not
    // checked here; callers must stay from 0 to below kSysPictureCount.
    return rows;
}

// Gives the entry whose surface a shared entry uses. Entries 22 to 39 are taken in pairs: 22 and
// 23 give 4, 24 and 25 give 6, and 38 and 39 give 20, the shot sheet. Each source names the same
// file as the entry that borrows from it, is not shared itself and has a lower number, so one
// lookup is enough and filling the entries in ascending order has the source ready in time.
int32_t SharedSurfaceSource(int32_t entry)
{
    // The range test must stay first, since it guards the table access behind it. An entry that is
    // not shared also gives -1, so callers cannot tell it from a bad number.
    if (entry < 0 || entry >= kSysPictureCount || !SysPictureRows()[entry].bShared) return -1;
    // The mirrored halves of the sheet pairs use their own sheet; the video-
    // memory copies of the character sheets and of the shot sheet use the
    // first pair's left sheet, and the remaining ones the entry before.
    if (entry >= 22 && entry <= 39) return 4 + ((entry - 22) / 2) * 2;
    // Reached by 3, by the odd entries from 5 to 21, and by 41, 44 and 68. For example 21 gives
    // 20, and 68 gives 67, which has the same empty size of 640 by 480. A new shared row outside
    // 22 to 39 must therefore directly follow its source.
    return entry - 1;
}

// The three rows use the same face, colours and frame settings and differ in their sizes and in
// the last value. As with the pictures, a font is known by its position, so a new one belongs at
// the end, together with a higher kSysFontCount.
const cSysFontRow* SysFontRows()
{
    static const cSysFontRow rows[kSysFontCount] = {
        {SJ("ＭＳ ゴシック"), 0, 9, 10, 10, kTextColorIndex, 45, 1, kFrameColorIndex, 50, 2},
        {SJ("ＭＳ ゴシック"), 0, 16, 16, 16, kTextColorIndex, 45, 1, kFrameColorIndex, 50, 2},
        {SJ("ＭＳ ゴシック"), 0, 30, 32, 32, kTextColorIndex, 45, 1, kFrameColorIndex, 50, 0},
    };
    return rows;
}
