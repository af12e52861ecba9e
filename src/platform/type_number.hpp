#pragma once
// Numbers for types, handed out in the order they are first asked for: one count per family, shared by
// every engine in the process, so a number names the same type in each.

#include <atomic>
#include <cstdint>

namespace mf {

template <typename Family, uint16_t First>
class TypeNumbers {
public:
    template <typename T>
    static uint16_t Of() {
        static const uint16_t number = _next++;
        return number;
    }

private:
    static inline std::atomic<uint16_t> _next{First};
};

}  // namespace mf
