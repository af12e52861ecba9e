#pragma once
// The game's reports: level starts, wins and losses go to the level-report service with the level
// number as text; the session hooks are where a session report would go and send nothing.

namespace mf {

class ProtoEvents {
public:
    // The authoring mode (--dev): levels are played while they are made, so none is reported.
    static inline bool inAuthoringTool = false;

    static void LevelStart(int levelId);
    static void LevelComplete(int levelId);
    static void LevelFail(int levelId);

    static void FirstTimeLaunch() {}
    static void GameLaunch(int /*sessionNumber*/) {}
    static void SessionStartOffline(int /*sessionNumber*/, float /*offlineTimeMinutes*/) {}
    static void SessionStartOnline(int /*sessionNumber*/, float /*onlineTimeSeconds*/) {}

    static constexpr const char* kLevelStartEvent = "levelStart";
    static constexpr const char* kLevelCompleteEvent = "levelComplete";
    static constexpr const char* kLevelFailEvent = "levelFail";
};

}  // namespace mf
