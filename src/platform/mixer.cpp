/*
 * Adds up the blocks of the sources whose Render succeeds, in 32 bits, and writes silence when
 * none did.
 */
#include "platform/mixer.h"

#include <algorithm>

namespace plat {

void cMixer::AddLocked(cAudioSource* lpSource)
{
    if (std::find(m_vSources.begin(), m_vSources.end(), lpSource) == m_vSources.end()) m_vSources.push_back(lpSource);
}

void cMixer::RemoveLocked(cAudioSource* lpSource)
{
    std::erase(m_vSources, lpSource);
}

void cMixer::MixLocked(int16_t* lpOut, int32_t nFrames)
{
    if (nFrames <= 0) return;
    const size_t n = static_cast<size_t>(nFrames) * 2;
    m_vSum.assign(n, 0);
    m_vBlock.resize(n);
    bool any = false;
    for (cAudioSource* s : m_vSources) {
        if (!s->Render(m_vBlock.data(), nFrames, m_nRate)) continue;
        any = true;
        for (size_t i = 0; i < n; ++i) m_vSum[i] += m_vBlock[i];
    }
    if (!any) {
        std::fill(lpOut, lpOut + n, int16_t{0});
        return;
    }
    // Only the final sum is clamped, so opposite peaks can cancel: 30000 + 10000 - 15000 gives
    // 25000, not 32767 - 15000.
    for (size_t i = 0; i < n; ++i) lpOut[i] = static_cast<int16_t>(std::clamp(m_vSum[i], -32768, 32767));
}

}  // namespace plat
