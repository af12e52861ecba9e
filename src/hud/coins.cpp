/*
 * Counts the shown number from its current value to a target with an easing factor, while the
 * counter slides to its place. SetTarget only records where the count begins and ends; FixedUpdate
 * does the moving, rewrites the text and starts the bounces. Start has to find the UI element, or
 * the steps return at once; it takes the first value from GameStatic, or 0 without one.
 */
#include "hud/coins.hpp"

#include <cmath>
#include <string>

#include "platform/log.hpp"
#include "state/common.hpp"
#include "state/game_static.hpp"

namespace mf {

float LabelTextWidth(const TextLabel& label) {
    // Digits and spaces of the bold face are a little over half the line height wide.
    return 0.62f * label.fontSize * static_cast<float>(label.text.size());
}

void Coins::Awake() {
    instance = this;
}

void Coins::Start() {
    _rt = gameObject().GetComponent<UIElement>();
    if (!_rt) {
        Log::Error("Coins: no UI element on " + gameObject().name);
        return;
    }
    // An icon 100 high at scale 1 hides at (-100, 50) and shows at (-100, -100).
    _iconSize = _rt->size().y * transform().localScale().y;
    _hidePos = {-_iconSize, _iconSize * 0.5f};
    _showPos = {-_iconSize, -_iconSize};
    _rt->SetAnchoredPosition(_hidePos);
    _targetPos = _showPos;
    if (_text) {
        _textRt = _text->gameObject().GetComponent<UIElement>();
        if (_textRt) _baseTextSizeDelta = _textRt->size();
    } else {
        Log::Error("Coins: no label set on " + gameObject().name);
    }
    const float c = GameStatic::instance ? static_cast<float>(GameStatic::instance->coins) : 0.f;
    _coinSpeed = 3.f;
    _currentFactor = 0.f;
    _currentCoin = _targetCoin = _baseCoin = c;
    SetText(c);
    InitBounceTween();
}

void Coins::SetTarget(float amount) {
    SetTarget(amount, 3.f);
}

void Coins::SetTarget(float amount, float speed) {
    // Starting from the value on show lets a new target arrive in mid-count without a jump.
    _baseCoin = _currentCoin;
    _targetCoin = amount;
    _coinSpeed = speed;
    _currentFactor = 0.f;
}

void Coins::SetText(float amount) {
    if (!_text) return;
    _text->text = Common::StringNumberSpacer(std::to_string(static_cast<long long>(std::trunc(amount))));
    // The label grows with its digits; the step below re-places it when its size changes.
    if (_textRt) _textRt->SetSize({LabelTextWidth(*_text), _textRt->size().y});
}

void Coins::FixedUpdate() {
    if (!_rt) return;
    const float dt = engine().time().deltaTime();
    _slide.Step(*_rt, _targetPos, dt * 8.f);

    // A falling count stops once its whole part matches: on the way to 5, 5.9 already shows 5.
    if (_targetCoin != std::trunc(_currentCoin)) {
        _currentFactor = Lerp(_currentFactor, 1.f, _coinSpeed * dt);
        // The easing alone would only near 1 and leave a rising count truncated below its target.
        if (_currentFactor >= 0.99f) _currentFactor = 1.f;
        _currentCoin = Lerp(_baseCoin, _targetCoin, _currentFactor);
        SetText(_currentCoin);
        const double now = engine().time().time();
        if (now - _lastTimestamp > _timeBetweenBounce) {
            _lastTimestamp = now;
            Bounce();
        }
    }

    if (_textRt && _textRt->size() != _baseTextSizeDelta) {
        _baseTextSizeDelta = _textRt->size();
        const glm::vec2 icon = _rt->size();
        const glm::vec2 label = _textRt->size();
        // An icon of 100 by 100 and a label of 200 by 40 give x = -(10 + 100 + 50) = -160 and y =
        // 20 - 50 = -30.
        _textRt->SetAnchoredPosition(
            {-(icon.x / 10.f + label.x * 0.5f + icon.x * 0.5f), label.y * 0.5f - icon.y * 0.5f});
    }
}

void Coins::Bounce() {
    if (!gameObject().alive()) return;
    engine().tweens().KillAll();
    // A punch cut short may leave the scale off its base, and the next would build on that.
    transform().SetLocalScale(_baseScale);
    ++_bounceCount;
    StartSequence(BounceCoroutine());
}

void Coins::InitBounceTween() {
    _baseScale = transform().localScale();
    _hashBounce = {transform().localScale() * 0.5f, 1.f};
}

Sequence Coins::BounceCoroutine() {
    co_await NextFrame();
    engine().tweens().PunchScale(transform(), _hashBounce.amount, _hashBounce.time);
}

}  // namespace mf
