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
        m_dMaxW = 0;
    }
    // Adds rectangle number index (numbers ascending in the order of the
    // full scan); one with an edge that is not a number meets nothing.
    template <class Rect>
    void Add(const Rect& b, uint32_t index)
    {
        if (std::isnan(b.left) || std::isnan(b.right)) return;
        m_vByLeft.push_back({b.left, index});
        // max keeps its first argument against a NaN (infinite edges).
        m_dMaxW = std::max(m_dMaxW, b.right - b.left);
    }
    // After the last Add, before the first query.
    void Sort()
    {
        std::sort(m_vByLeft.begin(), m_vByLeft.end(), [](const cEntry& a, const cEntry& b) { return a.dLeft < b.dLeft; });
    }
    // The numbers, ascending, of the rectangles that meets(number) confirms
    // among those r may meet. The result lives until the next query.
    template <class Rect, class Meets>
    const std::vector<uint32_t>& Meeting(const Rect& r, Meets&& meets)
    {
        m_vHits.clear();
        if (std::isnan(r.left) || std::isnan(r.right)) return m_vHits;
        auto it = std::lower_bound(m_vByLeft.begin(), m_vByLeft.end(), FirstLeft(r.left),
                                   [](const cEntry& e, double v) { return e.dLeft < v; });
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

    std::vector<cEntry> m_vByLeft;
    std::vector<uint32_t> m_vHits;
    // The widest rectangle: one meeting r has its left edge no further than
    // this left of r's.
    double m_dMaxW = 0;
};
