#pragma once
// The movement hint: a bar just above the merge grid with a hand swinging from end to end, showing that
// holding a finger moves the army and sliding it steers. It fades in after the player has left the
// screen alone for a while outside a fight, and out again at the next touch.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class TutoMove : public Behaviour {
public:
    static inline Instance<TutoMove> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // `gridTopY`: the grid's top edge, in canvas pixels above the bottom of the screen. Lays the hint out
    // for the current screen; the swing goes on towards the same end.
    void CustomInit(float gridTopY);
    // Where the hand stands on its swing: halfway between the ends at lerp -1 and 1, at `target` at 0.
    static float CircleFunction(float bases, float target, float lerp);

    void TriggerStartLevel() {
        _show = true;
        _targetOpacity = 1.f;
    }
    void Stop() {
        _show = false;
        _targetOpacity = 0.f;
    }

    bool isShown() const { return _show; }
    float currentOpacity() const { return _currentOpacity; }
    float posX1() const { return _posX1; }
    float posX2() const { return _posX2; }

private:
    void MandatoryInit();
    void SetAlpha(float alpha);
    bool PlayerBusy() const;

    Ref<Image> _barreImg;
    Ref<Image> _handImg;
    Ref<UIElement> _handRt;
    bool _show = false;
    float _posX1 = 0.f;
    float _posX2 = 0.f;
    float _basePos = 0.f;
    float _targetPos = 0.f;
    float _handBaseY = 0.f;
    float _currentRatio = -1.f;
    float _targetRatio = 1.f;
    float _currentOpacity = 0.f;
    float _targetOpacity = 0.f;
    bool _clickState = false;
    bool _firstTime = false;
    double _lastTimestamp = 0.0;
    float _delay = 2.f;
    bool _done = false;
};

}  // namespace mf
