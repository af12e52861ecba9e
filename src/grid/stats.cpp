#include "grid/stats.hpp"

#include "units/war_class.hpp"

namespace mf {

void Stats::CustomInit() {
    // A class behaviour replaced after the look-up would leave a dead reference: look up again then.
    if (_inited && _warClass) return;
    _inited = true;
    _warClass = gameObject().GetComponent<WarClass>();
}

void Stats::SetMergeLevel(int newMergeLevel) {
    CustomInit();
    if (newMergeLevel == mergeLevel) return;
    mergeLevel = newMergeLevel;
    if (_warClass) _warClass->ComputeUsableStats();
    const float s = _baseScale + static_cast<float>(newMergeLevel - 1) * _scaleEvolutionRatio * _baseScale;
    // A bounce still running would later take its offset back from the new size: it ends here.
    engine().tweens().Kill(transform());
    transform().SetLocalScale(glm::vec3(s));
}

void Stats::InitBounceTween() {
    _hashBounce = {transform().localScale() * 0.5f, 1.f};
}

void Stats::Bounce() {
    InitBounceTween();
    StartSequence(BounceCoroutine());
}

Sequence Stats::BounceCoroutine() {
    co_await NextFrame();
    engine().tweens().PunchScale(transform(), _hashBounce.amount, _hashBounce.time);
}

}  // namespace mf
