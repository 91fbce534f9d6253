// Rules of the stage set-up that stand on their own.
#pragma once
#include <cstdint>
#include <vector>

// Which of n sub-steps run the group hits, for k hit passes a frame. k of 0 or
// less runs them on every sub-step; k above n runs them on every sub-step too.
std::vector<int32_t> GroupHitSchedule(int32_t k, int32_t n);

// Whether the stage's music is requested: second is 1 on the first start of a
// stage part; keep is the stage's keep-playing switch; playing the progress
// record's current music.
bool BgmRequestNeeded(int32_t second, int32_t keep, int32_t playing, int32_t stageBgm);

// The run's seed: kept, unless replays are recorded, when it is the clock.
uint32_t NextStageSeed(uint32_t previous, int32_t recording, uint32_t clock);
