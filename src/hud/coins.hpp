#pragma once
// The coin counter in the top-right corner: it slides in at the start of every scene and counts up, with
// an eased count and a bouncing icon, to whatever total it is told. It never changes the total itself.

#include <glm/glm.hpp>

#include "hud/anchored_glide.hpp"
#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class Coins : public Behaviour {
public:
    static inline Instance<Coins> instance;

    Ref<TextLabel> _text;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void SetTarget(float amount);
    void SetTarget(float amount, float speed);
    void SetText(float amount);

    float currentCoin() const { return _currentCoin; }
    float targetCoin() const { return _targetCoin; }
    float currentFactor() const { return _currentFactor; }
    // Bounces started so far (each stops every running tween).
    int bounceCount() const { return _bounceCount; }
    glm::vec2 showPos() const { return _showPos; }
    glm::vec2 hidePos() const { return _hidePos; }

private:
    struct BounceArgs {
        glm::vec3 amount{0.f};
        float time = 1.f;
    };
    void Bounce();
    void InitBounceTween();
    void PlaceLabel();
    Sequence BounceCoroutine();

    Ref<UIElement> _rt;
    Ref<UIElement> _textRt;
    AnchoredGlide _slide;
    glm::vec2 _hidePos{0.f}, _showPos{0.f}, _targetPos{0.f};
    glm::vec2 _baseTextSizeDelta{0.f};
    float _iconSize = 0.f;
    float _currentCoin = 0.f;
    float _targetCoin = 0.f;
    float _baseCoin = 0.f;
    float _coinSpeed = 3.f;
    float _currentFactor = 0.f;
    BounceArgs _hashBounce;
    float _timeBetweenBounce = 0.05f;
    double _lastTimestamp = 0.0;
    glm::vec3 _baseScale{1.f};
    int _bounceCount = 0;
};

// The width a label needs for its text at its font size, in canvas pixels.
float LabelTextWidth(const TextLabel& label);

}  // namespace mf
