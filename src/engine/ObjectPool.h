#pragma once

#include <cstddef>

namespace engine::detail {

// Storage for engine objects, grouped by size so objects of one class sit next to each other in memory:
// the frame loop walks components of the same kind one after another, and packed storage keeps that
// walk in cache. Memory of freed objects is reused, never returned. Thread-safe. Builds with
// AddressSanitizer use the plain heap so it still sees every object's lifetime.
void* poolAllocate(std::size_t size);
void poolFree(void* p, std::size_t size) noexcept;

}  // namespace engine::detail
