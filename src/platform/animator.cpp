#include "platform/animator.hpp"

#include <cmath>

namespace mf {

const AnimatorController::State* AnimatorController::FindState(const std::string& stateName) const {
    for (const State& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

void Animator::Play(const std::string& state) {
    _state = state;
    _normalizedTime = 0.f;
    _stateTime = 0.f;
    ++_playCount;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

void Animator::Advance(float dt) {
    _stateTime += dt * speed;
    const AnimatorController::State* s = controller ? controller->FindState(_state) : nullptr;
    const float length = s && s->length > 0.f ? s->length : 1.f;
    const float t = _stateTime / length;
    _normalizedTime = (s && !s->loop) ? std::min(t, 1.f) : t;
}

}  // namespace mf
