/*
 * Checks flows, the lists of conditions, key conditions and commands started by a trigger. The
 * tests look at the image each file version stores, the renumbering of triggers, the repair of ids
 * outside their range and the round trip of whole flow lists. ReadFlowOf covers a single flow of a
 * given version, while WriteFlowVector and ReadFlowVector handle a list with its count in front.
 * The last tests cover the removal of marked flows and the limit on how deeply flows may nest.
 */
#include "stage/flow.h"

#include <gtest/gtest.h>

#include "def_test_support.h"

namespace {

using deftest::cImage;
using deftest::Ctx;
using deftest::ReadFlowOf;
using deftest::Reader;

class FlowTest : public deftest::DefTest {};

TEST_F(FlowTest, ImageByVersion)
{
    struct Case {
        int32_t version;
        int32_t fields;
        int32_t strings;
    };
    // The edges are 676, which adds the string, and 762 and 767, which add one field each.
    for (Case c : {Case{786, 10, 1}, {767, 10, 1}, {766, 9, 1}, {762, 9, 1}, {761, 8, 1}, {676, 8, 1}, {675, 8, 0}, {0, 8, 0}}) {
        cFlow fl;
        fl.Init(c.version);
        EXPECT_EQ(fl.FieldCount(), c.fields) << c.version;
        EXPECT_EQ(fl.StringCount(), c.strings) << c.version;
    }
}

TEST_F(FlowTest, CurrentImageBeginsWithTenBytesAndAnEmptyName)
{
    cFlow fl;
    fl.SetDefault();
    fl.m_strName = "name";
    fl.m_nFlowId = 5;
    fl.m_nPartnerSlot = 2;
    fl.m_vecCond.resize(1);
    cFlow back = ReadFlowOf(fl, 786);
    // The name does not survive the trip, yet its place in the image stays, as the size below
    // shows.
    EXPECT_EQ(back.m_strName, "");
    EXPECT_EQ(back.m_nFlowId, 5);
    EXPECT_EQ(back.m_nPartnerSlot, 2);
    EXPECT_EQ(back.m_nKeyGap, 3);

    auto w = cRecordFile::ForWriting("w", "");
    back.Write(*w, Ctx());
    const std::string& b = w->Bytes();
    // 22 bytes are the field count, ten one-byte fields, and eight for the string count with the
    // empty name. Then follow a count and one condition of 36 bytes, and the zero counts of the
    // key conditions and commands.
    ASSERT_EQ(b.size(), 22u + 4 + 36 + 4 + 4);
    EXPECT_EQ(b.substr(0, 4), std::string("\x0A\0\0\0", 4));
    EXPECT_EQ(b[4], 5);
    EXPECT_EQ(b[11], 2);
    EXPECT_EQ(b[12], 3);
    EXPECT_EQ(b.substr(14, 8), std::string("\x01\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(b.substr(22, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(FlowTest, OldImagesLackTheirLaterMembers)
{
    cFlow fl;
    fl.SetDefault();
    fl.m_bPartnerTarget = 1;
    fl.m_nPartnerSlot = 3;
    fl.m_nTrigger = 4;

    cImage v675;
    v675.Base(fl, 675);
    // The field count, eight one-byte fields and a string count of zero make 16 bytes.
    EXPECT_EQ(v675.bytes.size(), 4u + 8 + 4);
    cFlow r675 = ReadFlowOf(fl, 675);
    EXPECT_EQ(r675.m_bPartnerTarget, 0);

    cFlow r761 = ReadFlowOf(fl, 761);
    EXPECT_EQ(r761.m_bPartnerTarget, 0);
    EXPECT_EQ(r761.m_nPartnerSlot, 0);
    cFlow r766 = ReadFlowOf(fl, 766);
    EXPECT_EQ(r766.m_bPartnerTarget, 1);
    EXPECT_EQ(r766.m_nPartnerSlot, 0);
}

TEST_F(FlowTest, TriggerRenumbering)
{
    struct Case {
        int32_t version;
        int trigger, keyGroup;
        int wantTrigger, wantKeyGroup;
    };
    // The steps add up for older files: trigger 11 becomes 14 from 131 but 13 from 132. In 200
    // trigger 17 stays and 18 becomes 21, and from 762 on 20 is kept. The key group is separate:
    // in 162 it is cleared for trigger 3 but kept for trigger 0, and from 163 it is kept for both.
    const Case cases[] = {
        {131, 11, 0, 14, 0}, {131, 5, 0, 7, 0}, {131, 16, 0, 22, 0}, {132, 11, 0, 13, 0},
        {200, 18, 0, 21, 0}, {200, 17, 0, 17, 0}, {761, 20, 0, 23, 0}, {762, 20, 0, 20, 0},
        {162, 3, 4, 3, 0},   {162, 0, 4, 0, 4},   {163, 3, 4, 3, 4},   {786, 22, 7, 22, 7},
    };
    for (const Case& c : cases) {
        cFlow fl;
        fl.SetDefault();
        fl.m_nTrigger = static_cast<int8_t>(c.trigger);
        fl.m_nKeyGroup = static_cast<int8_t>(c.keyGroup);
        cFlow r = ReadFlowOf(fl, c.version);
        EXPECT_EQ(r.m_nTrigger, c.wantTrigger) << c.version << " " << c.trigger;
        EXPECT_EQ(r.m_nKeyGroup, c.wantKeyGroup) << c.version << " " << c.trigger;
    }
}

TEST_F(FlowTest, IdsAndKeyGroupsOutsideTheirTablesMeanNone)
{
    // 26 is the highest valid number for both members; 27, 127 and negative values become 0, which
    // stands for none.
    for (auto [stored, want] : {std::pair{0, 0}, {1, 1}, {26, 26}, {27, 0}, {127, 0}, {-1, 0}}) {
        cFlow fl;
        fl.SetDefault();
        fl.m_nFlowId = static_cast<int8_t>(stored);
        fl.m_nKeyGroup = static_cast<int8_t>(stored);
        cFlow r = ReadFlowOf(fl, 786);
        EXPECT_EQ(r.m_nFlowId, want) << stored;
        EXPECT_EQ(r.m_nKeyGroup, want) << stored;
    }
}

TEST_F(FlowTest, ListsRoundTrip)
{
    cFlow fl;
    fl.SetDefault();
    fl.m_nTrigger = 21;
    fl.m_vecCond.resize(2);
    fl.m_vecCond[0].m_nKind = 3;
    fl.m_vecCond[1].m_nValue = -5;
    fl.m_vecKeyCond.resize(1);
    fl.m_vecKeyCond[0].m_vecKey.assign(kKeyChannels, 2);
    fl.m_vecCmd.resize(2);
    fl.m_vecCmd[0].m_nKind = 1;
    fl.m_vecCmd[0].m_nTime = 30;
    fl.m_vecCmd[1].m_nKind = 19;
    fl.m_vecCmd[1].m_strText = "text";
    std::vector<cFlow> list{fl, fl};
    list[1].m_nFlowId = 9;

    auto w = cRecordFile::ForWriting("w", "");
    WriteFlowVector(list, *w, Ctx());
    auto f = Reader(w->Bytes());
    std::vector<cFlow> back;
    ASSERT_TRUE(ReadFlowVector(back, *f, Ctx()));
    EXPECT_EQ(f->Remaining(), 0u);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_nFlowId, 9);
    EXPECT_EQ(back[0].m_nTrigger, 21);
    ASSERT_EQ(back[0].m_vecCond.size(), 2u);
    EXPECT_EQ(back[0].m_vecCond[1].m_nValue, -5);
    EXPECT_EQ(back[0].m_vecKeyCond[0].m_vecKey, std::vector<uint8_t>(kKeyChannels, 2));
    ASSERT_EQ(back[0].m_vecCmd.size(), 2u);
    EXPECT_EQ(back[0].m_vecCmd[0].m_nTime, 30);
    EXPECT_EQ(back[0].m_vecCmd[1].m_strText, "text");
    // The command was built without parameters, and the table gives its kind 18.
    EXPECT_EQ(back[0].m_vecCmd[1].m_vecParam.size(), 18u);

    auto w2 = cRecordFile::ForWriting("w", "");
    WriteFlowVector(back, *w2, Ctx());
    // Equal bytes show that the first write had already filled in those parameters, so reading and
    // writing again adds nothing.
    EXPECT_EQ(w2->Bytes(), w->Bytes());
}

TEST_F(FlowTest, RemoveFlaggedFlows)
{
    auto make = [](std::initializer_list<int> marks) {
        std::vector<cFlow> v;
        int id = 1;
        for (int m : marks) {
            cFlow fl;
            fl.m_bTestOnly = static_cast<int8_t>(m);
            fl.m_nFlowId = static_cast<int8_t>(id++);
            v.push_back(fl);
        }
        return v;
    };
    auto ids = [](const std::vector<cFlow>& v) {
        std::vector<int> out;
        for (auto& fl : v) out.push_back(fl.m_nFlowId);
        return out;
    };
    // The 2 shows that any mark other than 0 counts, not just 1.
    auto all = make({1, 1, 2});
    RemoveFlaggedFlows(all);
    EXPECT_TRUE(all.empty());
    auto none = make({0, 0, 0});
    RemoveFlaggedFlows(none);
    EXPECT_EQ(ids(none), (std::vector<int>{1, 2, 3}));
    // Two marked flows side by side and one at the end test that none is skipped, and that the
    // kept flows 1 and 4 stay in order.
    auto mixed = make({0, 1, 1, 0, 1});
    RemoveFlaggedFlows(mixed);
    EXPECT_EQ(ids(mixed), (std::vector<int>{1, 4}));
}

TEST_F(FlowTest, FlowsNestedBeyondAnyProjectAreDamage)
{
    // Flow -> command -> flow ... deeper than the limit.
    cFlow inner;
    inner.SetDefault();
    // Each round wraps the flow in a command and that command in a new flow, so the result is
    // nested deeper than kMaxDefNesting allows. The bytes themselves are well formed, and the
    // depth alone has to make the read fail.
    for (int i = 0; i < kMaxDefNesting + 2; ++i) {
        cFlowCmd c;
        c.m_vecFlow.push_back(inner);
        cFlow outer;
        outer.SetDefault();
        outer.m_vecCmd.push_back(c);
        inner = outer;
    }
    cImage img;
    img.I32(1);
    deftest::AppendFlow(img, inner, 786);
    auto f = Reader(img.bytes);
    std::vector<cFlow> back;
    EXPECT_FALSE(ReadFlowVector(back, *f, Ctx()));
    // The reader must also be ended, so a caller that goes on reading gets nothing more from this
    // file.
    EXPECT_TRUE(f->Ended());
}

}  // namespace
