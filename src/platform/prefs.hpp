#pragma once
// Persistent key-value preferences with int values, kept in a JSON object file. Every change is written
// at once and atomically (temp file, fsync, rename), so a quit at any moment keeps the last values and
// never leaves a half-written file. A missing or corrupt file gives the defaults and one warning line.

#include <filesystem>
#include <map>
#include <string>

namespace mf {

class Prefs {
public:
    // An empty path keeps the values in memory only.
    explicit Prefs(std::filesystem::path path = {});

    bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& path() const { return _path; }
    const std::map<std::string, int>& values() const { return _values; }

    // Default location: $XDG_DATA_HOME/mergefront/prefs.json, else ~/.local/share/mergefront/prefs.json.
    static std::filesystem::path DefaultPath();

private:
    void Load();
    void Save() const;

    std::filesystem::path _path;
    std::map<std::string, int> _values;
};

}  // namespace mf
