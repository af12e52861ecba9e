/*
 * Keeps the player's level, coins and settings in step between memory and the prefs, and steers
 * the game from scene to scene. Awake reads the saved values, each setter writes field and pref
 * together, and OnSceneLoaded answers a scene load by building a level's map or moving on to the
 * end screen. UpdateScene and OnSceneLoaded both go by the level field, so a new level has to be
 * set before the reload is asked for.
 */
#include "state/game_static.hpp"

#include "flow/black_screen_overlay.hpp"
#include "level/map_loader.hpp"
#include "platform/log.hpp"
#include "state/common.hpp"
#include "state/levels.hpp"

namespace mf {

namespace {
constexpr int kLevelCount = static_cast<int>(Levels::levels.size());
}

void GameStatic::Awake() {
    instance = this;
    const Prefs& prefs = engine().prefs();
    level = prefs.HasKey("level") ? prefs.GetInt("level") : 0;
    // The game never stores a negative level; one edited into the file starts from the first level.
    if (level < 0) level = 0;
    coins = prefs.HasKey("coins") ? prefs.GetInt("coins") : 0;
    mute = prefs.HasKey("mute") ? Common::IntToBool(prefs.GetInt("mute")) : false;
    vibrate = prefs.HasKey("vibrate") ? Common::IntToBool(prefs.GetInt("vibrate")) : true;
}

void GameStatic::OnEnable() {
    // Being enabled again must not subscribe twice, or one scene load would run OnSceneLoaded
    // twice.
    if (_subscribed) return;
    _subscribed = true;
    engine().SubscribeSceneLoaded(*this,
                                  [this](const SceneInfo& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void GameStatic::SetLevel(int newLevel) {
    level = newLevel;
    engine().prefs().SetInt("level", newLevel);
}

void GameStatic::SetCoins(int newCoins) {
    coins = newCoins;
    engine().prefs().SetInt("coins", newCoins);
}

void GameStatic::SetLevelAndCoins(int newLevel, int newCoins) {
    level = newLevel;
    coins = newCoins;
    engine().prefs().SetInts({{"level", newLevel}, {"coins", newCoins}});
}

void GameStatic::SetMute(bool newMute) {
    mute = newMute;
    engine().prefs().SetInt("mute", Common::BoolToInt(newMute));
}

void GameStatic::SetVibrate(bool newVibrate) {
    vibrate = newVibrate;
    engine().prefs().SetInt("vibrate", Common::BoolToInt(newVibrate));
}

void GameStatic::UpdateScene() {
    // Levels count from 0: with 8 in the list, level 7 still reloads the active scene and level 8
    // goes to the end screen.
    const std::string next = level < kLevelCount ? engine().activeSceneName() : kEndScreenScene;
    StartSequence(Common::LoadSceneCoroutine(next));
}

void GameStatic::OnSceneLoaded(const SceneInfo& /*scene*/, LoadSceneMode /*mode*/) {
    needBlackscreen = true;
    const std::string& active = engine().activeSceneName();
    if (active == kEndScreenScene) {
        if (!BlackScreenOverlay::instance) {
            Log::Error("EndScreen loaded without a black overlay");
            return;
        }
        BlackScreenOverlay::instance->SetOpacity(0.f);
        BlackScreenOverlay::instance->SetTargetOpacity(0.f);
        return;
    }
    if (level < kLevelCount) {
        LoadLevel(Levels::levels[static_cast<size_t>(level % kLevelCount)]);
        return;
    }
    // Reached when the saved level is already past the list, say 8 at the start of a run. The end
    // screen's own load takes the branch above, so this does not repeat.
    StartSequence(Common::LoadSceneCoroutine(kEndScreenScene));
}

void GameStatic::LoadLevel(std::string_view levelName) {
    // A scene without a map loader (the splash screen) builds nothing.
    if (MapLoader::instance) MapLoader::instance->LoadMap(std::string(levelName));
}

void GameStatic::Update() {
    // A keyboard shortcut: fade to black and reload the level.
    if (engine().input().spaceDown() && BlackScreenOverlay::instance)
        BlackScreenOverlay::instance->UpdateScene();
}

}  // namespace mf
