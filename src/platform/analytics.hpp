#pragma once
// Analytics backend contract: initialise once, then report named events with their fields. The SDL
// backend appends them as JSON lines beside the preferences; headless runs record them.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mf {

class Analytics {
public:
    virtual ~Analytics() = default;
    // `onReady` runs (on the main loop) once the SDKs have reported in.
    virtual void Initialize(std::function<void()> onReady) {
        if (onReady) onReady();
    }
    virtual void Report(const std::string& event, const nlohmann::ordered_json& fields) = 0;
};

class RecordingAnalytics : public Analytics {
public:
    void Report(const std::string& event, const nlohmann::ordered_json& fields) override {
        events.push_back({event, fields});
    }
    struct Event {
        std::string name;
        nlohmann::ordered_json fields;
    };
    std::vector<Event> events;
};

}  // namespace mf
