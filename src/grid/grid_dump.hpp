#pragma once
// The merge grid as built, for --dump-level.

#include <nlohmann/json.hpp>

namespace mf {

// One entry per slot in index order: {"x", "y", "ux", "uy", "card": {"warClass", "mergeLevel"} or null},
// positions in canvas pixels. An empty array when there is no grid.
nlohmann::json DumpSlots();

}  // namespace mf
