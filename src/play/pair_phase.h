// The broad phase of a pair pass of the group hits: for each object of one
// group, in turn, the objects of another group's list whose boxes meet its
// box, visited in list order, exactly as a walk of the whole list finds them.
//
// The walk's calls (flows, damage, deaths) may move, add or remove objects.
// The index holds while the list keeps its length and its last object and no
// hit box has moved since it was built; once that fails, the rest of the walk
// goes on as a plain walk from where it stands, and later walks are plain too
// until enough of them have passed undisturbed to pay for a new build.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "objects/obj.h"
#include "play/rect_index.h"

template <class T, class BoxOf>
class cPairPhase {
public:
    using tIter = typename std::list<T*>::iterator;

    // walks: how many walks are to come (an estimate).
    cPairPhase(std::list<T*>& list, size_t walks, BoxOf boxOf) : m_list(list), m_boxOf(boxOf)
    {
        m_nPlainWalks = walks >= kWalksPerBuild ? kWalksPerBuild : 0;
    }

    // One walk: visit(it) is called for each object whose box meets box and
    // steps it on past the object (so that it may erase the object after the
    // step); a non-zero result ends the walk with it. keep() is asked before
    // each visit (in a plain walk before each object), and the walk ends when
    // it says no; it may change only through the visits' calls.
    template <class Box, class Keep, class Visit>
    int32_t Walk(const Box& box, Keep&& keep, Visit&& visit)
    {
        tIter it = m_list.begin();
        if (!Holds()) {
            m_bBuilt = false;
            if (++m_nPlainWalks > kWalksPerBuild) Build();
        }
        if (m_bBuilt) {
            const std::vector<uint32_t>& hits =
                m_index.Meeting(box, [&](uint32_t i) { return Meet(m_boxOf(**m_vIters[i]), box); });
            for (size_t k = 0; k < hits.size(); ++k) {
                it = m_vIters[hits[k]];
                if (!keep()) return 0;
                if (const int32_t r = visit(it)) return r;
                if (!Holds()) break;
            }
            if (Holds()) return 0;
            m_bBuilt = false;
            m_nPlainWalks = 0;
        }
        const cState before = Now();
        while (it != m_list.end() && keep())
            if (const int32_t r = visit(it)) return r;
        if (!(Now() == before)) m_nPlainWalks = 0;
        return 0;
    }

private:
    // A build costs about as much as this many plain walks.
    static constexpr size_t kWalksPerBuild = 8;

    struct cState {
        size_t nSize = 0;
        const T* pBack = nullptr;
        uint64_t nBoxMoves = 0;
        bool operator==(const cState&) const = default;
    };
    cState Now() const { return {m_list.size(), m_list.empty() ? nullptr : m_list.back(), cObj::s_nBoxMoves}; }
    bool Holds() const { return m_bBuilt && Now() == m_built; }

    template <class A, class B>
    static bool Meet(const A& a, const B& b)
    {
        return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
    }

    void Build()
    {
        m_vIters.clear();
        m_index.Clear();
        m_vIters.reserve(m_list.size());
        m_index.Reserve(m_list.size());
        for (tIter it = m_list.begin(); it != m_list.end(); ++it) {
            m_index.Add(m_boxOf(**it), static_cast<uint32_t>(m_vIters.size()));
            m_vIters.push_back(it);
        }
        m_index.Sort();
        m_built = Now();
        m_bBuilt = true;
    }

    std::list<T*>& m_list;
    BoxOf m_boxOf;
    std::vector<tIter> m_vIters;
    cRectIndex m_index;
    cState m_built;
    size_t m_nPlainWalks = 0;
    bool m_bBuilt = false;
};
