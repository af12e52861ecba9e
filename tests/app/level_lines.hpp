#pragma once

#include <sstream>
#include <string>

namespace mf::test {

// The bot's level lines of a run's output: the summary line carries wall-clock figures, these do not.
inline std::string LevelLines(const std::string& output) {
    std::string lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level ", 0) == 0) lines += line + "\n";
    return lines;
}

}  // namespace mf::test
