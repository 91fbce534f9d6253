/*
 * Reads single keys out of the input state and tests a condition against the present moment.
 * Unlike the sequence matching, cKeyCondTest looks only at each key's newest run, with no hold
 * times and no swap for facing.
 */
#include "flow/key_state.h"

#include "shell/input.h"
#include "stage/cond.h"

uint8_t KeyCondState(const cKeyCond& cond, int32_t key)
{
    if (key < 0 || static_cast<size_t>(key) >= cond.m_vecKey.size()) return kKeyIgnored;
    return cond.m_vecKey[static_cast<size_t>(key)];
}

const cTimeline& KeyTimeline(const cInputState& input, int32_t key)
{
    if (key < kDirTimelines) return input.m_vDirTimelines.At(key);
    // Button timelines count from 0 again: with 10 direction keys, key 12 reads button timeline 2.
    return input.m_vButtonTimelines.At(key - kDirTimelines);
}

bool KeyPressedNow(const cInputState& input, int32_t key) { return KeyTimeline(input, key).At(0).nState != 0; }

bool cKeyCondTest(const cInputState& input, const cKeyCond& cond)
{
    int32_t matches = 0;
    int32_t misses = 0;
    for (int32_t key = 0; key < kKeyChannels; ++key) {
        const uint8_t state = KeyCondState(cond, key);
        if (state == kKeyIgnored) continue;
        const bool pressed = KeyPressedNow(input, key);
        // A state other than the two asks nothing that can hold.
        const bool match = (state == kKeyPressed && pressed) || (state == kKeyReleased && !pressed);
        if (match) {
            ++matches;
            if (cond.m_nMode == 1) return true;
        } else {
            ++misses;
        }
    }
    switch (cond.m_nMode) {
    // A match has already returned above, so here none was found.
    case 1: return false;
    case 2: return matches == 1;
    // A condition that asks for no key holds here.
    default: return misses == 0;
    }
}
