/*
 * Checks the stored form of conditions, condition lists and key conditions, and the upgrade of old
 * images to the current numbering. Images are built at a given version, from a record or piece by
 * piece, and read back with that version in the context, so the resulting fields show which
 * upgrade steps ran. Lists add a count that must fit the bytes left. The last test uses SaveFile
 * and LoadFile, where the version comes from the file itself.
 */
#include "stage/cond.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "def_test_support.h"

namespace {

using deftest::cImage;
using deftest::Ctx;
using deftest::Reader;

class CondTest : public deftest::DefTest {};

// Goes through ReadImage, so a failed read or bytes left over fail the test as well.
cCond ReadCond(const std::string& bytes, int32_t version) { return deftest::ReadImage<cCond>(bytes, version); }

TEST_F(CondTest, ImageSizesAndFieldCountsByVersion)
{
    struct Case {
        int32_t version;
        int32_t fields;
        size_t bytes;
    };
    // The sizes step at 43, which adds one field of one byte, and at 110, which adds ten fields
    // and 16 bytes. The two counts take 8 bytes of each size, so 786 has 28 bytes of fields.
    for (Case c : {Case{786, 17, 36}, {110, 17, 36}, {109, 7, 20}, {43, 7, 20}, {42, 6, 19}, {0, 6, 19}}) {
        cCond cond;
        cond.Init(c.version);
        EXPECT_EQ(cond.FieldCount(), c.fields) << c.version;
        EXPECT_EQ(cond.ImageSize(), c.bytes) << c.version;
    }
    cCondList list;
    list.Init(786);
    EXPECT_EQ(list.ImageSize(), 10u);
    cKeyCond key;
    key.Init(786);
    EXPECT_EQ(key.ImageSize(), 15u);
}

TEST_F(CondTest, CurrentImageLayout)
{
    cCond c;
    c.m_nKind = 4;
    c.m_nValue = 0x11223344;
    c.m_nObject = 5;
    c.m_nVarIdx = 0x0102;
    c.m_nRightVarIdx = -2;
    c.m_nShape = 6;
    cImage img;
    img.Base(c, 786);
    const std::string& b = img.bytes;
    ASSERT_EQ(b.size(), 36u);
    EXPECT_EQ(b[0], 17);
    EXPECT_EQ(b[4], 4);
    // Numbers lie low byte first. The value starts at offset 5 because the field count takes 4
    // bytes and the kind 1.
    EXPECT_EQ(b.substr(5, 4), std::string("\x44\x33\x22\x11"));
    EXPECT_EQ(b[17], 5);
    EXPECT_EQ(b.substr(21, 2), std::string("\x02\x01"));
    EXPECT_EQ(b.substr(27, 2), std::string("\xFE\xFF"));
    EXPECT_EQ(b[31], 6);
    EXPECT_EQ(b.substr(32, 4), std::string(4, '\0'));
}

// An old image: kind, value, the two dropped words, operator, percent (from 43), shape.
std::string OldCond(int kind, int32_t value, int op, int shape, int32_t version)
{
    cImage img;
    // The dropped words are not zero, so a test notices if one slips into a current field.
    img.I32(version >= 43 ? 7 : 6).I8(kind).I32(value).I16(0x0707).I16(0x0909).I8(op);
    if (version >= 43) img.I8(1);
    img.I8(shape).I32(0);
    return img.bytes;
}

TEST_F(CondTest, OldDistanceConditionBecomesKindSeven)
{
    // Kind 5 turns into 7 in an image this old, and its right side is filled in as kind 1, object
    // 1. The dropped words must leave object and property at 0.
    cCond c = ReadCond(OldCond(5, 3, 1, 6, 100), 100);
    EXPECT_EQ(c.m_nKind, 7);
    EXPECT_EQ(c.m_nValue, 3);
    EXPECT_EQ(c.m_nOp, 1);
    EXPECT_EQ(c.m_bPercent, 1);
    EXPECT_EQ(c.m_nShape, 6);
    EXPECT_EQ(c.m_nObject, 0);
    EXPECT_EQ(c.m_nProp, 0);
    EXPECT_EQ(c.m_nLeftKind, 0);
    EXPECT_EQ(c.m_nRightKind, 1);
    EXPECT_EQ(c.m_nRightObject, 1);

    cCond v42 = ReadCond(OldCond(1, -9, 3, 2, 42), 42);
    EXPECT_EQ(v42.m_nKind, 1);
    EXPECT_EQ(v42.m_nValue, -9);
    EXPECT_EQ(v42.m_nOp, 3);
    // Version 42 has no percent byte, so the field stays 0 and the shape follows the operator
    // directly.
    EXPECT_EQ(v42.m_bPercent, 0);
    EXPECT_EQ(v42.m_nShape, 2);
}

TEST_F(CondTest, UpgradeStepsOfNewerImages)
{
    // The second row of ints is what the first must become. Steps add up: a 150 image with object
    // 2 also passes the object change that ends with 766 and comes out as 5. Kind 5 stays 5 at 200
    // and 766, although an image of version 100 turns it into 7.
    struct Case {
        int32_t version;
        int kind, object, prop, op, rightKind, rightObject, rightProp;
        int wantKind, wantObject, wantProp, wantOp, wantRightObject, wantRightProp;
    };
    const Case cases[] = {
        // Status index 12 of the character itself moves twice; of object 2 it stays.
        {150, 4, 0, 12, 0, 0, 0, 0, 4, 0, 14, 0, 0, 0},
        {150, 4, 2, 12, 0, 0, 0, 0, 4, 5, 12, 0, 0, 0},
        // The right side: a status compare value moves the same way.
        {180, 4, 0, 3, 0, 2, 1, 7, 4, 0, 3, 0, 1, 8},
        // Standing on a block changed its sense up to 160.
        {160, 6, 0, 2, 0, 0, 0, 0, 6, 0, 2, 1, 0, 0},
        {161, 6, 0, 2, 0, 0, 0, 0, 6, 0, 2, 0, 0, 0},
        // Status 2 flags from 6 moved up before 210.
        {200, 5, 0, 6, 0, 0, 0, 0, 5, 0, 7, 0, 0, 0},
        // Before 767 the system was object 2; the target stays 1.
        {766, 4, 2, 1, 0, 2, 2, 3, 4, 5, 1, 0, 5, 3},
        {766, 4, 1, 1, 0, 0, 0, 0, 4, 1, 1, 0, 0, 0},
        {766, 5, 3, 0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0},
        {767, 4, 2, 1, 0, 2, 2, 3, 4, 2, 1, 0, 2, 3},
        // A distance condition of 656 loses its object.
        {656, 7, 3, 0, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0},
        {745, 7, 3, 0, 0, 0, 0, 0, 7, 3, 0, 0, 1, 0},
    };
    for (const Case& k : cases) {
        cCond c;
        c.m_nKind = static_cast<int8_t>(k.kind);
        c.m_nObject = static_cast<int8_t>(k.object);
        c.m_nProp = static_cast<int8_t>(k.prop);
        c.m_nOp = static_cast<int8_t>(k.op);
        c.m_nRightKind = static_cast<int8_t>(k.rightKind);
        c.m_nRightObject = static_cast<int8_t>(k.rightObject);
        c.m_nRightProp = static_cast<int8_t>(k.rightProp);
        cImage img;
        img.Base(c, k.version);
        cCond r = ReadCond(img.bytes, k.version);
        SCOPED_TRACE(testing::Message() << "version " << k.version << " kind " << k.kind);
        EXPECT_EQ(r.m_nKind, k.wantKind);
        EXPECT_EQ(r.m_nObject, k.wantObject);
        EXPECT_EQ(r.m_nProp, k.wantProp);
        EXPECT_EQ(r.m_nOp, k.wantOp);
        EXPECT_EQ(r.m_nRightObject, k.wantRightObject);
        EXPECT_EQ(r.m_nRightProp, k.wantRightProp);
    }
}

TEST_F(CondTest, CurrentConditionIsNotChanged)
{
    cCond c;
    c.m_nKind = 7;
    c.m_nObject = 3;
    c.m_nRightKind = 2;
    c.m_nRightObject = 4;
    cImage img;
    img.Base(c, 786);
    cCond r = ReadCond(img.bytes, 786);
    // At 786 no step runs. The kind 7 images of 656 and 745 above had their right object set to 1;
    // this one keeps its 4.
    EXPECT_EQ(r.m_nObject, 3);
    EXPECT_EQ(r.m_nRightKind, 2);
    EXPECT_EQ(r.m_nRightObject, 4);
}

TEST_F(CondTest, ConditionListOfEachVersion)
{
    cCondList l;
    l.m_bOn = 1;
    l.m_nMode = 1;
    l.m_vecCond.resize(2);
    l.m_vecCond[1].m_nKind = 2;
    for (int32_t v : {764, 765, 766, 786}) {
        cImage img;
        deftest::AppendCondList(img, l, v);
        auto f = Reader(img.bytes);
        cCondList r;
        ASSERT_TRUE(r.Read(*f, Ctx(v)));
        EXPECT_EQ(f->Remaining(), 0u);
        EXPECT_EQ(r.m_bOn, 1);
        EXPECT_EQ(r.m_nMode, 1);
        ASSERT_EQ(r.m_vecCond.size(), v >= 766 ? 2u : 0u) << v;
        if (v < 766) {
            // Written back, it gains the count.
            auto w = cRecordFile::ForWriting("w", "");
            r.Write(*w);
            // Writing uses the current version 786, so the 10 bytes of switches are followed by a
            // zero count, 14 in all. The length is given because the literal holds zero bytes.
            EXPECT_EQ(w->Bytes(), std::string("\x02\0\0\0\x01\x01\0\0\0\0" "\0\0\0\0", 14));
        } else {
            EXPECT_EQ(r.m_vecCond[1].m_nKind, 2);
        }
    }
}

TEST_F(CondTest, KeyConditionKeepsTheChannelsItsFileGives)
{
    for (size_t n : {size_t{0}, size_t{3}, size_t{19}, size_t{25}}) {
        cKeyCond k;
        k.m_bFacing = 1;
        k.m_nHoldMin = 2;
        k.m_nHoldMax = 300;
        k.m_nMode = 2;
        k.m_vecKey.assign(n, 1);
        auto w = cRecordFile::ForWriting("w", "");
        k.Write(*w);
        EXPECT_EQ(w->Bytes().size(), 15 + 4 + n);
        auto f = Reader(w->Bytes());
        cKeyCond r;
        // The 19 twos must be gone after the read: the stored count sets the length, so 0 empties
        // the list and 25 goes beyond the default.
        r.m_vecKey.assign(19, 2);
        ASSERT_TRUE(r.Read(*f, Ctx()));
        EXPECT_EQ(r.m_vecKey, std::vector<uint8_t>(n, 1));
        EXPECT_EQ(r.m_nHoldMax, 300);
        EXPECT_EQ(r.m_nMode, 2);
    }
}

TEST_F(CondTest, KeyConditionListStartsFromNineteenChannels)
{
    // An element whose image stops inside its channel count keeps the 19 defaults.
    cImage img;
    img.I32(1);
    cKeyCond k;
    img.Base(k, 786);
    auto f = Reader(img.bytes);
    // Four old entries must give way to the one the count announces. The read fails at the missing
    // channel count, but that entry stays in the list.
    std::vector<cKeyCond> list(4);
    EXPECT_FALSE(ReadKeyCondVector(list, *f, Ctx()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_vecKey, std::vector<uint8_t>(kKeyChannels, 0));
}

TEST_F(CondTest, CountsTheDataCannotHoldAreDamage)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"condition count", std::string("\xFF\xFF\xFF\x7F", 4)},
        {"negative condition count", std::string("\xFF\xFF\xFF\xFF", 4)},
        {"count beyond the images", std::string("\x02\0\0\0\0\0\0\0\0\0\0\0", 12)},
    };
    for (const Case& c : cases) {
        auto f = Reader(c.bytes);
        std::vector<cCond> list(3);
        EXPECT_FALSE(ReadCondVector(list, *f, Ctx())) << c.what;
        // A huge or negative count must not size the list. The third case claims two conditions
        // with 8 bytes left, so up to two entries may remain after the failure.
        EXPECT_LE(list.size(), 2u) << c.what;
    }
    // A key condition whose channel count runs past the end.
    cImage img;
    cKeyCond k;
    img.Base(k, 786).I32(1000).I8(1);
    auto f = Reader(img.bytes);
    cKeyCond r;
    EXPECT_FALSE(r.Read(*f, Ctx()));
}

TEST_F(CondTest, GenericPathReadsWithTheVersionOfTheOpenFile)
{
    test::TempDir dir;
    cCondList l;
    l.m_bOn = 1;
    l.m_vecCond.resize(1);
    ASSERT_EQ(l.SaveFile("list.dat"), 1);
    std::string bytes = test::ReadFile("list.dat");
    cCondList back;
    ASSERT_EQ(back.LoadFile("list.dat"), 1);
    EXPECT_EQ(back.m_vecCond.size(), 1u);
    // The same switches in a file of 765, which has no conditions.
    test::WriteFile("old.dat", std::string("\xFD\x02\0\0", 4) + bytes.substr(4, 10));
    cCondList old;
    // Starts as true, so the load has to clear it. The file holds version 765 (0x02FD) and the 10
    // bytes of switches; a reader going by 786 would look for a count past the end.
    bool damaged = true;
    ASSERT_EQ(old.LoadFile("old.dat", &damaged), 1);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(old.m_bOn, 1);
    EXPECT_TRUE(old.m_vecCond.empty());
}

}  // namespace
