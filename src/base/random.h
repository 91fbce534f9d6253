// The game rules' random numbers and small numeric helpers. The generator is
// the run-time library's linear congruential one, kept per thread: replays
// reproduce a run from the seed alone, so its sequence must never change.
#pragma once
#include <cstdint>

// Sets the calling thread's generator state. A thread that never seeds starts at 1.
void SRand(uint32_t seed);
// The calling thread's generator state (the state log compares runs by it).
uint32_t RandState();
// Next draw of the calling thread's generator: 0 to 32767.
int32_t Rand();

// A random integer from a to b inclusive (swapped when b < a). Ranges wider
// than 32768 values never reach their upper part.
int32_t RandRange(int32_t a, int32_t b);

// Comparison by the status conditions' operator code (0 =, 1 !=, 2 >=, 3 <=,
// 4 >, 5 <, 6 multiple of, 7 not a multiple of); any other code is false.
bool CompareByOp(int32_t a, int32_t b, int32_t op);

// a * b / 100 with halves rounded away from zero; the product wraps at 32 bits.
int32_t PercentOf(int32_t a, int32_t b);
