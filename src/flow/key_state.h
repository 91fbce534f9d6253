// The keys of a key condition as the input state holds them: keys 0..9 are
// the direction timelines, 10..18 the button timelines (10 no button).
#pragma once
#include <array>
#include <cstdint>

class cInputState;
class cKeyCond;
class cTimeline;
struct cTimelineEvent;

// Keys of a key condition: 10 directions, then 9 buttons.
constexpr int32_t kCondKeys = 19;

// A place in one key's timeline: run k, and r frames of it counted from its
// older end.
struct cKeyCursor {
    int32_t k = 0;
    int32_t r = 0;
};
using cKeyCursors = std::array<cKeyCursor, kCondKeys>;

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

// The direction key (0..9) of the first direction timeline whose newest run
// is pressed; 0 when none is.
int32_t FirstPressedKey(const cInputState& input);
