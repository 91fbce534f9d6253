// The broad phase of the solid characters: it must find exactly what a scan of
// every solid finds, in list order, however the solids lie or move.
#include <cmath>
#include <limits>
#include <random>

#include "hit_fixture.h"
#include "odd_rects.h"
#include "play/solid_index.h"

namespace {

using test::kInf;
using test::kNaN;

class SolidIndex : public hittest::HitScene {
protected:
    cChara& Solid(const cRectD& r)
    {
        cChara& c = AddSolid(static_cast<int32_t>(CharaList.size()) + 1, 0, 0);
        c.m_rcPos = r;
        m_vSolids.push_back(&c);
        return c;
    }
    std::vector<uint32_t> Scanned(const cRectD& r) const
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m_vSolids.size(); ++i)
            if (RectsMeet(r, m_vSolids[i]->m_rcPos)) out.push_back(i);
        return out;
    }
    void ExpectSameAsScan(const cRectD& r, const char* what)
    {
        EXPECT_EQ(m_index.Meeting(m_vSolids, r), Scanned(r))
            << what << " {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
    }

    std::vector<cChara*> m_vSolids;
    cSolidIndex m_index;
};

TEST_F(SolidIndex, MeetsWhatAScanMeetsForOddRectangles)
{
    // Out of left-edge order on purpose, so that list order is not index order.
    Solid({300, 100, 331, 131});
    Solid({100, 100, 131, 131});
    Solid({132, 100, 163, 131});    // starts where the next dot after the second begins
    Solid({-5000, 0, 5000, 10});    // wide, far to the left of most queries
    Solid({kNaN, 100, 200, 131});   // an edge that is not a number meets nothing
    Solid({100, 100, kNaN, 131});
    Solid({-kInf, 200, 120, 231});  // reaches out of the map to the left
    Solid({-kInf, 300, -kInf, 331});
    Solid({400, 300, kInf, 331});
    Solid({kInf, 400, kInf, 431});
    Solid({250, 100, 250, 131});    // a single column
    Solid({260, 100, 240, 131});    // right before left
    Solid({120, 100, 151, 131});    // same rows as its neighbours, overlapping both
    // Twice: the first query builds the index, the second uses it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& q : test::kOddQueries) ExpectSameAsScan(q.r, q.what);
}

TEST_F(SolidIndex, FollowsMovesAndListChanges)
{
    cChara& a = Solid({100, 100, 131, 131});
    Solid({500, 100, 531, 131});
    const cRectD at200{200, 100, 231, 131};
    ExpectSameAsScan(at200, "before the move");
    ASSERT_TRUE(m_index.Meeting(m_vSolids, at200).empty());

    // A move ends in the clamp, which tells the index. Both the query right
    // after it and the one after that (which rebuilds) see it.
    a.m_rcPos.left = 210;
    a.AfterMoveX();
    EXPECT_EQ(m_index.Meeting(m_vSolids, at200), std::vector<uint32_t>{0});
    EXPECT_EQ(m_index.Meeting(m_vSolids, at200), std::vector<uint32_t>{0});
    a.m_rcPos.top = 300;
    a.AfterMoveY();
    EXPECT_TRUE(m_index.Meeting(m_vSolids, at200).empty());

    // A solid put before the others in the list, and one removed: the owner
    // tells the index.
    Solid({205, 110, 236, 141});
    m_vSolids.insert(m_vSolids.begin(), m_vSolids.back());
    m_vSolids.pop_back();
    m_index.Invalidate();
    EXPECT_EQ(m_index.Meeting(m_vSolids, at200), std::vector<uint32_t>{0});
    m_vSolids.erase(m_vSolids.begin());
    m_index.Invalidate();
    EXPECT_TRUE(m_index.Meeting(m_vSolids, at200).empty());
}

TEST_F(SolidIndex, MatchesAScanWhileSolidsMoveAndGrow)
{
    std::mt19937 rng(55);
    std::uniform_real_distribution<double> pos(0, 1500), step(-40, 40);
    std::uniform_int_distribution<int> size(1, 200), pick(0, 39);
    for (int i = 0; i < 40; ++i) {
        const double x = pos(rng), y = pos(rng);
        Solid({x, y, x + size(rng), y + size(rng)});
    }
    for (int round = 0; round < 300; ++round) {
        // Some rounds move a solid (through its clamp), some change a size,
        // some only query; queries come in pairs as a walker's tests do.
        cChara& c = *m_vSolids[pick(rng)];
        if (round % 3 == 0) {
            c.m_rcPos.left += step(rng);
            c.AfterMoveX();
        } else if (round % 3 == 1) {
            c.m_nH = size(rng);
            c.AfterMoveY();
        }
        const double x = pos(rng), y = pos(rng);
        const cRectD q{x, y, x + size(rng), y + size(rng)};
        ExpectSameAsScan(q, "first");
        ExpectSameAsScan({q.left, q.top, q.right, q.top + 1}, "second");
    }
}

TEST_F(SolidIndex, FindsTheFirstSolidWithAnIdAsAScanDoes)
{
    // Ids out of order, one repeated (the first in the list must win), and
    // queries for ids that no solid has; enough look-ups to build the table.
    for (const int32_t id : {7, 3, 9, 3, 12, 7})
        Solid({100, 100, 131, 131}).m_nId = id;
    const auto expectSame = [&](const char* what) {
        for (const int32_t id : {3, 7, 9, 12, 0, 5, 99, -1, INT32_MIN, INT32_MAX})
            EXPECT_EQ(m_index.FirstWithId(m_vSolids, id), cSolidIndex::ScanForId(m_vSolids, id)) << what << " " << id;
    };
    EXPECT_EQ(m_index.FirstWithId(m_vSolids, 3), 1u);
    EXPECT_EQ(m_index.FirstWithId(m_vSolids, 7), 0u);
    EXPECT_EQ(m_index.FirstWithId(m_vSolids, 5), m_vSolids.size());
    expectSame("scanned, then built");
    expectSame("built");

    // A change of the list (the owner tells the index): the first 3 gone, a
    // new first 9 in front.
    m_vSolids.erase(m_vSolids.begin() + 1);
    m_vSolids.insert(m_vSolids.begin(), &Solid({0, 0, 1, 1}));
    m_vSolids.pop_back();
    m_vSolids.front()->m_nId = 9;
    m_index.Invalidate();
    EXPECT_EQ(m_index.FirstWithId(m_vSolids, 3), 3u);
    expectSame("after the change");
    EXPECT_EQ(m_index.FirstWithId(m_vSolids, 9), 0u);
    m_vSolids.clear();
    m_index.Invalidate();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m_index.FirstWithId(m_vSolids, 3), 0u);
}

}  // namespace
