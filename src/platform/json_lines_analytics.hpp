#pragma once
// The desktop's level-report service: each report is appended as one JSON object on its own line,
// {"event": "levelStart", "level": "0", "time": <UTC seconds>}, to a file beside the preferences.
//
// A line goes out in one append and is cut back off when the write falls short (a full disk), so the
// file never holds half a line. A file that cannot be written is reported once; the game goes on.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/analytics.hpp"

namespace mf {

class JsonLinesAnalytics : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // `utcSeconds` stamps each line; by default the system's UTC clock.
    explicit JsonLinesAnalytics(std::filesystem::path file, std::function<double()> utcSeconds = {});

    void Report(const std::string& event, const nlohmann::ordered_json& fields) override;

    const std::filesystem::path& file() const { return _file; }
    // The line a report becomes, without its newline.
    static std::string FormatLine(const std::string& event, const nlohmann::ordered_json& fields,
                                  long long time);

private:
    bool Append(const std::string& line, std::string& problem) const;

    std::filesystem::path _file;
    std::function<double()> _utcSeconds;
    bool _failureReported = false;
};

}  // namespace mf
