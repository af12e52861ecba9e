#pragma once
// Identities of an engine's objects and components: an index into a table of generations. Destroying
// something bumps the generation of its slot, so every id (and every Ref) that names it turns dead at
// once; the index is handed out again only after the memory is gone, with the new generation, so an old
// id never names the newcomer even when the allocator gives it the same address.

#include <cstdint>
#include <vector>

namespace mf {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never handed out: a default id names nothing

    uint64_t packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

class SlotTable {
public:
    ObjectId Allocate() {
        if (!_free.empty()) {
            const uint32_t index = _free.back();
            _free.pop_back();
            return {index, _generations[index]};
        }
        _generations.push_back(1);
        return {static_cast<uint32_t>(_generations.size() - 1), 1};
    }
    // Dead from now on; the slot stays taken until Release.
    void Kill(ObjectId id) {
        if (Alive(id)) Advance(id.index);
    }
    // The memory is gone: the slot may be reused.
    void Release(ObjectId id) { _free.push_back(id.index); }
    // Every id dies (the engine is going away).
    void KillAll() {
        for (uint32_t i = 0; i < _generations.size(); ++i)
            Advance(i);
    }
    bool Alive(ObjectId id) const {
        return id.index < _generations.size() && _generations[id.index] == id.generation;
    }

private:
    void Advance(uint32_t index) {
        if (++_generations[index] == 0) _generations[index] = 1;
    }
    std::vector<uint32_t> _generations;
    std::vector<uint32_t> _free;
};

}  // namespace mf
