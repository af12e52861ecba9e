#pragma once
// A map from string keys that walks its entries in insertion order (random picks and sound packs rely
// on that order). Small by nature: lookups are linear.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mf {

template <typename T>
class OrderedMap {
public:
    using Entry = std::pair<std::string, T>;

    // Adds a key; a duplicate key fails as a dictionary's Add does.
    void Add(const std::string& key, T value) {
        if (Find(key)) throw std::invalid_argument("duplicate key '" + key + "'");
        _entries.emplace_back(key, std::move(value));
    }
    T& operator[](const std::string& key) {
        if (T* v = Find(key)) return *v;
        _entries.emplace_back(key, T{});
        return _entries.back().second;
    }
    const T& at(const std::string& key) const {
        if (const T* v = Find(key)) return *v;
        throw std::out_of_range("missing key '" + key + "'");
    }
    T& at(const std::string& key) {
        if (T* v = Find(key)) return *v;
        throw std::out_of_range("missing key '" + key + "'");
    }
    bool contains(const std::string& key) const { return Find(key) != nullptr; }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const std::vector<Entry>& entries() const { return _entries; }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    T* Find(const std::string& key) {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const T* Find(const std::string& key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }

private:
    std::vector<Entry> _entries;
};

}  // namespace mf
