/*
 * Reuses the path that ReadLevelFile asks for, adding ".json", and reports absent files together
 * in one line, in level order. It tests only that they exist; their contents are not parsed.
 */
#include "level/data_root_check.hpp"

#include <vector>

#include "level/level_file.hpp"
#include "state/levels.hpp"

namespace mf {

std::string DataRootProblem(const std::filesystem::path& root) {
    // With an error_code, a failed lookup counts as "not there" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return "data root " + root.string() + " is not a folder";
    std::vector<std::string> missing;
    for (const std::string_view name : Levels::levels) {
        const std::string file = LevelResourcePath(std::string(name)) + ".json";
        if (!std::filesystem::is_regular_file(root / file, ec)) missing.push_back(file);
    }
    if (missing.empty()) return {};
    std::string line = "data root " + root.string() + " lacks " + std::to_string(missing.size()) + " of " +
                       std::to_string(Levels::levels.size()) + " level files: ";
    for (size_t i = 0; i < missing.size(); ++i)
        line += (i ? ", " : "") + missing[i];
    return line;
}

}  // namespace mf
