// Until effects play, a hit effect is only placed at the contact. It draws
// its two random numbers already, so every run keeps the generator's
// sequence when the effects come.
#include <algorithm>
#include <cstdint>

#include "base/random.h"
#include "base/truncate.h"
#include "objects/chara_parts.h"
#include "objects/effect_obj.h"

void cEffectObj::InitAtContact(int32_t effect, const cHitBox& a, const cHitBox& b, int32_t scale)
{
    m_nEffect = effect;
    m_bHalting = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom) {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
    }
    m_dX = left + TruncToInt32(right - left + 1) / 2;
    m_dY = top + TruncToInt32(bottom - top + 1) / 2;
    (void)scale;
    m_dX += RandRange(-4, 4);
    m_dY += RandRange(-4, 4);
}
