/*
 * Finds the data folder and serves texts and parsed JSON from below it. GetJson reads the file
 * through GetText on each call and spares only the parsing, reusing a cached tree while the text
 * is identical. The cache is guarded by a mutex; trees are const and shared, so a caller may keep
 * one after its entry is dropped.
 */
#include "platform/resources.hpp"

#include <cstdlib>

#include "platform/bounded_file.hpp"
#include "platform/data_error.hpp"
#include "platform/limited_json.hpp"

namespace mf {

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The `<=` gives a trailing slash its last, empty segment: for "a/" the second round starts at
    // 2, the size, and the path is refused.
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
    BoundedRead read = ReadBoundedFile(file, kMaxJsonBytes);
    switch (read.status) {
        case BoundedRead::Status::Ok:
            return std::move(read.text);
        case BoundedRead::Status::Missing:
            return std::nullopt;
        case BoundedRead::Status::NotRegular:
        case BoundedRead::Status::Unreadable:
        case BoundedRead::Status::TooLarge:
            break;
    }
    throw DataError(path, "", read.problem);
}

std::shared_ptr<const nlohmann::json> Resources::GetJson(const std::string& path) const {
    std::optional<std::string> text = GetText(path);
    // Taken after the read, so the disk does not hold up other threads. Parsing stays under it, so
    // a second thread wanting the same text finds the finished tree.
    const std::lock_guard<std::mutex> lock(_parsedLock);
    if (!text) {
        _parsed.erase(path);
        return nullptr;
    }
    if (auto it = _parsed.find(path); it != _parsed.end()) {
        if (it->second.text == *text) return it->second.tree;
        _parsed.erase(it);  // changed: a fault in the new text must not leave the old tree in use
    }
    auto tree = std::make_shared<const nlohmann::json>(ParseLimitedJson(*text, path));
    // The text moves only once parsing is done with it; a parse that throws stores nothing.
    _parsed[path] = Parsed{std::move(*text), tree};
    return tree;
}

namespace {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::weakly_canonical(inner, ec);
    if (ec || outer.empty()) return false;
    // Compared by whole segments: from "/b/build", "/b/build/bin" gives "bin" and is inside, while
    // "/b/build2" gives "../build2" and is not.
    const std::filesystem::path relative = a.lexically_relative(std::filesystem::weakly_canonical(outer, ec));
    return !ec && !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path Resources::DataRootFor(const std::filesystem::path& executableDir,
                                             const std::filesystem::path& buildTree,
                                             const std::filesystem::path& sourceData) {
    std::error_code ec;
    const std::filesystem::path installed = executableDir / ".." / "share" / "mergefront" / "data";
    // An empty folder, as ExecutableDir returns on failure, skips both checks; otherwise the path
    // would be resolved against the working directory.
    if (!executableDir.empty() && std::filesystem::is_directory(installed, ec))
        return installed.lexically_normal();
    if (!executableDir.empty() && IsWithin(executableDir, buildTree)) return sourceData;
    return installed.lexically_normal();
}

std::filesystem::path Resources::DefaultRoot() {
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("MF_DATA_DIR"); env && *env) return env;
    return DataRootFor(ExecutableDir(), MF_BUILD_TREE, MF_SOURCE_DATA_DIR);
}

}  // namespace mf
