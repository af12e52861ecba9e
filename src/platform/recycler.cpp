#include "platform/recycler.hpp"

#include <array>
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

struct FreeBlock {
    FreeBlock* next;
};

// One set of lists per thread, so taking and giving need no lock (a level build does it by the
// thousand). Plain pointers, never destroyed: objects that die during static destruction still have
// somewhere to go. A block given on another thread than the one it came from joins that thread's list.
thread_local std::array<FreeBlock*, kClasses + 1> heads{};

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain;
}

}  // namespace

void* Take(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (kRecycle && c <= kClasses) {
        if (FreeBlock* head = heads[c]) {
            heads[c] = head->next;
            return head;
        }
        return ::operator new(c* kGrain);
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
