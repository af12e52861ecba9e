#pragma once
// Registries: per-engine lists of the components of one kind that are enabled on active objects, so the
// loop, physics and the bot reach the few they want without walking every object. A component joins when
// its OnEnable would be sent and leaves on disable, deactivation or destroy. A list keeps the order of a
// walk over the scene: the object's creation first, then the component's.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/type_number.hpp"

namespace mf {

class Component;

using RegistryId = uint16_t;

namespace registry {
inline constexpr RegistryId kNone = 0;
// Animators, trails and particle systems: the engine advances them in one pass, in scene order. A
// particle system with nothing to do leaves until something gives it work (Engine::WakePresentation).
inline constexpr RegistryId kPresentation = 1;
inline constexpr RegistryId kRigidbodies = 2;
inline constexpr RegistryId kCanvases = 3;

// The number of a registry of the game's own (the same in every engine).
using CustomRegistries = TypeNumbers<struct CustomRegistryFamily, kCanvases + 1>;
template <typename T>
RegistryId Of() {
    return CustomRegistries::Of<T>();
}
}  // namespace registry

// The members of one registry in scene order, each under its key (object serial, component serial).
// One that leaves is blanked where it stands, key kept, so the list stays sorted for the search that
// finds it: a busy frame's deaths cost a search each, not a shift of thousands of pointers, and the
// blanks are swept out in one pass.
class Registry {
public:
    // Nearly always the newest: the search from the back is one step.
    void Add(Component& member, uint64_t object, uint64_t component) {
        const Key key{object, component};
        if (_keys.empty() || _keys.back() < key) {
            _keys.push_back(key);
            _members.push_back(&member);
            return;
        }
        size_t at = _keys.size();
        while (at > 0 && key < _keys[at - 1])
            --at;
        if (at > 0 && _keys[at - 1] == key) {
            _members[at - 1] = &member;  // back where it left
            --_blanks;
            return;
        }
        _keys.insert(_keys.begin() + static_cast<std::ptrdiff_t>(at), key);
        _members.insert(_members.begin() + static_cast<std::ptrdiff_t>(at), &member);
        if (_blanks > 0) _firstBlank = std::min(_firstBlank, at);  // a blank behind it moved up one
    }
    void Remove(const Component& member, uint64_t object, uint64_t component) {
        const auto at = std::lower_bound(_keys.begin(), _keys.end(), Key{object, component});
        const size_t i = static_cast<size_t>(at - _keys.begin());
        if (i == _keys.size() || _members[i] != &member) return;
        _members[i] = nullptr;
        _firstBlank = std::min(_firstBlank, i);
        // A list nobody walks is swept here, before its blanks outgrow its members.
        if (++_blanks > 32 && _blanks * 2 > _keys.size()) Sweep();
    }
    // Drops the blanks; the members keep their order.
    void Sweep() {
        if (_blanks != 0) SweepBlanks();
    }
    // Sweeps, and puts the members in order into `out`.
    void Snapshot(std::vector<Component*>& out) {
        Sweep();
        out.assign(_members.begin(), _members.end());
    }
    size_t size() const { return _members.size() - _blanks; }
    bool empty() const { return size() == 0; }

    // The members in order, past the blanks.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Component*;
        using difference_type = std::ptrdiff_t;
        using pointer = Component* const*;
        using reference = Component*;
        Iterator() = default;
        Iterator(Component* const* at, Component* const* end) : _at(at), _end(end) { Skip(); }
        Component* operator*() const { return *_at; }
        Iterator& operator++() {
            ++_at;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iterator& other) const { return _at == other._at; }

    private:
        void Skip() {
            while (_at != _end && !*_at)
                ++_at;
        }
        Component* const* _at = nullptr;
        Component* const* _end = nullptr;
    };
    Iterator begin() const { return {_members.data(), _members.data() + _members.size()}; }
    Iterator end() const {
        Component* const* last = _members.data() + _members.size();
        return {last, last};
    }

private:
    // The dead are mostly the newest, so what lies before the first blank stays put and the rest moves up
    // in runs.
    [[gnu::noinline]] void SweepBlanks() {
        const auto members = _members.begin();
        const auto keys = _keys.begin();
        const auto end = _members.end();
        auto to = std::find(members + static_cast<std::ptrdiff_t>(_firstBlank), end, nullptr);
        auto from = to;
        size_t left = _blanks;
        while (from != end) {
            const auto run = std::find_if(from, end, [](const Component* c) { return c != nullptr; });
            left -= static_cast<size_t>(run - from);
            from = run;
            // Past the last blank the rest moves in one piece.
            const auto runEnd = left == 0 ? end : std::find(from, end, nullptr);
            std::copy(from, runEnd, to);
            std::copy(keys + (from - members), keys + (runEnd - members), keys + (to - members));
            to += runEnd - from;
            from = runEnd;
        }
        const size_t kept = static_cast<size_t>(to - members);
        _keys.resize(kept);
        _members.resize(kept);
        _blanks = 0;
        _firstBlank = kNoBlank;
    }
    struct Key {
        uint64_t object;
        uint64_t component;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    std::vector<Key> _keys;
    static constexpr size_t kNoBlank = SIZE_MAX;
    std::vector<Component*> _members;  // by the key at the same index; null: left
    size_t _blanks = 0;
    size_t _firstBlank = kNoBlank;  // no blank lies before it (one may lie further on)
};

}  // namespace mf
