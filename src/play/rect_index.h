// An order-keeping broad phase over rectangles that hold still between its
// queries: a query finds what a test of every rectangle finds, in the order
// they were added, while looking only at those near its left edge.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

class cRectIndex {
public:
    void Clear()
    {
        m_vByLeft.clear();
        m_vFirstIn.clear();
        m_dMaxW = 0;
        m_dTop = std::numeric_limits<double>::infinity();
        m_dBottom = -std::numeric_limits<double>::infinity();
    }
    // Room for n rectangles, so that adding them grows nothing.
    void Reserve(size_t n) { m_vByLeft.reserve(n); }
    // Adds rectangle number index (numbers ascending in the order of the
    // full scan); one with an edge that is not a number meets nothing.
    template <class Rect>
    void Add(const Rect& b, uint32_t index)
    {
        if (std::isnan(b.left) || std::isnan(b.right)) return;
        m_vByLeft.push_back({b.left, index});
        // max keeps its first argument against a NaN (infinite edges).
        m_dMaxW = std::max(m_dMaxW, b.right - b.left);
        // An edge that is not a number keeps the span: such a rectangle meets nothing.
        m_dTop = std::min(m_dTop, b.top);
        m_dBottom = std::max(m_dBottom, b.bottom);
    }
    // After the last Add, before the first query.
    void Sort()
    {
        // Rectangles mostly come in the order of their left edges. Ties may
        // stand in any order: a query sorts what it finds by number.
        const auto byLeft = [](const cEntry& a, const cEntry& b) { return a.dLeft < b.dLeft; };
        if (!std::is_sorted(m_vByLeft.begin(), m_vByLeft.end(), byLeft))
            std::sort(m_vByLeft.begin(), m_vByLeft.end(), byLeft);
        BuildBuckets();
    }
    // The numbers, ascending, of the rectangles that meets(number) confirms
    // among those r may meet. The result lives until the next query.
    template <class Rect, class Meets>
    const std::vector<uint32_t>& Meeting(const Rect& r, Meets&& meets)
    {
        m_vHits.clear();
        if (std::isnan(r.left) || std::isnan(r.right)) return m_vHits;
        // Above or below every rectangle: nothing to test.
        if (!(r.top <= m_dBottom && r.bottom >= m_dTop)) return m_vHits;
        auto it = LowerBound(FirstLeft(r.left));
        for (; it != m_vByLeft.end() && it->dLeft <= r.right; ++it)
            if (meets(it->nIndex)) m_vHits.push_back(it->nIndex);
        if (m_vHits.size() > 1) std::sort(m_vHits.begin(), m_vHits.end());
        return m_vHits;
    }

private:
    struct cEntry {
        double dLeft;
        uint32_t nIndex;
    };
    // Any rectangle with a left edge before this may be skipped: its right
    // edge lies left of left. The dot of slack covers the rounding of the
    // widths, far below a dot for coordinates inside any map.
    double FirstLeft(double left) const
    {
        if (std::isinf(m_dMaxW)) return -std::numeric_limits<double>::infinity();
        return left - m_dMaxW - 1;
    }

    // Fewer entries than this are searched by halving.
    static constexpr size_t kBucketsFrom = 16;

    // The bucket of a left edge: monotonic in v, so every entry of a lower
    // bucket lies left of v and every entry of a higher one right of it.
    size_t BucketOf(double v) const
    {
        if (!(v > m_dBucketsLo)) return 0;
        const double d = (v - m_dBucketsLo) * m_dBucketScale;
        const size_t last = m_vFirstIn.size() - 1;
        return d < static_cast<double>(last) ? static_cast<size_t>(d) : last;
    }
    // One bucket per entry over the span of the left edges, each with the
    // first entry at or past it.
    void BuildBuckets()
    {
        m_vFirstIn.clear();
        const size_t n = m_vByLeft.size();
        if (n < kBucketsFrom) return;
        const double lo = m_vByLeft.front().dLeft, span = m_vByLeft.back().dLeft - lo;
        if (!std::isfinite(lo) || !std::isfinite(span) || !(span > 0)) return;
        m_dBucketsLo = lo;
        m_dBucketScale = static_cast<double>(n) / span;
        if (!std::isfinite(m_dBucketScale)) return;
        m_vFirstIn.resize(n);
        size_t bucket = 0;
        for (size_t i = 0; i < n; ++i)
            for (const size_t b = BucketOf(m_vByLeft[i].dLeft); bucket <= b; ++bucket)
                m_vFirstIn[bucket] = static_cast<uint32_t>(i);
        for (; bucket < n; ++bucket) m_vFirstIn[bucket] = static_cast<uint32_t>(n);
    }
    // The first entry whose left edge is not before v (std::lower_bound's).
    std::vector<cEntry>::const_iterator LowerBound(double v) const
    {
        if (m_vFirstIn.empty())
            return std::lower_bound(m_vByLeft.begin(), m_vByLeft.end(), v,
                                    [](const cEntry& e, double x) { return e.dLeft < x; });
        auto it = m_vByLeft.begin() + m_vFirstIn[BucketOf(v)];
        while (it != m_vByLeft.end() && it->dLeft < v) ++it;
        return it;
    }

    std::vector<cEntry> m_vByLeft;
    std::vector<uint32_t> m_vFirstIn;
    double m_dBucketsLo = 0;
    double m_dBucketScale = 0;
    std::vector<uint32_t> m_vHits;
    // The widest rectangle: one meeting r has its left edge no further than
    // this left of r's.
    double m_dMaxW = 0;
    // The vertical span of every rectangle added.
    double m_dTop = std::numeric_limits<double>::infinity();
    double m_dBottom = -std::numeric_limits<double>::infinity();
};
