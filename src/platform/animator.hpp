#pragma once
// Animation state machines as data: named states, float and bool parameters, the playing state and its
// normalised time, root motion, and a controller (the clip set) that can be swapped for an override.
// The motion each state gives the model is applied by the game's own presentation code.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.hpp"

namespace mf {

// A clip set: which states exist, how long each plays, which loop. Overrides are copies with other clips.
struct AnimatorController {
    std::string name;
    struct State {
        std::string name;
        float length = 1.f;  // seconds at speed 1
        bool loop = true;
        std::string clip;  // the motion played in this state
    };
    std::vector<State> states;
    const State* FindState(const std::string& stateName) const;
};

class Animator : public Component {
public:
    Animator() : Component(ComponentKind::Animator, registry::kPresentation) {}
    std::shared_ptr<AnimatorController> controller;
    bool applyRootMotion = false;
    float speed = 1.f;

    // Plays the state from its start. Unknown states are kept by name (their motion is none).
    void Play(const std::string& state);
    const std::string& currentState() const { return _state; }
    float normalizedTime() const { return _normalizedTime; }
    float stateTime() const { return _stateTime; }  // seconds since the state began

    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    bool GetBool(const std::string& name) const;
    const std::map<std::string, float>& floats() const { return _floats; }
    const std::map<std::string, bool>& bools() const { return _bools; }
    int playCount() const { return _playCount; }  // how many Play calls so far (tests)

    void Advance(float dt);

private:
    std::string _state;
    float _normalizedTime = 0.f;
    float _stateTime = 0.f;
    int _playCount = 0;
    std::map<std::string, float> _floats;
    std::map<std::string, bool> _bools;
};

}  // namespace mf
