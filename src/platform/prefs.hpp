#pragma once
// Persistent key-value preferences with int values, kept in a JSON object file. Every change is saved
// at once and atomically (temp file, fsync, rename) by the file saver's thread, so a frame never waits on
// the disk, a quit keeps the last values (waiting saves are written before the process ends) and no file
// is ever left half-written.
//
// The file is the player's progress, so it is never lost: one that exists but cannot be read or parsed
// is moved aside to "<file>.bad-<UTC time>" before the defaults are used, and one with values that are
// not ints is copied there before a save can drop them. Reading is bounded (a regular
// file of at most kMaxJsonBytes); anything else (a FIFO, a device, a huge file) is left untouched and the
// values live in memory for the run. A linked file is written through to its target, and temp files
// that earlier runs left behind (killed mid-save) are removed at start.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace mf {

class Prefs {
public:
    // An empty path keeps the values in memory only.
    explicit Prefs(std::filesystem::path path = {});
    // Waits for its saves to reach the disk.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    // Several values in one save: a quit never stores some of them without the others.
    void SetInts(std::initializer_list<std::pair<std::string, int>> values);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& path() const { return _path; }
    // Where saves go: the final target when the path is a link.
    const std::filesystem::path& target() const { return _target; }
    // False when the file on disk could not be taken over; changes then stay in memory.
    bool persistent() const { return !_path.empty() && _writable; }
    const std::map<std::string, int>& values() const { return _values; }
    // How many times values were stored: each is one atomic write of the whole file.
    int saves() const { return _saves; }
    // Returns once every save so far is on the disk; logs the saves that failed.
    void Flush();

    // Default location: $XDG_DATA_HOME/mergefront/prefs.json, else ~/.local/share/mergefront/prefs.json.
    static std::filesystem::path DefaultPath();

private:
    void Load();
    void ReadValues(const std::string& text);
    void MoveAside(const std::string& reason);
    // A free "<target>.bad-<UTC time>" name beside the target.
    std::filesystem::path AsidePath() const;
    void RemoveStaleTempFiles() const;
    void Save();
    // Logs, on this thread, the saves of our file that failed since the last look.
    void ReportProblems();
    // The path for a log line, with the link's target when they differ.
    std::string Shown() const;

    std::filesystem::path _path;
    std::filesystem::path _target;
    bool _writable = true;
    std::map<std::string, int> _values;
    int _saves = 0;
};

}  // namespace mf
