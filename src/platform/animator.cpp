/*
 * Keeps the playing state as a name and a running time, and looks it up in the current controller
 * only when asked, so a swapped controller counts without a new Play. Parameters sit in flat lists
 * whose indices serve as handles.
 */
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
    _stateTime = 0.f;
    ++_playCount;
}

const AnimatorController::State* Animator::currentStateInfo() const {
    const AnimatorController* c = controller.get();
    if (!c) return nullptr;
    // The bounds test must come before the name test, since the state list may have shrunk since
    // the last lookup.
    if (c == _infoController && _infoIndex < c->states.size() && c->states[_infoIndex].name == _state)
        return &c->states[_infoIndex];
    const AnimatorController::State* s = c->FindState(_state);
    if (s) {
        _infoController = c;
        _infoIndex = static_cast<size_t>(s - c->states.data());
    }
    return s;
}

template <typename T>
int Animator::Find(const std::vector<Parameter<T>>& parameters, const std::string& name) {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FloatHandle(const std::string& name) const {
    return Find(_floats, name);
}

int Animator::BoolHandle(const std::string& name) const {
    return Find(_bools, name);
}

void Animator::SetFloat(const std::string& name, float value) {
    if (const int i = Find(_floats, name); i >= 0)
        _floats[static_cast<size_t>(i)].value = value;
    else
        _floats.push_back({name, value});
}

void Animator::SetBool(const std::string& name, bool value) {
    if (const int i = Find(_bools, name); i >= 0)
        _bools[static_cast<size_t>(i)].value = value;
    else
        _bools.push_back({name, value});
}

float Animator::normalizedTime() const {
    const AnimatorController::State* s = currentStateInfo();
    // An unknown state or a length of zero counts as one second, which avoids a division by zero.
    // At 0.8 s into a 0.5 s state, a loop gives 1.6 and a one-shot is held at 1.
    const float length = s && s->length > 0.f ? s->length : 1.f;
    const float t = _stateTime / length;
    return (s && !s->loop) ? std::min(t, 1.f) : t;
}

}  // namespace mf
