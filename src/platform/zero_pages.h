// Zeroed memory for large buffers (surface pixels): a large block is mapped
// fresh from the system, so its pages stay out of the resident set until they
// are written, and go back to the system when freed.
#pragma once
#include <cstddef>

namespace plat {

// Zero-filled memory of bytes; nullptr when bytes is 0. Throws std::bad_alloc
// when the system has none.
void* AllocZeroed(size_t bytes);
// Frees what AllocZeroed gave for the same bytes.
void FreeZeroed(void* p, size_t bytes);

}  // namespace plat
