#include "platform/resources.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mf {

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::GetText(const std::string& path) const {
    if (!IsSafePath(path)) return std::nullopt;
    const std::filesystem::path file = _root / (path + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path Resources::DefaultRoot() {
    if (const char* env = std::getenv("MF_DATA_DIR"); env && *env) return env;
    return MF_SOURCE_DATA_DIR;
}

}  // namespace mf
