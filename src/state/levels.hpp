#pragma once
// The fixed, ordered list of level files. `GameStatic::level` indexes it.

#include <array>
#include <string_view>

namespace mf {

struct Levels {
    static constexpr std::array<std::string_view, 8> levels = {
        "Real/Prototype/1-1", "Real/Prototype/1-2", "Real/Prototype/2-1", "Real/Prototype/2-2",
        "Real/Prototype/3-1", "Real/Prototype/3-2", "Real/Prototype/4-1", "Real/Prototype/4-2",
    };
};

}  // namespace mf
