#pragma once
// Checks level and chunk files against their format and reports every fault found, one line each,
// without stopping at the first. Also reports levels that load but can never be won or played:
// a boss chunk with no soldier, a grid with no starting card.

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/resources.hpp"

namespace mf {

struct ValidationProblem {
    std::string file;  // resource path, e.g. "Json/Chunks/squad_a"
    std::string key;   // key path inside it; empty for the file as a whole
    std::string problem;
};

// "FILE: key: problem"
std::string FormatProblem(const ValidationProblem& problem);

struct ValidationReport {
    std::vector<ValidationProblem> problems;
    size_t levels = 0;
    size_t chunks = 0;  // distinct chunk names referenced
};

// `templateKeys`: the record "type" values the template table knows.
ValidationReport CheckLevels(const Resources& resources, const std::vector<std::string>& levelNames,
                             const std::set<std::string>& templateKeys);
std::vector<ValidationProblem> ValidateLevels(const Resources& resources,
                                              const std::vector<std::string>& levelNames,
                                              const std::set<std::string>& templateKeys);

// Checks the game's levels; prints each problem, or one summary line when there is none.
// Returns 1 on any problem, else 0.
int RunValidate(const Resources& resources, const std::set<std::string>& templateKeys, std::ostream& out);

}  // namespace mf
