#pragma once
// `--dump-level I`: the built world of one level as JSON, read back from the scene objects.

#include <nlohmann/json.hpp>

#include "app/options.hpp"

namespace mf {

class Engine;

// The world the current scene's map loader built.
nlohmann::ordered_json DumpBuiltLevel();
// Builds level index `levelIndex` headless (preferences in memory only) and returns its dump.
nlohmann::ordered_json DumpLevel(const Options& options, int levelIndex);

}  // namespace mf
