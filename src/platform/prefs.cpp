/*
 * Keeps named ints in memory and mirrors them to a JSON file, with the writing handed to a shared
 * saver. Construction loads the file: links are followed to the real target, saves still pending
 * for it are waited for, leftovers of dead processes are cleared, and only then is it read.
 * Changes go through one save routine that posts the whole map again, and destruction waits for
 * what was posted. A file that cannot be understood is renamed aside or copied before anything may
 * overwrite it. When that fails, or the file is not one to touch, a flag turns later saves off and
 * the values live in memory only.
 */
#include "platform/prefs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/bounded_file.hpp"
#include "platform/data_error.hpp"
#include "platform/file_saver.hpp"
#include "platform/limited_json.hpp"
#include "platform/log.hpp"

namespace mf {

namespace {

// Sits between the target's file name and the process id. Saving builds names with it and the
// stale file cleanup parses them back, so both must keep to the same form.
constexpr const char* kTempInfix = ".tmp.";

// Follows a chain of links to the file they end at (which may not exist yet). A loop or a chain too
// long to be meant gives the path itself; saving then replaces the link, as a plain save would.
std::filesystem::path FinalTarget(const std::filesystem::path& path) {
    // A relative link is read against the directory holding the link, not the working directory:
    // /a/prefs.json pointing to ../b/p.json gives /a/../b/p.json. A failed query ends the walk at
    // the path reached so far.
    std::filesystem::path p = path;
    for (int hop = 0; hop < 32; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) return p;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return path;
}

// UTC time as digits with no colons or spaces, fit for a file name. The 16 characters and the
// terminator fit the buffer, and names made from it sort by time.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
// belongs to someone else. Zero and negative ids are refused first because kill would take them as
// process groups.
bool ProcessAlive(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int Saturate(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// An empty path means memory only: nothing is loaded, and Save and Flush return before reaching
// the saver.
Prefs::Prefs(std::filesystem::path path) : _path(std::move(path)) {
    if (!_path.empty()) Load();
}

Prefs::~Prefs() {
    Flush();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    SetInts({{key, value}});
}

// Sets several values with at most one save. With a key listed twice, the later value wins.
void Prefs::SetInts(std::initializer_list<std::pair<std::string, int>> values) {
    bool changed = false;
    for (const auto& [key, value] : values) {
        auto it = _values.find(key);
        if (it != _values.end() && it->second == value) continue;
        _values[key] = value;
        changed = true;
    }
    std::error_code ec;
    // Even with nothing changed, a file that has vanished is written again. Pending is asked
    // first, since a save still on its way can look like a missing file.
    if (changed ||
        (!_path.empty() && !FileSaver::Shared().Pending(_target) && !std::filesystem::exists(_target, ec)))
        Save();
}

void Prefs::DeleteKey(const std::string& key) {
    if (_values.erase(key)) Save();
}

void Prefs::DeleteAll() {
    _values.clear();
    Save();
}

std::filesystem::path Prefs::DefaultPath() {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "mergefront" / "prefs.json";
}

std::string Prefs::Shown() const {
    return _target == _path ? _path.string() : _path.string() + " (a link to " + _target.string() + ")";
}

void Prefs::Load() {
    _target = FinalTarget(_path);
    // Another copy of these preferences in this process may still be saving through our temp file.
    FileSaver::Shared().Wait(_target);
    ReportProblems();
    RemoveStaleTempFiles();
    const BoundedRead read = ReadBoundedFile(_target, kMaxJsonBytes);
    // An unreadable file is renamed out of the way so saving can go on; one that is not regular or
    // is too large stays in place and saving stops instead.
    switch (read.status) {
        case BoundedRead::Status::Missing:
            Log::Warning("prefs: no preferences file at " + _path.string() + ", starting with defaults");
            return;
        case BoundedRead::Status::NotRegular:
        case BoundedRead::Status::TooLarge:
            _writable = false;
            Log::Warning("prefs: " + Shown() + " is " + read.problem +
                         ": left as it is, starting with defaults kept in memory only");
            return;
        case BoundedRead::Status::Unreadable:
            MoveAside(read.problem);
            return;
        case BoundedRead::Status::Ok:
            ReadValues(read.text);
            return;
    }
}

void Prefs::ReadValues(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = ParseLimitedJson(text, _target.string());
    } catch (const DataError& e) {
        MoveAside(e.key().empty() ? e.problem() : e.key() + ": " + e.problem());
        return;
    }
    if (!doc.is_object()) {
        MoveAside("is not a JSON object");
        return;
    }
    int skipped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The unsigned case has to be tested first, because is_number_integer is true for unsigned
        // values too and one above the int64 range would turn negative when read as signed. So
        // 3000000000 becomes 2147483647, and -3000000000 goes through Saturate to -2147483648.
        const nlohmann::json& v = it.value();
        // A count beyond the int range is a count that saturated, not a fault.
        if (v.is_number_unsigned()) {
            _values[it.key()] =
                v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    ? std::numeric_limits<int>::max()
                    : static_cast<int>(v.get<std::uint64_t>());
        } else if (v.is_number_integer()) {
            _values[it.key()] = Saturate(v.get<std::int64_t>());
        } else {
            ++skipped;
        }
    }
    if (skipped == 0) return;
    // The next save drops what could not be read: the file as it was is kept beside it first.
    const std::string ignored = "ignored " + std::to_string(skipped) + " value(s) that are not ints";
    const std::filesystem::path aside = AsidePath();
    // O_EXCL makes the open fail rather than overwrite a file that took the name after AsidePath
    // looked.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool kept = fd >= 0;
    if (kept) {
        // A short write counts as a failure. The close below comes first in its expression so that
        // the descriptor is released even then.
        kept = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        kept = (::close(fd) == 0) && kept;
    }
    if (!kept) {
        _writable = false;
        Log::Warning("prefs: " + Shown() + ": " + ignored + "; a copy cannot be kept in " + aside.string() +
                     ": the file is left as it is and changes are kept in memory only");
        return;
    }
    Log::Warning("prefs: " + Shown() + ": " + ignored + "; the file as it was is kept in " + aside.string());
}

// Tries the stamped name, then the same with -1, -2 and so on. symlink_status looks at the link
// itself, so a dangling link also counts as a taken name.
std::filesystem::path Prefs::AsidePath() const {
    const std::string stem = _target.string() + ".bad-" + UtcStamp();
    std::filesystem::path aside = stem;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = stem + "-" + std::to_string(n);
    return aside;
}

// Renames the target rather than the path given, so a link to it stays and the next save fills the
// place it points to. If the rename fails, saving is turned off to keep the damaged file from
// being overwritten.
void Prefs::MoveAside(const std::string& reason) {
    const std::filesystem::path aside = AsidePath();
    if (::rename(_target.c_str(), aside.c_str()) != 0) {
        _writable = false;
        Log::Warning("prefs: " + Shown() + ": " + reason + "; it cannot be moved aside to " + aside.string() +
                     " (" + std::strerror(errno) +
                     "): left as it is, starting with defaults kept in memory only");
        return;
    }
    Log::Warning("prefs: " + Shown() + ": " + reason + "; moved aside to " + aside.string() +
                 ", starting with defaults");
}

void Prefs::RemoveStaleTempFiles() const {
    const std::filesystem::path dir = _target.has_parent_path() ? _target.parent_path() : ".";
    const std::string prefix = _target.filename().string() + kTempInfix;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // What follows the prefix must be all digits to count as a process id. Fewer than ten
        // digits always fit a long, so stol cannot overflow; longer ones match no live process
        // here and are removed. Our own id is removed too: Load has already waited for this
        // process's saves, so such a file is a leftover.
        const std::string pid = name.substr(prefix.size());
        if (!std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        // Another running copy of the game may be in the middle of its own save.
        if (pid.size() < 10 && std::stol(pid) != ::getpid() && ProcessAlive(std::stol(pid))) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

void Prefs::Save() {
    // Counts every request to save, including those that write nothing.
    ++_saves;
    if (_path.empty() || !_writable) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : _values)
        doc[k] = v;
    // The process id in the temp name keeps two running copies from writing to the same temp file.
    FileSaver::Shared().Post(_target, _target.string() + kTempInfix + std::to_string(::getpid()),
                             doc.dump(2) + "\n");
    ReportProblems();
}

// Blocks until the saves posted for this target are done, then logs their failures, which Save may
// have been too early to see.
void Prefs::Flush() {
    if (_path.empty()) return;
    FileSaver::Shared().Wait(_target);
    ReportProblems();
}

void Prefs::ReportProblems() {
    for (const std::string& problem : FileSaver::Shared().TakeProblems(_target))
        Log::Error("prefs: " + problem);
}

}  // namespace mf
