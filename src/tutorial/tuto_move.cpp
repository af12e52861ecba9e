/*
 * Shows a bar with a hand swinging along it once the player has been idle for longer than _delay,
 * and fades it out at the next press. CustomInit lays the two out from the screen's width and sets
 * the ends of the swing; Update times the idle spell, moves the hand and eases the alpha. Until
 * CustomInit has found both UI elements, Update stops before moving or fading anything.
 */
#include "tutorial/tuto_move.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "tutorial/tuto_merge.hpp"
#include "units/fight_manager.hpp"

namespace mf {

void TutoMove::Awake() {
    instance = this;
}

void TutoMove::Start() {
    MandatoryInit();
}

void TutoMove::MandatoryInit() {
    // Start and CustomInit both come here, in either order; once the bar's image is found, later
    // calls leave at once.
    if (_barreImg) return;
    _barreImg = gameObject().GetComponent<Image>();
    if (transform().childCount() > 0) _handImg = transform().GetChild(0).gameObject().GetComponent<Image>();
    if (!_barreImg || !_handImg)
        Log::Error("TutoMove on '" + gameObject().name +
                   "': the bar's image or the hand's (child 0) is missing");
    SetAlpha(_currentOpacity);
}

void TutoMove::CustomInit(float gridTopY) {
    MandatoryInit();
    if (!_handImg) return;
    UIElement* barRt = gameObject().GetComponent<UIElement>();
    UIElement* handRt = _handImg->gameObject().GetComponent<UIElement>();
    if (!barRt || !handRt) {
        Log::Error("TutoMove on '" + gameObject().name + "': the bar or the hand has no UI element");
        return;
    }
    // Laid out again at every call (the grid calls after a resize): the hand's height is taken from
    // where it was authored, not from where the last layout left it.
    if (!_handRt) _handBaseY = handRt->anchoredPosition().y;
    // Read before _handRt and _posX2 are overwritten: a new layout in mid-swing keeps the hand
    // heading for the same end.
    const bool swingingRight = !_handRt || _targetPos == _posX2;
    _handRt = handRt;
    const glm::ivec2 screen = engine().screenSize();
    const float sw = static_cast<float>(screen.x);
    barRt->SetSize(barRt->size() * (sw * 0.5f / barRt->size().x));
    const glm::vec2 bar = barRt->size();
    // On a screen 1080 wide the bar is 540, d is 180 and the swing runs from -234 to 270.
    const float d = bar.x / 3.f;
    barRt->SetAnchoredPosition({0.f, d + bar.y * 0.5f + gridTopY - static_cast<float>(screen.y / 2)});

    handRt->SetSize({d, d});
    handRt->SetAnchoredPosition({handRt->anchoredPosition().x, _handBaseY + d * 0.5f});

    const float barX = barRt->anchoredPosition().x;
    _posX1 = barX - bar.x * 0.5f + d / 5.f;
    _posX2 = barX + bar.x * 0.5f;
    SetAlpha(_currentOpacity);
    _basePos = swingingRight ? _posX1 : _posX2;
    _targetPos = swingingRight ? _posX2 : _posX1;
}

float TutoMove::CircleFunction(float bases, float target, float lerp) {
    const float a = std::sqrt(std::max(0.f, 1.f - lerp * lerp));
    return bases + (target - bases) * (0.5f + a * a * 0.5f);
}

bool TutoMove::PlayerBusy() const {
    const FightManager* fight = FightManager::instance.get();
    if (fight && (fight->isFighting || fight->isFinished)) return true;
    if (engine().input().pointerHeld()) return true;
    const TutoMerge* merge = TutoMerge::instance.get();
    return merge && merge->show;
}

void TutoMove::Update() {
    // The hint is a look that no press lands on and nothing else reads: a simulation leaves it as it was
    // laid out, and the hint leaves the frame's walk as a behaviour without the hook does.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    if (PlayerBusy()) {
        // _firstTime holds while an idle spell is being timed; being busy clears it and _done, so
        // the wait starts afresh and the hint can come again.
        if (_firstTime) {
            _firstTime = false;
            _done = false;
        }
    } else if (!_done) {
        const double now = engine().time().time();
        if (!_firstTime) {
            _firstTime = true;
            _lastTimestamp = now;
        }
        if (now - _lastTimestamp > _delay) {
            _targetOpacity = 1.f;
            _done = true;
            _show = true;
        }
    }

    const bool held = engine().input().pointerHeld();
    if (held && !_clickState && _show) {
        _show = false;
        _targetOpacity = 0.f;
    }
    _clickState = held;

    const float unscaled = engine().time().unscaledDeltaTime();
    // The min stops exactly on _targetRatio, which the equality test below relies on.
    _currentRatio = std::min(_currentRatio + unscaled * 1.5f, _targetRatio);
    const float x = CircleFunction(_basePos, _targetPos, _currentRatio);
    if (!_handRt) return;
    _handRt->SetAnchoredPosition({x, _handRt->anchoredPosition().y});

    if (_currentRatio == _targetRatio) {
        // The ends trade places for the next swing, which starts from the midpoint whichever end
        // is the base.
        _currentRatio = -1.f;
        const float reached = _targetPos == _posX1 ? _posX1 : _posX2;
        _targetPos = reached == _posX1 ? _posX2 : _posX1;
        _basePos = reached;
    }

    if (_currentOpacity != _targetOpacity) {
        _currentOpacity = Lerp(_currentOpacity, _targetOpacity, unscaled * 10.f);
        SetAlpha(_currentOpacity);
    }
}

void TutoMove::SetAlpha(float alpha) {
    if (_barreImg) _barreImg->color.a = alpha;
    if (_handImg) _handImg->color.a = alpha;
}

}  // namespace mf
