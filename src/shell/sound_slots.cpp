#include "shell/sound_slots.h"

#include <algorithm>

#include "globals.h"

namespace {
constexpr int32_t kSysSoundSlots = 17;
}

void BuildSoundSlots(int32_t slotCount)
{
    SoundNames.assign(static_cast<size_t>(std::max(slotCount, 0)), cSoundDef{});
    for (int32_t i = 0; i < SoundNames.Count(); ++i) {
        cSoundDef& d = SoundNames.At(i);
        // A short list in System.dat or the database leaves the slot's name
        // empty, and the slot without copies.
        if (i < kSysSoundSlots) {
            if (SysData.m_vSysSounds.InRange(i)) d.m_strFile = SysData.m_vSysSounds.At(i);
        } else if (Database.m_vecSound.InRange(i - 16)) {
            d.m_strFile = Database.m_vecSound.At(i - 16).m_strFile;
        }
    }
    SoundSlots.clear();
    SoundSlots.resize(SoundNames.size());
}
