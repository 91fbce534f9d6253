#include "base/record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <thread>

#include "../support/test_support.h"

using namespace std::string_view_literals;

namespace {

// Builds images byte by byte, so the expected layout is written out in the test.
struct Img {
    std::string b;
    Img& I32(int32_t v) { return Raw(&v, 4); }
    Img& I16(int16_t v) { return Raw(&v, 2); }
    Img& F64(double v) { return Raw(&v, 8); }
    Img& F32(float v) { return Raw(&v, 4); }
    Img& Raw(const void* p, size_t n)
    {
        b.append(static_cast<const char*>(p), n);
        return *this;
    }
    Img& Bytes(std::string_view s) { return Raw(s.data(), s.size()); }
    // A string as the writer stores it.
    Img& Str(std::string_view s)
    {
        I32(static_cast<int32_t>(s.size() + 1));
        if (!s.empty()) Bytes(s).Bytes("\0"sv);
        return *this;
    }
    Img& Cut(size_t n)
    {
        b.resize(n);
        return *this;
    }
};

struct cTestRec : cRecord {
    int32_t m_nA = 0;
    int32_t m_nRanged = 0;  // stored only in versions 221 to 259
    int16_t m_aArr[3] = {};
    double m_dD = 0;
    float m_fF = 0;
    int32_t m_nGated = 0;  // stored from version 500 on
    std::string m_sName, m_sText;
    int32_t m_nLoose = 0;  // never stored

    void Init(int32_t v) override
    {
        ClearFieldTables();
        Field(m_nA);
        Str(m_sName);  // strings follow all fields in the image wherever they are registered
        if (VersionAtLeast(v, 221) && VersionBelow(v, 260)) Field(m_nRanged);
        Field(m_aArr);
        Field(m_dD);
        Field(m_fF);
        if (VersionAtLeast(v, 500)) Field(m_nGated);
        if (VersionAtLeast(v, 500)) Str(m_sText);
    }
};

// The same bytes, stored as one run per element.
struct cEachRec : cRecord {
    int16_t m_aArr[3] = {};
    void Init(int32_t) override
    {
        ClearFieldTables();
        FieldEach(m_aArr);
    }
};
struct cRunRec : cRecord {
    int16_t m_aArr[3] = {};
    void Init(int32_t) override
    {
        ClearFieldTables();
        Field(m_aArr);
    }
};

struct cEmptyRec : cRecord {
    int32_t m_nLoose = 0;
};

struct cElem : cRecord {
    int32_t m_nX = 0;
    int32_t m_nNew = 0;  // from 500 on
    std::string m_s;
    void Init(int32_t v) override
    {
        ClearFieldTables();
        Field(m_nX);
        if (VersionAtLeast(v, 500)) Field(m_nNew);
        Str(m_s);
    }
};

// A root with every kind of appended part.
struct cHolder : cRecord {
    int32_t m_nA = 0;
    int32_t m_aRun[3] = {};
    std::string m_sName;
    uint16_t m_aTail[2] = {};  // raw after the image
    std::vector<int32_t> m_vNums;
    std::vector<cElem> m_vList;
    std::vector<cElem> m_vKeep;
    cElem m_Embedded;

    static cElem DefaultElem()
    {
        cElem e;
        e.Clear();
        e.m_nNew = 77;
        return e;
    }
    void Init(int32_t) override
    {
        ClearFieldTables();
        Field(m_nA);
        Field(m_aRun);
        Str(m_sName);
    }
    bool Read(cRecordFile& f) override
    {
        return cRecord::Read(f) && f.ReadValue(m_aTail) && ReadPodVector(f, m_vNums) &&
               ReadRecordVector(f, m_vList, DefaultElem()) && ReadRecordVectorKeep(f, m_vKeep, DefaultElem()) &&
               m_Embedded.Read(f);
    }
    bool Write(cRecordFile& f) override
    {
        cRecord::Write(f);
        f.WriteValue(m_aTail);
        WritePodVector(f, m_vNums);
        WriteRecordVector(f, m_vList);
        WriteRecordVector(f, m_vKeep);
        return m_Embedded.Write(f);
    }
};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = 786;
        nFileVersion = 0;
        nFileVersionFlag = 0;
        bStripCR = 0;
    }
    void TearDown() override
    {
        nCurVersion = 0;
        bStripCR = 0;
    }
    // The image a record writes, without the version word.
    static std::string ImageOf(cRecord& r)
    {
        auto f = cRecordFile::ForWriting("mem", "");
        r.Write(*f);
        return f->Bytes();
    }
    // Reads an image as a file of the given version would give it.
    static bool ReadImage(cRecord& r, const std::string& image, int32_t version = 786)
    {
        auto f = OpenRecordBytes(Img().I32(version).b + image, "mem");
        EXPECT_TRUE(f);
        return f && r.Read(*f);
    }
};

TEST_F(RecordTest, EmptyRecordIsEightZeroBytes)
{
    cEmptyRec r;
    r.m_nLoose = 5;
    EXPECT_EQ(ImageOf(r), std::string(8, '\0'));
    EXPECT_TRUE(ReadImage(r, std::string(8, '\0')));
    EXPECT_EQ(r.m_nLoose, 5);
}

TEST_F(RecordTest, ImageLayout)
{
    cTestRec r;
    r.m_nA = 0x01020304;
    r.m_sName = "abc";
    r.m_aArr[0] = 1, r.m_aArr[1] = -2, r.m_aArr[2] = 3;
    r.m_dD = -0.5;
    r.m_fF = 1.25f;
    r.m_nGated = 9;
    r.m_nRanged = 55;  // not stored at 786
    // n counts runs (the array is one), strings come after every field.
    Img want;
    want.I32(5).I32(0x01020304).I16(1).I16(-2).I16(3).F64(-0.5).F32(1.25f).I32(9);
    want.I32(2).Bytes("\x04\0\0\0" "abc\0"sv).Bytes("\x01\0\0\0"sv);
    EXPECT_EQ(ImageOf(r), want.b);
}

TEST_F(RecordTest, RunsAndEachElementGiveSameBytesDifferentCount)
{
    cRunRec run;
    cEachRec each;
    for (int i = 0; i < 3; ++i) run.m_aArr[i] = each.m_aArr[i] = static_cast<int16_t>(100 + i);
    std::string a = ImageOf(run), b = ImageOf(each);
    EXPECT_EQ(a.substr(0, 4), Img().I32(1).b);
    EXPECT_EQ(b.substr(0, 4), Img().I32(3).b);
    EXPECT_EQ(a.substr(4), b.substr(4));
}

struct StringCase {
    const char* name;
    std::string stored;  // bytes of one string in the image
    int32_t stripCR;
    std::string expect;
    friend void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }
};

class RecordStringTest : public RecordTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(RecordStringTest, Reads)
{
    const StringCase& c = GetParam();
    bStripCR = c.stripCR;
    struct cNameRec : cRecord {
        std::string s = "old";
        void Init(int32_t) override
        {
            ClearFieldTables();
            Str(s);
        }
    } r;
    EXPECT_TRUE(ReadImage(r, Img().I32(0).I32(1).Bytes(c.stored).b));
    EXPECT_EQ(r.s, c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordStringTest,
    ::testing::Values(StringCase{"Empty", Img().I32(1).b, 0, ""},
                      StringCase{"Plain", Img().I32(4).Bytes("abc\0"sv).b, 0, "abc"},
                      StringCase{"EmbeddedNul", Img().I32(5).Bytes("ab\0cd"sv).b, 0, "ab"},
                      StringCase{"NoNulAtAll", Img().I32(3).Bytes("xyz"sv).b, 0, "xyz"},
                      StringCase{"CrKeptWithoutStrip", Img().I32(5).Bytes("a\r\nb\0"sv).b, 0, "a\r\nb"},
                      StringCase{"CrStripped", Img().I32(5).Bytes("a\r\nb\0"sv).b, 1, "a\nb"},
                      StringCase{"OnlyCrStripped", Img().I32(2).Bytes("\r\0"sv).b, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, WriteCutsStringsAtNulAndKeepsLongOnesWhole)
{
    cTestRec r;
    r.m_sName = std::string("ab\0cd", 5);
    r.m_sText = std::string(6000, 'x');
    std::string image = ImageOf(r);
    EXPECT_EQ(r.m_sName, "ab");  // the record's own string is cut too
    const size_t fields = 4 + 4 + 2 * 3 + 8 + 4 + 4;  // n and the five runs
    EXPECT_EQ(image.substr(fields, 4 + 4 + 3 + 4),
              Img().I32(2).I32(3).Bytes("ab\0"sv).I32(6001).b);
    cTestRec back;
    EXPECT_TRUE(ReadImage(back, image));
    EXPECT_EQ(back.m_sText, r.m_sText);
}

// The image of cTestRec for a file version, with recognisable values.
std::string TestRecImage(int32_t version)
{
    Img i;
    bool ranged = VersionAtLeast(version, 221) && VersionBelow(version, 260);
    bool gated = VersionAtLeast(version, 500);
    i.I32(4 + ranged + gated).I32(11);
    if (ranged) i.I32(22);
    i.I16(1).I16(2).I16(3).F64(4.5).F32(5.5f);
    if (gated) i.I32(33);
    i.I32(1 + gated).Str("name");
    if (gated) i.Str("text");
    return i.b;
}

TEST_F(RecordTest, VersionGatesAndRangesOnRead)
{
    struct Case {
        int32_t version;
        bool ranged, gated;
    };
    for (Case c : {Case{0, false, false}, Case{220, false, false}, Case{221, true, false}, Case{259, true, false},
                   Case{260, false, false}, Case{499, false, false}, Case{500, false, true},
                   Case{786, false, true}}) {
        SCOPED_TRACE(c.version);
        cTestRec r;
        r.m_nRanged = -1;
        r.m_nGated = -1;
        r.m_sText = "kept";
        ASSERT_TRUE(ReadImage(r, TestRecImage(c.version), c.version));
        EXPECT_EQ(r.m_nA, 11);
        EXPECT_EQ(r.m_aArr[2], 3);
        EXPECT_EQ(r.m_fF, 5.5f);
        EXPECT_EQ(r.m_sName, "name");
        EXPECT_EQ(r.m_nRanged, c.ranged ? 22 : -1);
        EXPECT_EQ(r.m_nGated, c.gated ? 33 : -1);
        EXPECT_EQ(r.m_sText, c.gated ? "text" : "kept");
        // Registered for the current version again: a write includes the gated member.
        std::string again = ImageOf(r);
        EXPECT_EQ(again.substr(0, 4), Img().I32(5).b);
        EXPECT_EQ(again.size(), TestRecImage(786).size());  // "kept" is as long as "text"
    }
}

TEST_F(RecordTest, VersionTestsCompareUnsigned)
{
    EXPECT_TRUE(VersionAtLeast(-1, 786));
    EXPECT_FALSE(VersionBelow(-1, 260));
    EXPECT_TRUE(VersionBelow(259, 260));
    EXPECT_FALSE(VersionAtLeast(0, 1));
}

struct OpenCase {
    const char* name;
    int32_t version;
    bool accepted;
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class RecordOpenTest : public RecordTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RecordOpenTest, VersionWord)
{
    const OpenCase& c = GetParam();
    test::TempDir dir;
    test::WriteFile("v.dat", Img().I32(c.version).b + TestRecImage(c.accepted ? c.version : 786));
    nFileVersionFlag = 7;
    cTestRec r;
    r.m_nA = -9;
    EXPECT_EQ(r.LoadFile("v.dat"), c.accepted ? 1 : 0);
    EXPECT_EQ(nFileVersion, c.version);
    EXPECT_EQ(nFileVersionFlag, c.accepted ? 0 : 1);
    EXPECT_EQ(r.m_nA, c.accepted ? 11 : -9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordOpenTest,
                         ::testing::Values(OpenCase{"Zero", 0, true}, OpenCase{"Old", 250, true},
                                           OpenCase{"Current", 786, true}, OpenCase{"Newer", 787, false},
                                           OpenCase{"AllOnes", -1, false}, OpenCase{"Negative", INT32_MIN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, MissingFileChangesNothing)
{
    test::TempDir dir;
    nFileVersion = 123;
    nFileVersionFlag = 1;
    cTestRec r;
    r.m_nA = -9;
    EXPECT_EQ(r.LoadFile("nothing.dat"), 0);
    EXPECT_EQ(r.m_nA, -9);
    EXPECT_EQ(nFileVersion, 123);
    EXPECT_EQ(nFileVersionFlag, 1);
    EXPECT_FALSE(OpenRecordFile(""));  // "err" does not exist here either
}

TEST_F(RecordTest, EmptyNameOpensErr)
{
    test::TempDir dir;
    test::WriteFile("err", Img().I32(786).b + TestRecImage(786));
    cTestRec r;
    EXPECT_EQ(r.LoadFile(""), 1);
    EXPECT_EQ(r.m_nA, 11);
}

TEST_F(RecordTest, SaveAndLoadFile)
{
    test::TempDir dir;
    cTestRec r;
    r.m_nA = 5;
    r.m_sText = "t";
    ASSERT_EQ(r.SaveFile("data\\r.dat"), 0);  // no such folder
    ASSERT_EQ(r.SaveFile(""), 0);
    EXPECT_FALSE(std::filesystem::exists("err"));
    ASSERT_EQ(r.SaveFile("r.dat"), 1);
    EXPECT_EQ(test::ReadFile("r.dat"), Img().I32(786).b + ImageOf(r));
    cTestRec back;
    bool damaged = true;
    EXPECT_EQ(back.LoadFile("R.DAT", &damaged), 1);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(back.m_nA, 5);
    EXPECT_EQ(back.m_sText, "t");
}

TEST_F(RecordTest, TruncatedFileLoadsAndSaysSo)
{
    test::LogAndWindow env;
    std::string full = Img().I32(786).b + TestRecImage(786);
    test::WriteFile("t.dat", full.substr(0, 4 + 4 + 4 + 2));  // ends inside the array
    cTestRec r;
    r.m_aArr[0] = r.m_aArr[1] = -1;
    r.m_sName = "old";
    bool damaged = false;
    EXPECT_EQ(r.LoadFile("t.dat", &damaged), 1);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(r.m_nA, 11);
    EXPECT_EQ(r.m_aArr[0], 1);
    EXPECT_EQ(r.m_aArr[1], -1);
    EXPECT_EQ(r.m_sName, "old");
    EXPECT_NE(env.Log().find("t.dat"), std::string::npos);
    EXPECT_EQ(env.Closes(), 0);
}

// A root whose last part is a list: of numbers, or of records whose images
// are the smallest there are (no fields, no strings: 8 bytes).
struct cTailRec : cRecord {
    int32_t m_nA = 0;
    std::vector<int32_t> m_vNums;
    std::vector<cEmptyRec> m_vBare;
    bool m_bNums = false;
    void Init(int32_t) override
    {
        ClearFieldTables();
        Field(m_nA);
    }
    bool Read(cRecordFile& f) override
    {
        return cRecord::Read(f) && (m_bNums ? ReadPodVector(f, m_vNums) : ReadRecordVector(f, m_vBare, cEmptyRec()));
    }
};

// A list whose elements end exactly where the file ends is wholly present.
TEST_F(RecordTest, AListThatEndsTheFileIsReadWhole)
{
    test::LogAndWindow env;
    const std::string root = Img().I32(786).I32(1).I32(7).I32(0).b;
    struct Case {
        const char* what;
        bool nums;
        std::string tail;
        size_t count;
    } cases[] = {
        {"no numbers", true, Img().I32(0).b, 0},
        {"three numbers", true, Img().I32(3).I32(1).I32(2).I32(3).b, 3},
        {"no records", false, Img().I32(0).b, 0},
        {"two bare records", false, Img().I32(2).I32(0).I32(0).I32(0).I32(0).b, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile("tail.dat", root + c.tail);
        cTailRec r;
        r.m_bNums = c.nums;
        r.m_vNums.assign(5, -1);
        r.m_vBare.resize(5);
        bool damaged = true;
        EXPECT_EQ(r.LoadFile("tail.dat", &damaged), 1);
        EXPECT_FALSE(damaged);
        EXPECT_EQ(r.m_nA, 7);
        EXPECT_EQ(c.nums ? r.m_vNums.size() : r.m_vBare.size(), c.count);
    }
    EXPECT_EQ(env.Log().find("tail.dat"), std::string::npos) << env.Log();
}

TEST_F(RecordTest, CopyFromCopiesRegisteredMembersOnly)
{
    cTestRec src;
    src.m_nA = 1;
    src.m_nGated = 2;
    src.m_sText = "s";
    src.m_nLoose = 3;
    src.m_nRanged = 4;  // not registered at 786
    cTestRec a;
    a.m_nLoose = -1;
    a.m_nRanged = -1;
    a.CopyFrom(src);
    EXPECT_EQ(a.m_nA, 1);
    EXPECT_EQ(a.m_nGated, 2);
    EXPECT_EQ(a.m_sText, "s");
    EXPECT_EQ(a.m_nLoose, -1);
    EXPECT_EQ(a.m_nRanged, -1);
    cTestRec b;
    b = src;
    EXPECT_EQ(b.m_nLoose, 3);
    EXPECT_EQ(b.m_nRanged, 4);
}

TEST_F(RecordTest, CopyFromAShorterSourceIsOneFailure)
{
    test::LogAndWindow env;
    cRunRec src;  // one 6-byte run, no string
    src.m_aArr[0] = 0x0102;
    src.m_aArr[1] = 0x0304;
    cTestRec dst;
    dst.m_nGated = -1;
    dst.CopyFrom(src);
    EXPECT_EQ(dst.m_nA, 0x03040102);
    EXPECT_EQ(dst.m_nGated, -1);
    EXPECT_EQ(env.Closes(), 1);
    EXPECT_NE(env.Log().find("err V[1] ( 1 , "), std::string::npos) << env.Log();
}

TEST_F(RecordTest, FileVersionIsSharedByThreads)
{
    test::TempDir dir;
    test::WriteFile("v.dat", Img().I32(250).b + TestRecImage(250));
    cTestRec r;
    std::thread([&] { r.LoadFile("v.dat"); }).join();
    EXPECT_EQ(nFileVersion, 250);
    EXPECT_EQ(r.m_nRanged, 22);
}

TEST_F(RecordTest, CopiesDescribeTheirOwnMembers)
{
    cTestRec src;
    src.m_sName = "src";
    ReadImage(src, TestRecImage(250), 250);
    cTestRec copy(src);
    cTestRec assigned;
    assigned = src;
    std::vector<cTestRec> v(3, src);
    v.resize(40, src);  // grows, moving the elements
    for (cTestRec* r : {&copy, &assigned, &v[0], &v[39]}) {
        r->m_sName = "\r\r";
        r->StripCR();  // walks the copied tables as they stand
        EXPECT_EQ(r->m_sName, "");
        r->Clear();
        EXPECT_EQ(r->m_nA, 0);
    }
    EXPECT_EQ(src.m_sName, "name");
    EXPECT_EQ(src.m_nA, 11);
}

// A class that stores one member more than its base, and one that registers
// its members by hand rather than in Init.
struct cMoreRec : cTestRec {
    int32_t m_nMore = 0;
    void Init(int32_t v) override
    {
        cTestRec::Init(v);
        Field(m_nMore);
    }
};
struct cByHandRec : cRecord {
    int32_t m_nX = 0;
    cByHandRec() { Field(m_nX); }
};

// One table serves a class and version; the class of the record, not the
// table it was copied with, decides which members it stores.
TEST_F(RecordTest, TablesFollowTheRecordsClassAndVersion)
{
    cMoreRec more;
    more.m_nA = 1;
    more.m_nMore = 2;
    const std::string moreImage = ImageOf(more);
    cTestRec sliced = more;  // carries the derived table with it
    EXPECT_EQ(ImageOf(sliced).size() + 4, moreImage.size());
    EXPECT_EQ(sliced.FieldCount(), 5);

    // Reads of several versions in turn each use their own table.
    cTestRec old;
    ASSERT_TRUE(ReadImage(old, TestRecImage(250), 250));
    EXPECT_EQ(old.m_nRanged, 22);
    cMoreRec back;
    ASSERT_TRUE(ReadImage(back, moreImage));
    EXPECT_EQ(back.m_nMore, 2);
    EXPECT_EQ(back.FieldCount(), 6);
    EXPECT_EQ(old.FieldCount(), 5);  // set back to the current version after the read

    // A direct Init changes only that record's tables.
    cTestRec a, b;
    a.Init(250);
    EXPECT_EQ(a.FieldCount(), 5);
    b.Init(786);
    EXPECT_EQ(a.FieldCount(), 5);
    a.Init(100);
    EXPECT_EQ(a.FieldCount(), 4);
    EXPECT_EQ(b.FieldCount(), 5);
    EXPECT_EQ(cTestRec().FieldCount(), 0);  // no table until one is needed

    // Members registered by hand stay, through writing, copying and clearing.
    cByHandRec hand;
    hand.m_nX = 7;
    EXPECT_EQ(ImageOf(hand), Img().I32(1).I32(7).I32(0).b);
    cByHandRec handCopy = hand;
    handCopy.Clear();
    EXPECT_EQ(handCopy.m_nX, 0);
    EXPECT_EQ(hand.m_nX, 7);
}

TEST_F(RecordTest, ClearBeforeStartUpUsesVersionZero)
{
    nCurVersion = 0;
    cTestRec r;
    r.m_nA = 1;
    r.m_nGated = 2;
    r.m_sText = "t";
    r.m_sName = "n";
    r.Clear();
    EXPECT_EQ(r.m_nA, 0);
    EXPECT_EQ(r.m_sName, "");
    EXPECT_EQ(r.m_nGated, 2);
    EXPECT_EQ(r.m_sText, "t");
    nCurVersion = 786;
    r.Clear();
    EXPECT_EQ(r.m_nGated, 0);
    EXPECT_EQ(r.m_sText, "");
}

cHolder FilledHolder()
{
    cHolder h;
    h.m_nA = 1;
    h.m_aRun[0] = 2, h.m_aRun[1] = 3, h.m_aRun[2] = 4;
    h.m_sName = "nm";
    h.m_aTail[0] = 5, h.m_aTail[1] = 6;
    h.m_vNums = {7, 8};
    cElem e;
    e.m_nX = 9;
    e.m_nNew = 10;
    e.m_s = "e";
    h.m_vList = {e, e};
    h.m_vKeep = {e};
    h.m_Embedded = e;
    return h;
}

TEST_F(RecordTest, AppendedPartsRoundTrip)
{
    cHolder h = FilledHolder();
    std::string image = ImageOf(h);
    cHolder back;
    ASSERT_TRUE(ReadImage(back, image));
    EXPECT_EQ(ImageOf(back), image);
    EXPECT_EQ(back.m_vList.size(), 2u);
    EXPECT_EQ(back.m_Embedded.m_s, "e");
    EXPECT_EQ(back.m_aTail[1], 6);
}

TEST_F(RecordTest, ListReadersOnAnOldFile)
{
    // Version 400 elements lack m_nNew.
    auto elem = [](int32_t x) { return Img().I32(1).I32(x).I32(1).Str("").b; };
    Img i;
    i.I32(2).I32(1).I32(2).I32(3).I32(4).I32(1).Str("").I16(0).I16(0);
    i.I32(3).I32(1).I32(2).I32(3);                        // numbers: grows from one
    i.I32(2).Bytes(elem(1)).Bytes(elem(2));               // discarding list
    i.I32(3).Bytes(elem(1)).Bytes(elem(2)).Bytes(elem(3));  // keeping list
    i.Bytes(elem(4));
    cHolder h;
    cElem old;
    old.m_nNew = -5;
    h.m_vNums = {9};
    h.m_vList = {old, old, old};
    h.m_vKeep = {old, old};
    ASSERT_TRUE(ReadImage(h, i.b, 400));
    EXPECT_EQ(h.m_vNums, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(h.m_vList.size(), 2u);
    EXPECT_EQ(h.m_vList[1].m_nNew, 77);  // the default element's value
    ASSERT_EQ(h.m_vKeep.size(), 3u);
    EXPECT_EQ(h.m_vKeep[1].m_nNew, -5);  // kept
    EXPECT_EQ(h.m_vKeep[2].m_nNew, 77);  // appended
    EXPECT_EQ(h.m_vKeep[2].m_nX, 3);
}

TEST_F(RecordTest, KeepReaderDropsBeyondCount)
{
    cHolder src = FilledHolder();
    std::string image = ImageOf(src);
    cHolder h;
    h.m_vKeep.resize(5);
    h.m_vNums = {1, 2, 3, 4};
    ASSERT_TRUE(ReadImage(h, image));
    EXPECT_EQ(h.m_vKeep.size(), 1u);
    EXPECT_EQ(h.m_vNums.size(), 2u);
}

// Damaged files. The record starts with recognisable values; each case says what
// the read leaves. Every case loads with result 1, is reported as damaged with a
// run-log line naming the file, and reading stops at the damage.
struct DamageCase {
    const char* name;
    std::function<std::string()> image;  // the body after the version word
    int failures;                        // checked-access failures (each also one close)
    std::function<void(const cHolder&)> check;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// The holder's image up to and including its strings, with its own counts.
Img HolderBase(int32_t n = 2, int32_t m = 1)
{
    Img i;
    i.I32(n).I32(1).I32(2).I32(3).I32(4);
    return i.I32(m).Str("nm");
}

cHolder SentinelHolder()
{
    cHolder h;
    h.m_nA = -1;
    h.m_aRun[0] = h.m_aRun[1] = h.m_aRun[2] = -1;
    h.m_sName = "old";
    h.m_aTail[0] = 0xEEEE;
    h.m_vNums = {-1};
    cElem e;
    e.m_nX = -1;
    h.m_vList = {e};
    h.m_vKeep = {e, e};
    h.m_Embedded = e;
    return h;
}

void ExpectAppendedUntouched(const cHolder& h)
{
    EXPECT_EQ(h.m_vNums, std::vector<int32_t>{-1});
    EXPECT_EQ(h.m_vList.size(), 1u);
    EXPECT_EQ(h.m_vKeep.size(), 2u);
    EXPECT_EQ(h.m_Embedded.m_nX, -1);
}

const DamageCase kDamage[] = {
    {"EmptyFileBody", [] { return std::string(); }, 0,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_nA, -1);
         ExpectAppendedUntouched(h);
     }},
    {"EndsInsideFieldCount", [] { return std::string("\x04\0", 2); }, 0,
     [](const cHolder& h) { EXPECT_EQ(h.m_nA, -1); }},
    {"RunPartlyPresent",
     [] { return Img().I32(2).I32(1).I32(2).I32(3).Bytes("\x04\0"sv).b; }, 0,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_aRun[0], 2);
         EXPECT_EQ(h.m_aRun[1], 3);
         EXPECT_EQ(h.m_aRun[2], -1);  // only half its bytes are there
         EXPECT_EQ(h.m_sName, "old");
     }},
    {"SurplusFieldCount", [] { return HolderBase(9).b + std::string(64, '\0'); }, 1,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_aRun[2], 4);  // the registered entries come before the surplus one
         EXPECT_EQ(h.m_sName, "old");
         ExpectAppendedUntouched(h);
     }},
    // The last registered run ends the file: it is read whole, and the count
    // still asks for an entry the version does not register.
    {"SurplusFieldCountAtTheEnd", [] { return Img().I32(3).I32(1).I32(2).I32(3).I32(4).b; }, 1,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_nA, 1);
         EXPECT_EQ(h.m_aRun[2], 4);
         EXPECT_EQ(h.m_sName, "old");
         ExpectAppendedUntouched(h);
     }},
    {"SurplusStringCount", [] { return HolderBase(2, 3).Str("x").Str("y").b + std::string(64, '\0'); }, 1,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_sName, "nm");
         EXPECT_EQ(h.m_aTail[0], 0xEEEE);
         ExpectAppendedUntouched(h);
     }},
    {"StringLengthZero", [] { return HolderBase().Cut(24).I32(0).Bytes("nm\0"sv).b + std::string(64, '\0'); }, 0,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_aRun[2], 4);
         EXPECT_EQ(h.m_sName, "old");
         ExpectAppendedUntouched(h);
     }},
    {"StringLengthNegative", [] { return HolderBase().Cut(24).I32(-3).b + std::string(64, '\0'); }, 0,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_sName, "old");
         ExpectAppendedUntouched(h);
     }},
    {"StringLengthBeyondFile", [] { return HolderBase().Cut(24).I32(INT32_MAX).Bytes("nm\0"sv).b; }, 0,
     [](const cHolder& h) { EXPECT_EQ(h.m_sName, "old"); }},
    {"NumberCountBeyondFile", [] { return HolderBase().I16(1).I16(2).I32(0x40000000).I32(5).b; }, 0,
     [](const cHolder& h) {
         EXPECT_EQ(h.m_aTail[1], 2);
         ExpectAppendedUntouched(h);
     }},
    {"RecordCountBeyondFile", [] { return HolderBase().I16(1).I16(2).I32(0).I32(-1).b + std::string(64, '\0'); }, 0,
     [](const cHolder& h) {
         EXPECT_TRUE(h.m_vNums.empty());
         EXPECT_EQ(h.m_vList.size(), 1u);
         EXPECT_EQ(h.m_vList[0].m_nX, -1);
     }},
    {"EndsInsideListElement",
     [] {
         return HolderBase().I16(1).I16(2).I32(0).I32(3).I32(2).I32(5).I32(6).I32(1).Str("a").I32(2).I32(7).b;
     },
     0,
     [](const cHolder& h) {
         // The list ends with the element the file ended in; no copies for the rest.
         ASSERT_EQ(h.m_vList.size(), 2u);
         EXPECT_EQ(h.m_vList[0].m_s, "a");
         EXPECT_EQ(h.m_vList[1].m_nX, 7);
         EXPECT_EQ(h.m_vList[1].m_nNew, 77);
         EXPECT_EQ(h.m_vKeep.size(), 2u);
     }},
    {"KeepListEndsEarly",
     [] {
         Img i = HolderBase().I16(1).I16(2).I32(0).I32(0);
         i.I32(3).I32(2).I32(8).I32(9).I32(0);      // a whole element
         return i.I32(2).I32(10).I32(11).I32(1).I32(5).Bytes("ab"sv).b;  // its string is cut off
     },
     0,
     [](const cHolder& h) {
         ASSERT_EQ(h.m_vKeep.size(), 2u);  // not grown to 3
         EXPECT_EQ(h.m_vKeep[0].m_nX, 8);
         EXPECT_EQ(h.m_vKeep[1].m_nX, 10);
         EXPECT_EQ(h.m_vKeep[1].m_s, "");
     }},
};

class RecordDamageTest : public RecordTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RecordDamageTest, StopsAndReports)
{
    const DamageCase& c = GetParam();
    test::LogAndWindow env;
    test::WriteFile("h.dat", Img().I32(786).b + c.image());
    cHolder h = SentinelHolder();
    bool damaged = false;
    EXPECT_EQ(h.LoadFile("h.dat", &damaged), 1);
    EXPECT_TRUE(damaged);
    c.check(h);
    std::string log = env.Log();
    EXPECT_NE(log.find("h.dat"), std::string::npos);
    size_t failures = 0;
    for (size_t p = log.find("err V["); p != std::string::npos; p = log.find("err V[", p + 1)) ++failures;
    EXPECT_EQ(failures, static_cast<size_t>(c.failures)) << log;
    EXPECT_EQ(env.Closes(), c.failures);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's and shared files: a surplus count anywhere in the file (the
// root's fields or strings, an element of a list) marks it damaged and never
// fails a checked access, which would close the program.
struct cOutsideHolder : cHolder {
    eRecordSource FileSource() const override { return eRecordSource::Outside; }
};

TEST_F(RecordTest, SurplusCountsInOutsideFilesAreDamageNotAClose)
{
    test::LogAndWindow env;
    const std::string cases[] = {
        HolderBase(9).b + std::string(64, '\0'),
        HolderBase(2, 3).Str("x").Str("y").b + std::string(64, '\0'),
        HolderBase().I16(1).I16(2).I32(0).I32(1).I32(5).I32(1).I32(2).I32(3).I32(4).I32(5).b + std::string(64, '\0'),
    };
    for (const std::string& image : cases) {
        SCOPED_TRACE(image.size());
        test::WriteFile("o.dat", Img().I32(786).b + image);
        cOutsideHolder h;
        static_cast<cHolder&>(h) = SentinelHolder();
        bool damaged = false;
        EXPECT_EQ(h.LoadFile("o.dat", &damaged, eDamaged::Refused), 1);
        EXPECT_TRUE(damaged);
        EXPECT_EQ(h.m_aRun[0], 2);  // what comes before the surplus entry is read
        EXPECT_EQ(h.m_Embedded.m_nX, -1);  // nothing after it
        RecordFilePtr f = OpenRecordFile("o.dat", eRecordSource::Outside);
        ASSERT_TRUE(f);
        EXPECT_FALSE(cOutsideHolder().Read(*f));
        EXPECT_TRUE(f->HadSurplus() && f->Ended());
    }
    EXPECT_EQ(env.Closes(), 0);
    const std::string log = env.Log();
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_NE(log.find("o.dat : the file holds more entries than its version stores; it is not used"),
              std::string::npos)
        << log;
    // The same bytes as a project file are the author's fault: a checked failure.
    test::WriteFile("p.dat", Img().I32(786).b + cases[0]);
    cHolder p;
    p.LoadFile("p.dat");
    EXPECT_EQ(env.Closes(), 1);
}

TEST_F(RecordTest, NonPositiveFieldCountReadsNoFields)
{
    cHolder h = SentinelHolder();
    std::string image = Img().I32(-2).I32(1).Str("nm").I16(1).I16(2).I32(0).I32(0).I32(0).b + ImageOf(h.m_Embedded);
    ASSERT_TRUE(ReadImage(h, image));
    EXPECT_EQ(h.m_nA, -1);
    EXPECT_EQ(h.m_sName, "nm");
}

TEST_F(RecordTest, FileShorterThanItsVersionWord)
{
    test::LogAndWindow env;
    test::WriteFile("s.dat", "\x12\x03"sv.data());
    cTestRec r;
    r.m_nA = -1;
    bool damaged = false;
    EXPECT_EQ(r.LoadFile("s.dat", &damaged), 1);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(nFileVersion, 0);
    EXPECT_EQ(r.m_nA, -1);
    EXPECT_NE(env.Log().find("s.dat"), std::string::npos);
}

TEST_F(RecordTest, SurplusCountNamesTheFirstMissingEntry)
{
    test::LogAndWindow env;
    cRunRec r;
    ReadImage(r, Img().I32(3).I16(1).I16(2).I16(3).I32(0).b);
    EXPECT_NE(env.Log().find("err V[1] ( 1 , "), std::string::npos) << env.Log();
    EXPECT_EQ(r.m_aArr[0], 1);  // one run of three is entry 0
    EXPECT_EQ(r.m_aArr[1], 2);
}

}  // namespace
