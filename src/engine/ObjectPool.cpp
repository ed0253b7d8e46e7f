/*
 * Serves small allocations from per-size free lists and 64 KiB chunks, all guarded by one mutex.
 * poolAllocate() reuses a freed slot first, then carves a new one from the current chunk.
 * poolFree() finds the list from the size alone, so it must receive the size that was allocated.
 */
#include "engine/ObjectPool.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link is written into the freed slot itself, so free lists need no extra memory.
struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* bump = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<std::unique_ptr<char[]>> chunks;
};

Pools& pools() {
    // Never destroyed: objects may be freed during static destruction of other globals.
    static Pools* p = new Pools;
    return *p;
}

// Sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63, the last index. Size 0 would wrap
// around, so callers filter it out.
std::size_t classOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* poolAllocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kMaxPooled) {
        return ::operator new(size);
    }
    const std::size_t c = classOf(size);
    const std::size_t slot = (c + 1) * kGranule;
    Pools& p = pools();
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& sc = p.classes[c];
    if (sc.free) {
        FreeSlot* s = sc.free;
        sc.free = s->next;
        return s;
    }
    // When the rest of a chunk is too small for a slot, that tail stays unused and a new chunk
    // starts.
    if (sc.bump == nullptr || sc.bump + slot > sc.end) {
        p.chunks.emplace_back(new char[kChunkBytes]);
        sc.bump = p.chunks.back().get();
        sc.end = sc.bump + kChunkBytes;
    }
    void* out = sc.bump;
    sc.bump += slot;
    return out;
}

void poolFree(void* ptr, std::size_t size) noexcept {
    if (!ptr) {
        return;
    }
    if (!kPooled || size == 0 || size > kMaxPooled) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = pools();
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& sc = p.classes[classOf(size)];
    auto* s = static_cast<FreeSlot*>(ptr);
    s->next = sc.free;
    sc.free = s;
}

}  // namespace engine::detail
