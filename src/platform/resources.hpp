#pragma once
// Text resources packaged with the game, looked up by path below the data root.
// Backend contract: GetText(path) returns the text of "<root>/<path>.json", or nothing when the
// resource does not exist or the path would leave the data root. Something there that is no regular
// file, cannot be read or is larger than any data file may be raises a DataError naming it.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace mf {

class Resources {
public:
    explicit Resources(std::filesystem::path root) : _root(std::move(root)) {}

    // `path` uses "/" as separator and has no extension, e.g. "Json/Levels/Real/Prototype/1-1".
    std::optional<std::string> GetText(const std::string& path) const;
    // GetText parsed as JSON (nullptr when there is no such resource); a malformed text raises a
    // DataError naming the resource. The tree is kept while the file's text stays the same, so that
    // building a level again does not parse its files again.
    std::shared_ptr<const nlohmann::json> GetJson(const std::string& path) const;

    // A resource path names something below the root: no empty, "." or ".." segment, no absolute
    // path, no backslash or NUL. Level files name their chunks, so this is outside input.
    static bool IsSafePath(const std::string& path);

    const std::filesystem::path& root() const { return _root; }

    // The shipped data folder: $MF_DATA_DIR, else DataRootFor(the running executable's folder).
    static std::filesystem::path DefaultRoot();
    // An installed game's data, "../share/mergefront/data" from `executableDir`, when it exists; else,
    // for an executable inside `buildTree`, `sourceData`; else the installed path, so that the folder
    // reported missing is the one an install would have made.
    static std::filesystem::path DataRootFor(const std::filesystem::path& executableDir,
                                             const std::filesystem::path& buildTree,
                                             const std::filesystem::path& sourceData);

private:
    struct Parsed {
        std::string text;
        std::shared_ptr<const nlohmann::json> tree;
    };
    std::filesystem::path _root;
    mutable std::mutex _parsedLock;
    mutable std::unordered_map<std::string, Parsed> _parsed;
};

}  // namespace mf
