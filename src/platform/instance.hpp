#pragma once
// The single instance of a manager, per engine. A manager declares
//   static inline Instance<FightManager> instance;
// and sets `instance = this` on Awake; the slot it fills belongs to its own engine. Reading `instance`
// looks in the slot of the engine whose frame, scene load or hook runs on this thread (Engine::Current),
// so two engines in one process never see each other's managers. The holder itself has no state.

#include <cstddef>
#include <vector>

#include "platform/object.hpp"
#include "platform/ref.hpp"

namespace mf {

namespace instance_slots {
// A small number per managed type, the same in every engine.
size_t NextSlot();
// One engine's slots, by number.
class Table {
public:
    Ref<Component>& At(size_t slot) { return slot < _slots.size() ? _slots[slot] : Grow(slot); }
    void Clear() { _slots.clear(); }

private:
    Ref<Component>& Grow(size_t slot);
    std::vector<Ref<Component>> _slots;
};
// The engine at work on this thread and its slots, changed together (Engine::Current). Visible here so
// a lookup, the commonest thing a manager's caller does, costs no call.
struct CurrentEngine {
    Engine* engine = nullptr;
    Table* table = nullptr;
};
extern constinit thread_local CurrentEngine t_current;
// The slot in the current engine, or nullptr when no engine is current on this thread.
inline Ref<Component>* CurrentSlot(size_t slot) {
    Table* const table = t_current.table;
    return table ? &table->At(slot) : nullptr;
}
Ref<Component>& SlotOf(Engine& engine, size_t slot);
}  // namespace instance_slots

template <typename T>
class Instance {
public:
    T* get() const {
        instance_slots::Table* const table = instance_slots::t_current.table;
        return table ? static_cast<T*>(table->At(kSlot).get()) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    operator Ref<T>() const { return Ref<T>(get()); }

    // Fills the slot of the target's own engine.
    Instance& operator=(T* target) {
        if (target)
            instance_slots::SlotOf(target->engine(), kSlot) = Ref<Component>(target);
        else
            Reset();
        return *this;
    }
    void Reset() {
        if (Ref<Component>* ref = instance_slots::CurrentSlot(kSlot)) ref->Reset();
    }

    friend bool operator==(const Instance& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Instance& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    // Numbered while the statics are set up, so a lookup reads the number without testing that it has
    // been given: no engine is at work before then, and a lookup without one reads no slot.
    static inline const size_t kSlot = instance_slots::NextSlot();
    T& Checked() const {
        T* p = get();
        if (!p) throw DeadReferenceError("no live instance in this engine");
        return *p;
    }
};

}  // namespace mf
