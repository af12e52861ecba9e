#pragma once
// The level's castle: it wears the enemy colour until the boss falls, then turns to the player's colour
// in two stages; between them it bounces, bursts with paint and throws out the reward chest.

#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/render.hpp"

namespace mf {

class CelebrationLauncher;
class ChestAnimation;

class CastleManager : public Behaviour {
public:
    static inline Instance<CastleManager> instance;

    std::vector<Ref<MeshRenderer>> _rendererList;
    Ref<CelebrationLauncher> _celebLauncher;
    Ref<ChestAnimation> _chest;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void Celebrate();
    void SetColor(Color color, bool isEnd);
    void Bounce();

    Color currentColor() const { return _currentColor; }
    Color targetColor() const { return _targetColor; }
    Color finalColor() const { return _finalColor; }
    float t() const { return _t; }
    // How many times the chest was handed over (once per level when all is well).
    int handOffCount() const { return _handOffCount; }

private:
    struct BounceArgs {
        glm::vec3 amount{0.f};
        float time = 1.f;
    };
    void SetColorInstant(Color color);
    void InitBounceTween();
    void HandOff();
    Sequence CastleColorDelay();
    Sequence BounceCoroutine();

    Color _targetColor{1.f};
    Color _currentColor{1.f};
    Color _finalColor{1.f};
    float _t = 1.f;
    BounceArgs _hashBounce;
    Ref<GameObject> _chestCamera;
    int _handOffCount = 0;
};

}  // namespace mf
