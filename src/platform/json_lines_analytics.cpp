/*
 * Turns each report into one JSON line and appends it to a file that is opened and closed again
 * for that report. Report takes the time from the clock function, FormatLine builds the text and
 * Append writes it, passing the reason for a failure back through `problem`. The only state
 * carried between reports is the flag that limits the warning to one.
 */
#include "platform/json_lines_analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/log.hpp"

namespace mf {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::function<double()> utcSeconds)
    : _file(std::move(file)), _utcSeconds(std::move(utcSeconds)) {
    if (!_utcSeconds)
        _utcSeconds = [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        };
}

std::string JsonLinesAnalytics::FormatLine(const std::string& event, const nlohmann::ordered_json& fields,
                                           long long time) {
    // The event first and the time last, the rest in the order given: a line reads left to right.
    std::string line = "{\"event\": " + nlohmann::json(event).dump();
    // Fields that are not an object, null included, add nothing, so the line holds just the event
    // and the time. The replace handler keeps invalid UTF-8 in a value from throwing.
    if (fields.is_object())
        for (const auto& [key, value] : fields.items())
            line += ", " + nlohmann::json(key).dump() + ": " +
                    value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += ", \"time\": " + std::to_string(time) + "}";
    return line;
}

void JsonLinesAnalytics::Report(const std::string& event, const nlohmann::ordered_json& fields) {
    const double now = _utcSeconds();
    // Fractions of a second are cut off, and a NaN or infinite clock reading is stamped 0.
    const long long time = std::isfinite(now) ? static_cast<long long>(now) : 0;
    std::string problem;
    // A failure does not stop later reports from trying the file again; the flag silences only
    // their warnings.
    if (Append(FormatLine(event, fields, time) + "\n", problem) || _failureReported) return;
    _failureReported = true;
    Log::Warning("analytics: cannot write " + _file.string() + " (" + problem +
                 "); level reports of this run are dropped");
}

bool JsonLinesAnalytics::Append(const std::string& line, std::string& problem) const {
    // O_NONBLOCK keeps the open from waiting when the path is a pipe with no reader; the check
    // below then refuses anything but a regular file.
    const int fd =
        ::open(_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        ::close(fd);
        return false;
    }
    // The size to cut back to: if 40 bytes of a 60-byte line go out and the next write fails, the
    // file returns to this length.
    const off_t before = info.st_size;
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "nothing written";
            // Half a line would break every reader of the file: take it back.
            if (written > 0 && ::ftruncate(fd, before) != 0) problem += ", and the partial line stays";
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Some file systems report a delayed write error only on close, so it counts as a failed
    // append.
    if (::close(fd) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace mf
