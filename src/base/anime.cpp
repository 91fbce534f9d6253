#include "base/anime.h"

void cAnimePattern::Build(const int32_t* const* table)
{
    if (!table) return;
    m_vPatterns.clear();
    m_nPattern = 0;
    m_nStep = 0;
    m_nTick = 0;
    int32_t count = 0;
    while (table[count]) ++count;
    m_vPatterns.resize(static_cast<size_t>(count));
    for (int32_t p = 0; p < count; ++p) {
        const int32_t* src = table[p];
        int32_t steps = 1;
        while (src[3 * (steps - 1)] >= 0) ++steps;
        cAnimeStepList& list = m_vPatterns.At(p);
        list.resize(static_cast<size_t>(steps));
        for (int32_t s = 0; s < steps; ++s) {
            cAnimeStep& step = list.At(s);
            step.m_nFrame = src[3 * s];
            step.m_nDuration = src[3 * s + 1];
            step.m_nFlag = static_cast<uint32_t>(src[3 * s + 2]) & 0xFF;
        }
    }
}

int32_t cAnimePattern::Start(int32_t pattern, int32_t force)
{
    if (!force && m_vPatterns.At(m_nPattern).At(m_nStep).m_nFlag != 0) return 0;
    m_nPattern = pattern;
    m_nStep = 0;
    m_nTick = 0;
    return 1;
}

int32_t cAnimePattern::Change(int32_t pattern, int32_t force)
{
    if (pattern == m_nPattern) return 1;
    return Start(pattern, force);
}

int32_t cAnimePattern::Tick()
{
    if (m_vPatterns.empty()) return 0;
    ++m_nTick;
    cAnimeStepList& steps = m_vPatterns.At(m_nPattern);
    if (m_nTick >= steps.At(m_nStep).m_nDuration) {
        m_nTick = 0;
        // The last step stays once its time is up: a pattern ends in a code that
        // stays, and stepping past it would be a fatal bad index.
        if (m_nStep + 1 < steps.Count()) {
            ++m_nStep;
            const cAnimeStep& step = steps.At(m_nStep);
            switch (step.m_nFrame) {
            case kAnimeJump: Start(step.m_nDuration, 1); break;
            case kAnimeLoop: m_nStep = 0; break;
            case kAnimeHold: --m_nStep; break;
            default: break;
            }
        }
    }
    return Frame();
}

// No patterns show frame 0, as Tick gives.
int32_t cAnimePattern::Frame() const
{
    if (m_vPatterns.empty()) return 0;
    return m_vPatterns.At(m_nPattern).At(m_nStep).m_nFrame;
}
