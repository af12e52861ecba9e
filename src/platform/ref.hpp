#pragma once
// References that know when their object dies. Soldiers, cards and balls refer to each other and die at
// any moment; a plain pointer would dangle. A Ref holds the pointer and the target's id in its engine's
// slot table; it turns false the moment the target is destroyed (even though the memory is only
// released at the end of the frame) and stays false when the slot is reused. The table is shared, so a
// Ref may even outlive its engine.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/slot_table.hpp"

namespace mf {

class DeadReferenceError : public std::logic_error {
public:
    explicit DeadReferenceError(const std::string& what) : std::logic_error(what) {}
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (!target) return;
        _ptr = target;
        const ObjectId id = target->id();
        const std::shared_ptr<SlotTable>& slots = target->slots();
        _generation = std::shared_ptr<const uint32_t>(slots, slots->GenerationOf(id.index));
        _alive = id.generation;
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return (_ptr && *_generation == _alive) ? _ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    // Dereferencing a dead reference throws rather than touching freed memory; the loop logs it.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    void Reset() {
        _ptr = nullptr;
        _generation.reset();
        _alive = 0;
    }

    // A destroyed target compares equal to none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& Checked() const {
        T* p = get();
        if (!p) throw DeadReferenceError("reference to a destroyed or missing object");
        return *p;
    }

    T* _ptr = nullptr;
    // The target's generation in its table, which the pointer keeps alive; it reads `_alive` while the
    // target lives.
    std::shared_ptr<const uint32_t> _generation;
    uint32_t _alive = 0;
};

}  // namespace mf
