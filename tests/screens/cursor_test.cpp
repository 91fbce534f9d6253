// The menu cursor: grid and list movement, its level stack and its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "globals.h"
#include "platform/audio.h"
#include "platform/wav_image.h"
#include "screens/cursor.h"
#include "shell/input.h"
#include "shell/services.h"
#include "sound/ds.h"

namespace {

// Runs cursor movement from tables of start position, pressed keys and expected result, then
// checks the level stack and the cursor sound. Each movement case sets up a fresh cCursorStack,
// makes one move and compares the index together with the pixel position that follows from it. The
// stack test sends one object through pushes and pops, so its steps depend on their order. The
// sound tests check the key and mask rule first through a replaced DSPlay, then in the mixed
// samples.
constexpr int32_t L = kPadLeft, R = kPadRight, U = kPadUp, D = kPadDown;

// keys is a bit mask, so a case can press several directions at once. One call moves each axis by
// at most one cell: L | R | D from (1,1) in a 3x3 grid gives (0,2), as left wins over right and
// down acts on its own axis.
struct GridCase {
    int32_t col, row, keys, columns, rows;
    int32_t wantCol, wantRow;
};

TEST(CursorStackTest, MoveGridStepsOncePerAxisAndWraps)
{
    const GridCase cases[] = {
        {0, 0, U, 1, 1, 0, 0},      // one row: up and down stay on it
        {0, 0, D, 1, 1, 0, 0},
        {0, 0, U, 1, 5, 0, 4},      // up from the top wraps to the bottom
        {0, 4, D, 1, 5, 0, 0},
        {0, 2, U | D, 1, 5, 0, 1},  // up wins over down
        {0, 0, L, 3, 1, 2, 0},      // columns wrap the same way
        {2, 0, R, 3, 1, 0, 0},
        {1, 1, L | R | D, 3, 3, 0, 2},
        {0, 7, 0, 1, 5, 0, 0},      // a row beyond the menu comes back to 0
        {0, 0, U, 1, 0, 0, -1},     // no rows: up gives -1, anything else 0
        {0, 0, D, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 0, 0},
        {1, 3, U, -1, 5, 1, 3},     // a negative size moves nothing
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " from " << c.col << "," << c.row << " in " << c.columns
                                        << "x" << c.rows);
        cCursorStack s;
        s.Cur() = {c.col, c.row, 0, 0};
        s.MoveGrid(c.keys, 100, 50, 40, 16, c.columns, c.rows);
        EXPECT_EQ(s.Cur().m_nCol, c.wantCol);
        EXPECT_EQ(s.Cur().m_nRow, c.wantRow);
        // Row 4 gives y = 50 + 16 * 4 = 114, and row -1 of an empty menu gives 34. The case with a
        // negative size is not checked for position.
        if (c.columns >= 0) {
            EXPECT_EQ(s.Cur().m_nX, 100 + 40 * c.wantCol);
            EXPECT_EQ(s.Cur().m_nY, 50 + 16 * c.wantRow);
        }
    }
}

struct ListCase {
    const char* what;
    int32_t index, top, keys, visible, total, paging;
    int32_t wantIndex, wantTop;
};

TEST(CursorStackTest, MoveListScrollsAndPagesWithoutWrap)
{
    // A page jump moves index and top by visible - 1 = 9 and stops at the ends. Right from index
    // 85, top 85 gives index 94, but top stops at 99 - 10 = 89, so the entry lands on row 5 of the
    // page.
    const ListCase cases[] = {
        {"down inside the page", 3, 0, D, 10, 99, 1, 4, 0},
        {"down at the page's last row scrolls", 9, 0, D, 10, 99, 1, 10, 1},
        {"up at the page's first row scrolls", 10, 10, U, 10, 99, 1, 9, 9},
        {"up at the first entry stays", 0, 0, U, 10, 99, 1, 0, 0},
        {"down at the last entry stays", 98, 89, D, 10, 99, 1, 98, 89},
        {"right pages by visible - 1", 0, 0, R, 10, 99, 1, 9, 9},
        {"right keeps the row in the page", 4, 0, R, 10, 99, 1, 13, 9},
        {"right on the last page goes to the end", 90, 89, R, 10, 99, 1, 98, 89},
        {"right near the end stops at the last page", 85, 85, R, 10, 99, 1, 94, 89},
        {"left pages back", 20, 18, L, 10, 99, 1, 11, 9},
        {"left on the first page goes to 0", 6, 0, L, 10, 99, 1, 0, 0},
        {"left near the start stops at 0", 5, 3, L, 10, 99, 1, 0, 0},
        {"no paging: right does nothing", 4, 0, R, 10, 99, 0, 4, 0},
        {"fewer entries than rows", 2, 0, R, 10, 4, 1, 3, 0},
        {"empty list", 0, 0, D, 10, 0, 1, 0, 0},
        {"empty list, up", 0, 0, U, 10, 0, 1, 0, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same keys move the list in both orientations; vertical only decides whether the row
        // or the column holds the index, and which pixel axis follows it.
        for (int32_t vertical : {1, 0}) {
            cCursorStack s;
            int32_t top = c.top;
            (vertical ? s.Cur().m_nRow : s.Cur().m_nCol) = c.index;
            s.MoveList(c.keys, vertical, top, 40, 16, 300, c.visible, c.total, c.paging);
            const cCursor& cur = s.Cur();
            EXPECT_EQ(vertical ? cur.m_nRow : cur.m_nCol, c.wantIndex);
            EXPECT_EQ(top, c.wantTop);
            const int32_t along = 40 + 16 * (c.wantIndex - c.wantTop);
            EXPECT_EQ(vertical ? cur.m_nY : cur.m_nX, along);
            EXPECT_EQ(vertical ? cur.m_nX : cur.m_nY, 300);
        }
    }
}

TEST(CursorStackTest, PushAndPopKeepOrRestoreTheLevels)
{
    cCursorStack s;
    EXPECT_EQ(s.Prev(), nullptr);
    s.Cur() = {1, 3, 40, 88};
    s.Pop(0);  // one level: nothing changes
    EXPECT_EQ(s.Levels(), 1);
    EXPECT_EQ(s.Cur().m_nRow, 3);

    // Mode 1 copies the parent; the parent comes back exactly with pop mode 1.
    cCursor* parent = s.Push(1);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->m_nRow, 3);
    EXPECT_EQ(s.Levels(), 2);
    EXPECT_EQ(s.Cur().m_nY, 88);
    // Changing the sub-menu's cursor before the pop lets the checks tell the restored parent from
    // a leftover of the sub-menu.
    s.Cur() = {0, 5, 10, 20};
    s.Pop(1);
    EXPECT_EQ(s.Levels(), 1);
    EXPECT_EQ(s.Cur().m_nCol, 1);
    EXPECT_EQ(s.Cur().m_nRow, 3);
    EXPECT_EQ(s.Cur().m_nX, 40);
    EXPECT_EQ(s.Cur().m_nY, 88);

    // Any other push mode starts the sub-menu at zeros.
    s.Push(0);
    EXPECT_EQ(s.Cur().m_nRow, 0);
    EXPECT_EQ(s.Cur().m_nY, 0);
    // Mode 2 hands the sub-menu's cursor to the parent.
    s.Cur() = {2, 6, 12, 14};
    s.Pop(2);
    EXPECT_EQ(s.Cur().m_nCol, 2);
    EXPECT_EQ(s.Cur().m_nRow, 6);
    EXPECT_EQ(s.Cur().m_nX, 12);
    EXPECT_EQ(s.Cur().m_nY, 14);
    // Mode 0 clears it.
    s.Push(1);
    s.Push(1);
    // Three levels exist here, all with row 6 because mode 1 copies. The pop leaves two: the
    // uncovered level must now hold row 0, while the one below it keeps its 6.
    s.Pop(0);
    EXPECT_EQ(s.Levels(), 2);
    EXPECT_EQ(s.Cur().m_nRow, 0);
    EXPECT_EQ(s.Prev()->m_nRow, 6);

    s.Reset();
    EXPECT_EQ(s.Levels(), 1);
    EXPECT_EQ(s.Prev(), nullptr);
    EXPECT_EQ(s.Cur().m_nCol + s.Cur().m_nRow + s.Cur().m_nX + s.Cur().m_nY, 0);
}

// Filled by the DSPlay replacement below, a lambda without captures, so the record lives outside
// the test body.
std::vector<int32_t> gPlayed;

TEST(CursorSoundTest, PlaysOncePerAxisTheMaskAllows)
{
    cShellServices& s = ShellServices();
    const cShellServices saved = s;
    s.DSPlay = [](int32_t slot) { gPlayed.push_back(slot); };
    struct Case {
        // Mask bit 1 admits left and right, bit 2 up and down. L | U with mask 3 plays twice, L |
        // R once because both share an axis, and L | D with mask 2 once, for down alone.
        int32_t keys, mask;
        size_t plays;
    };
    const Case cases[] = {
        {0, 3, 0},     {L, 3, 1},     {R, 3, 1},     {U, 3, 1},     {D, 3, 1}, {L | U, 3, 2},
        {R | D, 3, 2}, {L | R, 3, 1}, {0, 2, 0},     {L, 2, 0},     {U, 2, 1}, {L | D, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " mask " << c.mask);
        gPlayed.clear();
        PlayCursorSound(c.keys, c.mask, 0);
        EXPECT_EQ(gPlayed, std::vector<int32_t>(c.plays, 0));
    }
    s = saved;
}

// Through the real services: the cursor sound reaches the mixer only for the
// axes its mask allows.
TEST(CursorSoundTest, TheMaskedAxisIsHeardInTheMixedOutput)
{
    test::TempDir dir;
    // 128 frames of a constant 16-bit mono level at the mixer's rate.
    test::WriteFile("cursor.wav", plat::PcmWavImage(1, 48000, 16, std::string(256, '\x10')));
    plat::cNullAudioArgs args;
    args.bCapture = true;
    args.bClocked = false;
    ASSERT_TRUE(plat::AudioOpenNull(args));
    ASSERT_TRUE(DS_InitSilent());
    SoundSlots = cVecChk<cSoundEntry>(1);
    ASSERT_TRUE(DSCreateSound(SoundSlots.At(0), "cursor.wav", 1, 0));

    struct Case {
        int32_t keys, mask;
        bool heard;
    };
    for (const Case& c : {Case{0, 3, false}, Case{L, 2, false}, Case{U, 2, true}, Case{L, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " mask " << c.mask);
        // The capture grows from case to case, so each one looks only at samples added after this
        // point. The file's 16-bit samples are 0x1010, so a sound that plays shows as non-zero
        // output.
        const size_t before = plat::AudioCapture().size();
        PlayCursorSound(c.keys, c.mask, 0);
        plat::AudioAdvance(256);
        const std::vector<int16_t> out = plat::AudioCapture();
        const bool heard = std::any_of(out.begin() + before, out.end(), [](int16_t v) { return v != 0; });
        EXPECT_EQ(heard, c.heard);
    }
    // The sound is released while its slot still exists; the slot table is emptied after that, and
    // the sound system ends last.
    DSReleaseSound(SoundSlots.At(0));
    SoundSlots = cVecChk<cSoundEntry>();
    DS_Release();
}

}  // namespace
