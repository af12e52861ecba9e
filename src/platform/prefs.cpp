#include "platform/prefs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"

namespace mf {

Prefs::Prefs(std::filesystem::path path) : _path(std::move(path)) {
    if (!_path.empty()) Load();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value && !_path.empty() && std::filesystem::exists(_path))
        return;
    _values[key] = value;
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "mergefront" / "prefs.json";
}

void Prefs::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) {
        Log::Warning("prefs: no preferences file at " + _path.string() + ", starting with defaults");
        return;
    }
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        Log::Warning("prefs: " + _path.string() + " is not a JSON object, starting with defaults");
        return;
    }
    int skipped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max()) {
            _values[it.key()] = static_cast<int>(v.get<int64_t>());
        } else {
            ++skipped;
        }
    }
    if (skipped > 0)
        Log::Warning("prefs: " + _path.string() + ": ignored " + std::to_string(skipped) +
                     " value(s) that are not ints");
}

void Prefs::Save() const {
    if (_path.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : _values)
        doc[k] = v;
    const std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    const std::filesystem::path dir = _path.has_parent_path() ? _path.parent_path() : ".";
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path tmp = _path.string() + ".tmp." + std::to_string(::getpid());

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("prefs: cannot write " + tmp.string() + ": " + std::strerror(errno));
        return;
    }
    size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), _path.c_str()) != 0) {
        Log::Error("prefs: cannot write " + _path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return;
    }
    // The rename itself must reach the disk too.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace mf
