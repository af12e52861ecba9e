#pragma once
// The bar at the top of the screen: how far the army has come towards the boss, and the level's
// number. The army mover sets the target ratio; the bar only eases towards it. The fill is two masks
// sliding over one bar width, a light one over the filled part and a dark one over the rest, each
// moving its content the other way so the pictures stay still on screen.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace mf {

class ProgressBar : public Behaviour {
public:
    static inline Instance<ProgressBar> instance;

    // Set on the template.
    Ref<UIElement> _maskDarkRt;
    Ref<UIElement> _maskDarkChildRt;
    Ref<UIElement> _maskLightRt;
    Ref<UIElement> _maskLightChildRt;  // carries the background image, its first child the foreground
    Ref<TextLabel> _levelText;
    Color _backgroundWinColor{1.f};
    Color _foregroundWinColor{1.f};

    // Written by the army mover every step its distance to the goal changes; not clamped.
    float _targetRatio = 0.f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void UpdateBarTarget(float targetRatio) { _targetRatio = targetRatio; }
    void Show() { _targetY = _showY; }
    void Hide() { _targetY = _hideY; }
    void Win();
    void Bounce();

    float currentRatio() const { return _currentRatio; }
    float hideY() const { return _hideY; }
    float showY() const { return _showY; }
    bool isWon() const { return _win; }

    static constexpr float kTransitionTime = 0.1f;

private:
    void UpdateBarRatio(float ratio);

    Ref<UIElement> _rt;
    Ref<Image> _backgroundImage;
    Ref<Image> _foregroundImage;
    Color _backgroundBaseColor{1.f};
    Color _foregroundBaseColor{1.f};
    float _hideY = 0.f;
    float _showY = 0.f;
    float _targetY = 0.f;
    float _posVec = 0.f;
    SettlingDamp _posDamp;  // the bar mostly rests a hair short of its place
    float _transitionTime = kTransitionTime;
    glm::vec3 _bounceAmount{0.3f, 0.3f, 0.f};
    float _bounceTime = 1.f;
    float _currentRatio = 0.f;
    float _ratioVec = 0.f;
    SettlingDamp _ratioDamp;
    bool _win = false;
};

}  // namespace mf
