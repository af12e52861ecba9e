#pragma once
// The reward chest: thrown out of the castle, caught as it falls, glided to a point just in front of the
// camera, then opened by a touch; the lid spills the gold pieces, which fly to the coin counter, and a
// few seconds later the next scene is asked for.

#include <glm/glm.hpp>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/particles.hpp"

namespace mf {

class ChestAnimation : public Behaviour {
public:
    static inline Instance<ChestAnimation> instance;

    Ref<ParticleSystem> _chestParticles;
    TemplatePtr _singleCoins;
    // Where the gold pieces fly; (0, 0, 0) until the chest publishes it.
    glm::vec3 goldTarget{0.f};
    // Set by the first gold piece of the burst to reach the counter, which starts the count once.
    bool goldArrived = false;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void Launch();

    enum Step { kRising = 0, kFalling = 1, kGliding = 2, kWaitingForTouch = 3, kOpening = 4 };
    int step() const { return _step; }
    // Presented and waiting for the player's touch (the bot asks this).
    bool isWaitingForTouch() const { return _step == kWaitingForTouch; }
    bool isOpening() const { return _isOpening; }
    glm::vec3 targetPos() const { return _targetPos; }

    static constexpr float _threshold = 0.9f;
    static constexpr float _topTreshold = 1.2f;

private:
    struct BounceArgs {
        glm::vec3 amount{0.f};
        float time = 1.f;
    };
    void BeforeOpenAnimation();
    void OpenAnimation();
    void AfterOpenAnimation();
    void InitBounceTween();
    void Catch();
    void Glide(float dt);
    Sequence BounceCoroutine();
    Sequence FeedGoldCoroutine();

    Ref<Rigidbody> _body;
    Ref<Animator> _animator;
    int _step = kRising;
    glm::vec3 _targetPos{0.f};
    glm::vec3 _targetRotPos{0.f};
    BounceArgs _hashBounce;
    bool _isOpening = false;
};

}  // namespace mf
