/*
 * Checks how movement and shot definitions are stored, upgraded and held. Most tests build the
 * image a given file version would hold, read it into a fresh definition and compare single
 * members, with versions picked on both sides of a format change. Limits such as the number of
 * effects reach the read and the write through a cDefContext. The last two tests need no image:
 * they cover the copy-on-write holder and the mapping from direction codes to directions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "def_test_support.h"
#include "stage/edmove.h"
#include "stage/edshot.h"

namespace {

using deftest::cImage;
using deftest::Ctx;
using deftest::Reader;

class EdDefTest : public deftest::DefTest {};

// Written as a file of that version holds it, read into a new definition.
template <class T>
T ReadDef(T def, int32_t version, cDefContext ctx = Ctx())
{
    cImage img;
    img.Base(def, version);
    // The target begins with defaults and not with def, so a member that the chosen version does
    // not store shows what the defaults or the upgrade leave there.
    T start;
    start.SetDefault();
    return deftest::ReadImage(img.bytes, version, start, ctx);
}

TEST_F(EdDefTest, MovementImageByVersion)
{
    struct Case {
        int32_t version;
        int32_t fields;
    };
    // Init(version) selects the fields to be stored. Several pairs sit on an edge: 766 has 32
    // fields and 767 has 33, 161 has 30 and 162 has 32.
    for (Case c : {Case{786, 33}, {767, 33}, {766, 32}, {162, 32}, {161, 30}, {159, 30}, {158, 29}, {157, 28}}) {
        cEdMove m;
        m.Init(c.version);
        EXPECT_EQ(m.FieldCount(), c.fields) << c.version;
    }
    cEdMove m;
    m.Init(786);
    EXPECT_EQ(m.ImageSize(), 61u);

    m.SetDefault();
    // Two different bytes make the byte order visible: 0x0102 must appear as 02 at offset 45 and
    // 01 at 46.
    m.m_nMaxSpeed = 0x0102;
    m.m_nTargetSlot = 3;
    cImage img;
    img.Base(m, 786);
    ASSERT_EQ(img.bytes.size(), 61u);
    EXPECT_EQ(img.bytes.substr(45, 2), std::string("\x02\x01"));
    double reverse;
    std::memcpy(&reverse, img.bytes.data() + 47, 8);
    EXPECT_EQ(reverse, 1.0);
    EXPECT_EQ(img.bytes[56], 3);
    EXPECT_EQ(img.bytes.substr(31, 2), std::string("\x0A\0", 2));  // speed 10
}

TEST_F(EdDefTest, ShotImageByVersion)
{
    struct Case {
        int32_t version;
        int32_t fields;
    };
    const Case cases[] = {{786, 64}, {767, 64}, {766, 62}, {761, 60}, {670, 59}, {635, 58},
                          {212, 55}, {210, 54}, {196, 53}, {157, 52}, {0, 52}};
    for (Case c : cases) {
        cEdShot s;
        s.Init(c.version);
        EXPECT_EQ(s.FieldCount(), c.fields) << c.version;
    }
    cEdShot s;
    s.SetDefault();
    s.m_nSize = 4;
    s.m_nRange = 0x0203;
    s.m_bUseRange = 1;
    s.m_nEffect = 7;
    s.m_nOptR = 5;
    s.m_nOptS = 6;
    s.m_nSummonSrc = 1;
    s.m_nAttackFlowId = 9;
    cImage img;
    img.Base(s, 786);
    const std::string& b = img.bytes;
    ASSERT_EQ(b.size(), 105u);
    EXPECT_EQ(b[42], 4);
    EXPECT_EQ(b.substr(62, 3), std::string("\x03\x02\x01"));
    EXPECT_EQ(b.substr(85, 2), std::string("\x07\0", 2));
    EXPECT_EQ(b.substr(91, 3), std::string("\x05\x06\x01"));
    EXPECT_EQ(b[100], 9);
}

TEST_F(EdDefTest, MovementUpgrades)
{
    cEdMove m;
    m.SetDefault();
    m.m_bAngleMirror = 1;
    m.m_nOpt = 4;
    m.m_bKeepDir = 1;
    m.m_bAnimeTime = 1;
    m.m_nTargetSlot = 2;
    // In 157 the three switches set above are lost and end at 0, while the speed keeps its 10.
    cEdMove r157 = ReadDef(m, 157);
    EXPECT_EQ(r157.m_bAngleMirror, 0);
    EXPECT_EQ(r157.m_nOpt, 0);
    EXPECT_EQ(r157.m_bKeepDir, 0);
    EXPECT_EQ(r157.m_nSpeed, 10);
    cEdMove r161 = ReadDef(m, 161);
    EXPECT_EQ(r161.m_bAngleMirror, 1);
    EXPECT_EQ(r161.m_nOpt, 4);
    EXPECT_EQ(r161.m_bAnimeTime, 0);
    cEdMove r766 = ReadDef(m, 766);
    EXPECT_EQ(r766.m_bAnimeTime, 1);
    EXPECT_EQ(r766.m_nTargetSlot, 0);
    EXPECT_EQ(ReadDef(m, 786).m_nTargetSlot, 2);
}

TEST_F(EdDefTest, ShotUpgrades)
{
    cEdShot s;
    s.SetDefault();
    s.m_nOptR = 3;
    s.m_nOptS = 8;
    s.m_nMove = 5;
    s.m_bScrollSync = 0;
    s.m_bAccel = 1;
    s.m_nAccel = 2;
    s.m_bPierce = 1;
    s.m_bPierceBlock = 0;
    s.m_nFormBase = 2;
    s.m_nFormSlot = 3;

    // Up to 196 the upgrade fills m_nOptS from m_nOptR, hence 3 and not the 8 set above; from 197
    // the stored 8 is used.
    cEdShot r196 = ReadDef(s, 196);
    EXPECT_EQ(r196.m_nOptS, 3);
    EXPECT_EQ(r196.m_bAngleMirror, 1);
    EXPECT_EQ(ReadDef(s, 157).m_bAngleMirror, 0);
    EXPECT_EQ(ReadDef(s, 197).m_nOptS, 8);

    // Before 212 the upgrade derives the scroll switch from m_nMove: 5 gives 1 and 8 gives 0. The
    // member is set to the opposite value each time, so a stored value passing through would be
    // noticed.
    EXPECT_EQ(ReadDef(s, 211).m_bScrollSync, 1);
    EXPECT_EQ(ReadDef(s, 212).m_bScrollSync, 0);
    s.m_nMove = 8;
    s.m_bScrollSync = 1;
    EXPECT_EQ(ReadDef(s, 211).m_bScrollSync, 0);
    EXPECT_EQ(ReadDef(s, 212).m_bScrollSync, 1);

    cEdShot r212 = ReadDef(s, 212);
    EXPECT_EQ(r212.m_bAccel, 0);
    EXPECT_EQ(r212.m_nAccel, 0);
    EXPECT_EQ(ReadDef(s, 213).m_nAccel, 2);

    EXPECT_EQ(ReadDef(s, 635).m_bPierceBlock, 1);
    EXPECT_EQ(ReadDef(s, 636).m_bPierceBlock, 0);
    EXPECT_EQ(ReadDef(s, 670).m_nFormBase, 0);
    cEdShot r766 = ReadDef(s, 766);
    EXPECT_EQ(r766.m_nFormBase, 2);
    EXPECT_EQ(r766.m_nFormSlot, 0);
}

TEST_F(EdDefTest, ShotNormalisation)
{
    cDefContext ctx = Ctx();
    // With five effects the valid indices are 0 to 4. Index 4 stays, while 5, 6 and -1 become 0; a
    // size below 1 becomes 1.
    ctx.nEffects = 5;
    struct Case {
        int size;
        int effect;
        int wantSize;
        int wantEffect;
    };
    for (Case c : {Case{0, 4, 1, 4}, {-3, 5, 1, 0}, {1, -1, 1, 0}, {127, 0, 127, 0}, {-128, 6, 1, 0}}) {
        cEdShot s;
        s.SetDefault();
        s.m_nSize = static_cast<int8_t>(c.size);
        s.m_nEffect = static_cast<int16_t>(c.effect);
        auto w = cRecordFile::ForWriting("w", "");
        // Write repairs the definition itself as well as the bytes, which is why s is compared
        // after the call.
        s.Write(*w, ctx);
        EXPECT_EQ(s.m_nSize, c.wantSize);
        EXPECT_EQ(w->Bytes()[42], static_cast<char>(c.wantSize));
        // Read back from an image that still holds the bad values.
        cEdShot bad;
        bad.SetDefault();
        bad.m_nSize = static_cast<int8_t>(c.size);
        bad.m_nEffect = static_cast<int16_t>(c.effect);
        cEdShot r = ReadDef(bad, 786, ctx);
        EXPECT_EQ(r.m_nSize, c.wantSize) << c.size;
        EXPECT_EQ(r.m_nEffect, c.wantEffect) << c.effect;
    }
}

TEST_F(EdDefTest, HoldersResetAndCopy)
{
    cSharedDef<cEdMove> move;
    ResetEdMove(move);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->m_bAngleMirror, 1);
    EXPECT_EQ(move->m_bArrive, 1);
    EXPECT_EQ(move->m_nSpeed, 10);
    EXPECT_EQ(move->m_dReverse, 1.0);
    EXPECT_EQ(move->m_bMirrorY, 0);

    cSharedDef<cEdShot> shot;
    ResetEdShot(shot);
    EXPECT_EQ(shot->m_nSize, 1);
    EXPECT_EQ(shot->m_bOwnerGroup, 1);
    EXPECT_EQ(shot->m_bFlipOffsetX, 1);
    EXPECT_EQ(shot->m_bFlipOffsetY, 0);

    shot->m_nPower = 9;
    // The const reference makes this a true self-assignment, which must leave the holder filled
    // and its value at 9.
    const cSharedDef<cEdShot>& same = shot;
    shot = same;
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.get()->m_nPower, 9);
    cSharedDef<cEdShot> copy = shot;
    EXPECT_EQ(copy.get()->m_nPower, 9);
    // A write parts the copy from the holder it came from, also when that one goes first.
    copy->m_nPower = 4;
    EXPECT_EQ(shot.get()->m_nPower, 9);
    // Here the source is released while later still shares the definition, so the write must find
    // it alive.
    cSharedDef<cEdShot> later = shot;
    shot.reset();
    later->m_nPower = 6;
    EXPECT_EQ(later.get()->m_nPower, 6);
    EXPECT_EQ(copy.get()->m_nPower, 4);
    copy = nullptr;
    EXPECT_FALSE(copy);
    cSharedDef<cEdMove> none;
    move = none;
    EXPECT_FALSE(move);
    ResetEdMove(move);
    EXPECT_EQ(move.get()->m_nSpeed, 10);
}

TEST_F(EdDefTest, DirCodeToDir)
{
    struct Case {
        int code, flag, facing;
        int want;
    };
    // Code 9 with the flag set gives 0 for either facing. Without the flag it acts like code 0,
    // which ignores the flag and gives 2 plus the facing. Codes 1 and 2 give 2 and 3, and codes 3
    // to 8 give the code plus 3.
    const Case cases[] = {
        {9, 1, 0, 0}, {9, 1, 1, 0}, {9, 0, 1, 3}, {9, 0, 0, 2}, {0, 1, 0, 2}, {0, 1, 1, 3}, {0, 0, 1, 3},
        {5, 0, 0, 8}, {5, 1, 1, 8}, {1, 0, 1, 2}, {2, 1, 0, 3}, {3, 0, 0, 6}, {4, 1, 0, 7}, {6, 0, 0, 9},
        {7, 1, 0, 10}, {8, 0, 1, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirCodeToDir(c.code, c.flag, c.facing, std::nullopt), c.want) << c.code << c.flag << c.facing;

    // A replay's own version decides the flag.
    struct Replay {
        int32_t version;
        int flag;
        int want;
    };
    // In the tested replays, versions up to 777 act as if the flag were set, 778 and 779 as if it
    // were clear, and 780 and later use the flag passed in. So 778 with flag 1 gives 2, but 780
    // with flag 1 gives 0.
    for (Replay r : {Replay{778, 1, 2}, {779, 1, 2}, {777, 0, 0}, {100, 0, 0}, {780, 0, 2}, {780, 1, 0}, {786, 1, 0}})
        EXPECT_EQ(DirCodeToDir(9, r.flag, 0, r.version), r.want) << r.version;
    EXPECT_EQ(DirCodeToDir(5, 0, 0, 778), 8);
}

}  // namespace
