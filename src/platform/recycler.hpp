#pragma once
// Memory of short-lived things (effect objects, their components and small buffers) goes back to a free
// list by size when they die and is handed to the next of that size, so a steady fight asks the heap for
// nothing. Under AddressSanitizer every block goes to the heap, so a stale pointer is still caught.

#include <cstddef>
#include <new>

namespace mf::recycler {

void* Take(std::size_t bytes);
void Give(void* block, std::size_t bytes) noexcept;
// False under AddressSanitizer, where Take and Give are the heap's own new and delete.
bool Recycling();

// Base for classes whose objects come and go by the hundred.
struct Recycled {
    static void* operator new(std::size_t bytes) { return Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { Give(block, bytes); }
};

// A standard allocator over the same free lists, for the vectors those objects own.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace mf::recycler
