// Blocks for the state that the logic walks read every step, backed by the
// system's large pages where it offers them: at a few thousand objects that
// state spans thousands of small pages, and a walk would miss the address
// translation on nearly every object.
#pragma once
#include <cstddef>

namespace plat {

// The size of a block, and its alignment.
constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// A zeroed block of kLargeBlockBytes aligned to its size. Throws
// std::bad_alloc when the system has none.
void* AllocLargeBlock();
// Gives back what AllocLargeBlock gave.
void FreeLargeBlock(void* p) noexcept;

}  // namespace plat
