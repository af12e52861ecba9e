#pragma once
// Identities of an engine's objects and components: an index into a table of generations. Destroying
// something bumps the generation of its slot, so every id (and every Ref) that names it turns dead at
// once; the index is handed out again only after the memory is gone, with the new generation, so an old
// id never names the newcomer even when the allocator gives it the same address.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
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
            return {index, Word(index)};
        }
        if (_count == _capacity) Grow();
        const uint32_t index = _count++;
        Word(index) = 1;
        return {index, 1};
    }
    // Dead from now on; the slot stays taken until Release.
    void Kill(ObjectId id) {
        if (Alive(id)) Advance(id.index);
    }
    // The memory is gone: the slot may be reused.
    void Release(ObjectId id) { _free.push_back(id.index); }
    // Every id dies (the engine is going away).
    void KillAll() {
        for (uint32_t i = 0; i < _count; ++i)
            Advance(i);
    }
    bool Alive(ObjectId id) const { return id.index < _count && Word(id.index) == id.generation; }
    // Where the generation of an index handed out is kept, which stays put while the table lives: a Ref
    // tests its target with one read there, asked millions of times a campaign.
    const uint32_t* GenerationOf(uint32_t index) const { return &Word(index); }

private:
    // In chunks that never move, so the table grows without moving a generation. The chunks come in
    // blocks that double what the table holds, so it asks the heap as seldom as a vector would.
    static constexpr uint32_t kChunkShift = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;
    uint32_t& Word(uint32_t index) const { return _chunks[index >> kChunkShift][index & kChunkMask]; }
    void Grow() {
        const size_t chunks = std::max<size_t>(_chunks.size(), 1);
        _blocks.push_back(std::make_unique<uint32_t[]>(chunks * kChunkSize));
        for (size_t i = 0; i < chunks; ++i)
            _chunks.push_back(_blocks.back().get() + i * kChunkSize);
        _capacity += static_cast<uint32_t>(chunks * kChunkSize);
    }
    void Advance(uint32_t index) {
        uint32_t& generation = Word(index);
        if (++generation == 0) generation = 1;
    }
    std::vector<std::unique_ptr<uint32_t[]>> _blocks;
    std::vector<uint32_t*> _chunks;  // into the blocks
    uint32_t _count = 0;             // indices handed out so far
    uint32_t _capacity = 0;
    std::vector<uint32_t> _free;
};

}  // namespace mf
