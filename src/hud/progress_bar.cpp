/*
 * Eases the bar's vertical place and its fill ratio towards their targets, with a separate
 * smoothing state for each. Show, Hide, Win and UpdateBarTarget only set targets; FixedUpdate does
 * the moving and passes a changed ratio to UpdateBarRatio, which places the four mask elements.
 * Start has to find those elements first, as the steps do nothing without them.
 */
#include "hud/progress_bar.hpp"

#include <string>

#include "platform/log.hpp"
#include "state/game_static.hpp"

namespace mf {

void ProgressBar::Awake() {
    instance = this;
}

void ProgressBar::Start() {
    _rt = gameObject().GetComponent<UIElement>();
    if (!_rt || !_maskDarkRt || !_maskDarkChildRt || !_maskLightRt || !_maskLightChildRt) {
        Log::Error("ProgressBar on '" + gameObject().name + "': a UI element or one of its masks is missing");
        // An empty _rt is what tells FixedUpdate to leave the bar alone.
        _rt.Reset();
        return;
    }
    // A mask 100 high gives a hidden y of 50 and a shown y of -125.
    const float h = _maskDarkRt->size().y * _maskDarkRt->transform().localScale().y;
    _hideY = h * 0.5f;
    _showY = h * -1.25f;
    _rt->SetAnchoredPosition({0.f, h * 0.5f});
    // The bar slides in as the scene starts.
    _targetY = _showY;

    _backgroundImage = _maskLightChildRt->gameObject().GetComponent<Image>();
    Transform& light = _maskLightChildRt->transform();
    if (light.childCount() > 0) _foregroundImage = light.GetChild(0).gameObject().GetComponent<Image>();
    if (!_backgroundImage || !_foregroundImage)
        Log::Error("ProgressBar on '" + gameObject().name +
                   "': the fill's background or foreground image is missing");
    if (_backgroundImage) _backgroundBaseColor = _backgroundImage->color;
    if (_foregroundImage) _foregroundBaseColor = _foregroundImage->color;

    const int level = GameStatic::instance ? GameStatic::instance->level : 0;
    // The stored number is one less than the shown one: 0 reads "Level 1".
    if (_levelText) _levelText->text = "Level " + std::to_string(level + 1);
    UpdateBarRatio(_currentRatio);
}

void ProgressBar::FixedUpdate() {
    // The bar is a look that no press lands on: a simulation leaves it where it started, for good.
    if (engine().simulating()) {
        Behaviour::FixedUpdate();
        return;
    }
    UIElement* rt = _rt.get();
    if (!rt) return;
    const float dt = engine().time().fixedDeltaTime();
    const float y = rt->anchoredPosition().y;
    if (y != _targetY)
        rt->SetAnchoredPosition({0.f, _posDamp.SmoothDamp(y, _targetY, _posVec, _transitionTime, dt)});
    if (_currentRatio != _targetRatio) {
        _currentRatio = _ratioDamp.SmoothDamp(_currentRatio, _targetRatio, _ratioVec, _transitionTime, dt);
        UpdateBarRatio(_currentRatio);
    }
    // Forced every step: nothing else may recolour a won bar.
    if (_win) {
        if (_backgroundImage) _backgroundImage->color = _backgroundWinColor;
        if (_foregroundImage) _foregroundImage->color = _foregroundWinColor;
    }
}

void ProgressBar::Win() {
    // The fill still eases to its end from here, and the winning colours are put on by FixedUpdate
    // once the flag is set.
    _targetRatio = 1.f;
    Bounce();
    _win = true;
}

void ProgressBar::Bounce() {
    engine().tweens().PunchScale(transform(), _bounceAmount, _bounceTime);
}

void ProgressBar::UpdateBarRatio(float r) {
    // Each mask looked up once: the bar fills a little every step of a march.
    UIElement* dark = _maskDarkRt.get();
    UIElement* darkChild = _maskDarkChildRt.get();
    UIElement* light = _maskLightRt.get();
    UIElement* lightChild = _maskLightChildRt.get();
    if (!dark || !darkChild || !light || !lightChild) return;
    const float w = dark->size().x;
    // With w = 400 and r = 0.25 the masks go to 100 and -300 and their children to -100 and 300,
    // so each pair sums to 0.
    dark->SetAnchoredX(w * r);
    darkChild->SetAnchoredX(-(w * r));
    // Reads back the dark mask's new x, so that one has to be placed first.
    light->SetAnchoredX(dark->anchoredPosition().x - w);
    lightChild->SetAnchoredX(w - w * r);
}

}  // namespace mf
