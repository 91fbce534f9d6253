// The keys of a key condition as the input state holds them: keys 0..9 are
// the direction timelines, 10..18 the button timelines (10 no button).
#pragma once
#include <cstdint>

class cInputState;
class cKeyCond;
class cTimeline;

// Key states of a condition.
constexpr uint8_t kKeyIgnored = 0;
constexpr uint8_t kKeyPressed = 1;
constexpr uint8_t kKeyReleased = 2;

// The state the condition asks of a key. A condition read with fewer keys
// than the full set ignores the missing ones.
uint8_t KeyCondState(const cKeyCond& cond, int32_t key);
const cTimeline& KeyTimeline(const cInputState& input, int32_t key);
// The newest run of the key's timeline is a pressed one.
bool KeyPressedNow(const cInputState& input, int32_t key);

// The condition against the keys held now, by its mode: 0 every asked key,
// 1 at least one, 2 exactly one.
bool cKeyCondTest(const cInputState& input, const cKeyCond& cond);
