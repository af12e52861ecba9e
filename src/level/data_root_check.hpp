#pragma once
// Checks a data root before the game starts on it: a root without the level files would otherwise run
// on, log a missing resource and leave the player in an empty scene.

#include <filesystem>
#include <string>

namespace mf {

// Empty when the root holds every level file; else one line naming the root and what it lacks.
std::string DataRootProblem(const std::filesystem::path& root);

}  // namespace mf
