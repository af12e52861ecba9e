#pragma once
// The player's persistent state for the whole run (current level, coins, the two settings) and the
// level cycle: after every scene load it decides what the scene shows.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class GameStatic : public Behaviour {
public:
    static inline Instance<GameStatic> instance;

    int level = 0;
    int coins = 0;
    bool mute = false;
    bool vibrate = true;
    // The overlay still has to be uncovered after a scene load: the first praise word to start does it.
    bool needBlackscreen = true;
    // The punch every praise word of the run shares, sized by the first one.
    std::optional<glm::vec3> wowBounceAmount;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void SetLevel(int newLevel);
    void SetCoins(int newCoins);
    // A win's reward: both values in one save, so a quit can never keep the level without its coins.
    void SetLevelAndCoins(int newLevel, int newCoins);
    void SetMute(bool newMute);
    void SetVibrate(bool newVibrate);
    // Reloads the level scene while levels remain, else goes to the end screen (0.01 s later).
    void UpdateScene();
    void OnSceneLoaded(const SceneInfo& scene, LoadSceneMode mode);

    static constexpr const char* kGamePlayScene = "GamePlay";
    static constexpr const char* kEndScreenScene = "EndScreen";

private:
    void LoadLevel(std::string_view levelName);
    bool _subscribed = false;
};

}  // namespace mf
