#include "platform/recycler.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

namespace mf::recycler {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;  // bigger blocks are rare and go to the heap
constexpr std::size_t kClasses = kLargest / kGrain;

// An empty list is refilled with as many blocks as its class already owns (a slab of at least kSlabBytes),
// so a population that grows to a new peak asks the heap a handful of times, not once per block; what a
// class holds is never more than twice its peak.
constexpr std::size_t kSlabBytes = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// One set of lists per thread, so taking and giving need no lock (a level build does it by the
// thousand). Plain pointers, never destroyed: objects that die during static destruction still have
// somewhere to go. A block given on another thread than the one it came from joins that thread's list.
thread_local std::array<FreeBlock*, kClasses + 1> heads{};
thread_local std::array<std::size_t, kClasses + 1> owned{};

std::size_t ClassOf(std::size_t bytes) {
    return std::max<std::size_t>((bytes + kGrain - 1) / kGrain, 1);
}

FreeBlock* Refill(std::size_t c) {
    const std::size_t size = c * kGrain;
    const std::size_t count = std::max(owned[c], std::max<std::size_t>(kSlabBytes / size, 1));
    auto* slab = static_cast<std::byte*>(::operator new(count* size));
    owned[c] += count;
    // Threaded in address order, so the slab is handed out front to back.
    FreeBlock* head = nullptr;
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * size);
        block->next = head;
        head = block;
    }
    return head;
}

}  // namespace

bool Recycling() {
    return kRecycle;
}

void* Take(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (kRecycle && c <= kClasses) {
        FreeBlock* head = heads[c] ? heads[c] : Refill(c);
        heads[c] = head->next;
        return head;
    }
    return ::operator new(bytes);
}

void Give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(bytes);
    if (kRecycle && c <= kClasses) {
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = heads[c];
        heads[c] = freed;
        return;
    }
    ::operator delete(block);
}

}  // namespace mf::recycler
