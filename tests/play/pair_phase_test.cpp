// The broad phase of the group hits' pair passes: each walk must visit
// exactly the objects a walk of the whole list meets, in list order, also
// while the visits move, add and remove objects or end the walk.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "hit_fixture.h"
#include "odd_rects.h"
#include "objects/shot.h"
#include "play/pair_phase.h"

namespace {

using test::kInf;
using test::kNaN;

struct cBoxed {
    cRectD rc;
    int32_t nId = 0;
};

bool Meets(const cRectD& a, const cRectD& b)
{
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

auto BoxOf() { return [](const cBoxed& b) -> const cRectD& { return b.rc; }; }

// A list of boxes, its visits' log and the draws that decide what a visit
// does: run once through the phase and once through plain walks, both must
// log the same.
class cWorld {
public:
    explicit cWorld(uint32_t seed) : m_rng(seed) {}
    cBoxed& Add(const cRectD& r)
    {
        cBoxed& b = m_store.emplace_back();
        b.rc = r;
        b.nId = static_cast<int32_t>(m_store.size());
        m_list.push_back(&b);
        return b;
    }
    cRectD RandomRect()
    {
        std::uniform_real_distribution<double> pos(0, 1500);
        std::uniform_int_distribution<int> size(0, 150);
        const double x = pos(m_rng), y = pos(m_rng);
        return {x, y, x + size(m_rng), y + size(m_rng)};
    }
    // One walk of query q, through the phase when one is given. Each meeting
    // is logged and may move a box, add one, remove the one met, stop the
    // walk or end it with a result.
    template <class Phase>
    void Walk(int32_t walk, const cRectD& q, Phase* phase)
    {
        bool stopped = false;
        auto keep = [&] { return !stopped; };
        auto visit = [&](std::list<cBoxed*>::iterator& it) -> int32_t {
            const auto cur = it;
            cBoxed& b = **it;
            ++it;
            if (!Meets(b.rc, q)) return 0;
            m_log.emplace_back(walk, b.nId);
            switch (m_rng() % 12) {
            case 0: {
                auto other = m_list.begin();
                std::advance(other, static_cast<long>(m_rng() % m_list.size()));
                (*other)->rc = RandomRect();
                ++cObj::s_nBoxMoves;
                break;
            }
            case 1: Add(RandomRect()); break;
            case 2:
                if (m_list.size() > 1) m_list.erase(cur);
                break;
            case 3: stopped = true; break;
            case 4: return 7;
            default: break;
            }
            return 0;
        };
        int32_t r = 0;
        if (phase) {
            r = phase->Walk(q, keep, visit);
        } else {
            for (auto it = m_list.begin(); it != m_list.end() && keep();)
                if ((r = visit(it))) break;
        }
        m_log.emplace_back(walk, -r);
    }
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (const cBoxed* b : m_list) ids.push_back(b->nId);
        return ids;
    }

    std::list<cBoxed*> m_list;
    std::vector<std::pair<int32_t, int32_t>> m_log;
    std::mt19937 m_rng;

private:
    std::deque<cBoxed> m_store;
};

TEST(PairPhase, VisitsWhatAWalkOfTheListMeetsForOddRectangles)
{
    cWorld world(1);
    // Out of left-edge order on purpose, so that list order is not index order.
    const cRectD boxes[] = {
        {300, 100, 331, 131},    {100, 100, 131, 131},   {132, 100, 163, 131},  {-5000, 0, 5000, 10},
        {kNaN, 100, 200, 131},   {100, 100, kNaN, 131},  {-kInf, 200, 120, 231}, {-kInf, 300, -kInf, 331},
        {400, 300, kInf, 331},   {kInf, 400, kInf, 431}, {250, 100, 250, 131},  {260, 100, 240, 131},
        {120, 100, 151, 131},    {100, kNaN, 131, 131},
    };
    for (const cRectD& r : boxes) world.Add(r);
    cPairPhase phase(world.m_list, 100, BoxOf());
    for (const auto& q : test::kOddQueries) {
        std::vector<int32_t> expected, visited;
        for (const cBoxed* b : world.m_list)
            if (Meets(b->rc, q.r)) expected.push_back(b->nId);
        phase.Walk(
            q.r, [] { return true; },
            [&](std::list<cBoxed*>::iterator& it) -> int32_t {
                const cBoxed& b = **it++;
                if (Meets(b.rc, q.r)) visited.push_back(b.nId);
                return 0;
            });
        EXPECT_EQ(visited, expected) << q.what;
    }
}

TEST(PairPhase, MatchesPlainWalksWhileVisitsChangeTheList)
{
    for (const size_t walksAhead : {size_t{1}, size_t{1000}}) {
        cWorld plain(77), indexed(77);
        for (int32_t i = 0; i < 80; ++i) {
            plain.Add(plain.RandomRect());
            indexed.Add(indexed.RandomRect());
        }
        cPairPhase phase(indexed.m_list, walksAhead, BoxOf());
        for (int32_t walk = 0; walk < 3000; ++walk) {
            // Some walks without any change between them, some after a move
            // made outside the walks.
            if (walk % 97 == 0) {
                plain.m_list.front()->rc = plain.RandomRect();
                indexed.m_list.front()->rc = indexed.RandomRect();
                ++cObj::s_nBoxMoves;
            }
            const cRectD q = plain.RandomRect();
            indexed.RandomRect();
            plain.Walk<cPairPhase<cBoxed, decltype(BoxOf())>>(walk, q, nullptr);
            indexed.Walk(walk, q, &phase);
        }
        EXPECT_EQ(indexed.m_log, plain.m_log) << walksAhead;
        EXPECT_EQ(indexed.Order(), plain.Order()) << walksAhead;
        // Well over a thousand meetings besides the walks' ends.
        EXPECT_GT(plain.m_log.size(), 4000u);
    }
}

// The index's look-up of the first left edge it must test, against a test of
// every rectangle, for spreads of left edges that strain it (even, bunched
// with a few far away, all equal, infinite, barely apart) and for rectangles
// all in one band.
TEST(RectIndex, MeetsWhatATestOfEveryRectangleMeets)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(0, 2000);
    const auto spread = [&](auto leftOf) {
        std::vector<cRectD> v;
        for (int32_t i = 0; i < 300; ++i) {
            const double l = leftOf(i), t = pos(rng);
            v.push_back({l, t, l + static_cast<double>(rng() % 64), t + 40});
        }
        return v;
    };
    std::vector<std::vector<cRectD>> layouts = {
        spread([&](int32_t) { return pos(rng); }),
        spread([&](int32_t i) { return i % 50 == 0 ? 1e6 + i : pos(rng) / 100; }),
        spread([&](int32_t i) { return i == 299 ? 150.0 : 100.0; }),
        spread([&](int32_t i) { return i == 7 ? -kInf : pos(rng); }),
        spread([&](int32_t i) { return i == 7 ? kInf : pos(rng); }),
        spread([&](int32_t i) { return i % 2 ? 0.0 : std::numeric_limits<double>::denorm_min(); }),
        spread([&](int32_t i) { return i % 3 ? 1.0 : std::nextafter(1.0, 2.0); }),
    };
    // All in one band, so that most queries pass above or below it.
    layouts.push_back(layouts.front());
    for (cRectD& r : layouts.back()) r.top = 100, r.bottom = 140;
    for (size_t k = 0; k < layouts.size(); ++k) {
        const std::vector<cRectD>& rects = layouts[k];
        cRectIndex index;
        for (size_t i = 0; i < rects.size(); ++i) index.Add(rects[i], static_cast<uint32_t>(i));
        index.Sort();
        std::vector<cRectD> queries;
        for (const auto& q : test::kOddQueries) queries.push_back(q.r);
        for (const cRectD& r : rects) {
            queries.push_back({r.left, r.top, r.left, r.top});
            queries.push_back({std::nextafter(r.left, -kInf), r.top, std::nextafter(r.left, -kInf), r.bottom});
            queries.push_back({r.right, r.bottom, r.right + 20, r.bottom + 20});
            queries.push_back({r.left, std::nextafter(r.bottom, kInf), r.right, r.bottom + 5});
            queries.push_back({r.left, r.top - 5, r.right, std::nextafter(r.top, -kInf)});
        }
        for (int32_t i = 0; i < 300; ++i) {
            const double x = pos(rng) - 100, y = pos(rng);
            queries.push_back({x, y, x + static_cast<double>(rng() % 40), y + 30});
        }
        for (const cRectD& q : queries) {
            std::vector<uint32_t> expected;
            for (size_t i = 0; i < rects.size(); ++i)
                if (Meets(rects[i], q)) expected.push_back(static_cast<uint32_t>(i));
            const std::vector<uint32_t>& got = index.Meeting(q, [&](uint32_t i) { return Meets(rects[i], q); });
            ASSERT_EQ(got, expected) << "layout " << k << " query " << q.left << " " << q.top << " " << q.right;
        }
    }
}

// The phase trusts that every placing of a hit box counts: the moves of
// characters, the hero and shots all do.
class PairPhaseBoxMoves : public hittest::HitScene {};

TEST_F(PairPhaseBoxMoves, EveryHitBoxPlacingCounts)
{
    cPlayer& hero = AddHero(1, 100, 100);
    cChara& solid = AddSolid(2, 200, 100);
    cEdShot def;
    cShot& shot = AddTestShot(3, &hero, def, 300, 100);
    for (cObj* o : std::initializer_list<cObj*>{&hero, &solid, &shot}) {
        const uint64_t before = cObj::s_nBoxMoves;
        o->ClampX(0);
        EXPECT_GT(cObj::s_nBoxMoves, before);
        const uint64_t between = cObj::s_nBoxMoves;
        o->ClampY(0);
        EXPECT_GT(cObj::s_nBoxMoves, between);
    }
}

}  // namespace
