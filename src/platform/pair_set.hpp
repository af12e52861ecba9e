#pragma once
// A set of collider pairs, open addressing over one flat table: lookups and inserts cost the same with
// ten pairs or half a million (a crowd ignores every pair of soldiers that ever touched), and nothing is
// allocated but when the table doubles.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mf {

class PairSet {
public:
    using Pair = std::pair<uint64_t, uint64_t>;  // packed ids, never both 0

    bool Contains(const Pair& p) const {
        if (_size == 0) return false;
        for (size_t i = Home(p);; i = Next(i)) {
            if (_slots[i] == p) return true;
            if (_slots[i] == kEmpty) return false;
        }
    }
    void Insert(const Pair& p) {
        if ((_size + 1) * 4 > _slots.size() * 3) Grow();
        size_t i = Home(p);
        for (; _slots[i] != kEmpty; i = Next(i))
            if (_slots[i] == p) return;
        _slots[i] = p;
        ++_size;
    }
    void Erase(const Pair& p) {
        if (_size == 0) return;
        size_t i = Home(p);
        for (; _slots[i] != p; i = Next(i))
            if (_slots[i] == kEmpty) return;
        // Shift back what a probe would no longer reach across the hole.
        for (size_t j = Next(i);; j = Next(j)) {
            if (_slots[j] == kEmpty) break;
            const size_t home = Home(_slots[j]);
            const bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (reachable) continue;
            _slots[i] = _slots[j];
            i = j;
        }
        _slots[i] = kEmpty;
        --_size;
    }
    template <typename Predicate>
    void EraseIf(Predicate gone) {
        std::vector<Pair> kept;
        for (const Pair& p : _slots)
            if (p != kEmpty && !gone(p)) kept.push_back(p);
        _slots.assign(_slots.size(), kEmpty);
        _size = 0;
        for (const Pair& p : kept)
            Insert(p);
    }
    size_t size() const { return _size; }

private:
    static constexpr Pair kEmpty{0, 0};
    size_t Home(const Pair& p) const {
        uint64_t h =
            p.first * 0x9e3779b97f4a7c15ULL ^ (p.second + 0x632be59bd9b4e019ULL) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
        return static_cast<size_t>(h) & (_slots.size() - 1);
    }
    size_t Next(size_t i) const { return (i + 1) & (_slots.size() - 1); }
    void Grow() {
        std::vector<Pair> old;
        old.swap(_slots);
        _slots.assign(old.empty() ? 64 : old.size() * 2, kEmpty);
        _size = 0;
        for (const Pair& p : old)
            if (p != kEmpty) Insert(p);
    }

    std::vector<Pair> _slots;  // a power of two long
    size_t _size = 0;
};

}  // namespace mf
