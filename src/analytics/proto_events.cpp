/*
 * Turns level starts and ends into reports to the current engine's analytics, dropping them while
 * inAuthoringTool is set or no engine is current.
 */
#include "analytics/proto_events.hpp"

#include <string>

#include "platform/engine.hpp"

namespace mf {

namespace {

// Wins and losses share this shape: only the event name and the completed flag differ, and score
// is always 0.
void LevelFinish(const char* event, int levelId, bool completed) {
    if (ProtoEvents::inAuthoringTool || !Engine::HasCurrent()) return;
    Engine::Current().analytics().Report(
        event, {{"level", std::to_string(levelId)}, {"completed", completed}, {"score", 0}});
}

}  // namespace

void ProtoEvents::LevelStart(int levelId) {
    if (inAuthoringTool || !Engine::HasCurrent()) return;
    Engine::Current().analytics().Report(kLevelStartEvent, {{"level", std::to_string(levelId)}});
}

void ProtoEvents::LevelComplete(int levelId) {
    LevelFinish(kLevelCompleteEvent, levelId, true);
}

void ProtoEvents::LevelFail(int levelId) {
    LevelFinish(kLevelFailEvent, levelId, false);
}

}  // namespace mf
