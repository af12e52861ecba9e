#pragma once
// Animation state machines as data: named states, float and bool parameters, the playing state and its
// normalised time, root motion, and a controller (the clip set) that can be swapped for an override.
// The motion each state gives the model is applied by the game's own presentation code.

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
    // The playing state in the current controller, or nullptr for an unknown state.
    const AnimatorController::State* currentStateInfo() const;
    // The state's time in its own lengths (held at 1 once a one-shot is over), worked out when asked:
    // most animators are never asked, and the clock that every one advances every frame stays one sum.
    float normalizedTime() const;
    float stateTime() const { return _stateTime; }  // seconds since the state began

    // Parameters by name, or by the handle a name gives (found once, kept by a caller that reads every
    // frame). A handle stays good for the animator's life; -1 names no parameter and reads as 0/false.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const { return GetFloat(FloatHandle(name)); }
    int FloatHandle(const std::string& name) const;
    float GetFloat(int handle) const {
        return handle >= 0 ? _floats[static_cast<size_t>(handle)].value : 0.f;
    }
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const { return GetBool(BoolHandle(name)); }
    int BoolHandle(const std::string& name) const;
    bool GetBool(int handle) const { return handle >= 0 && _bools[static_cast<size_t>(handle)].value; }
    int playCount() const { return _playCount; }  // how many Play calls so far (tests)

    void Advance(float dt) { _stateTime += dt * speed; }

private:
    template <typename T>
    struct Parameter {
        std::string name;
        T value;
    };
    template <typename T>
    static int Find(const std::vector<Parameter<T>>& parameters, const std::string& name);

    std::string _state;
    float _stateTime = 0.f;
    int _playCount = 0;
    // An animator has a handful of parameters: a scan beats a tree, and handles are their places.
    std::vector<Parameter<float>> _floats;
    std::vector<Parameter<bool>> _bools;
    // Where the playing state was last found, checked by name before it is trusted.
    mutable const AnimatorController* _infoController = nullptr;
    mutable size_t _infoIndex = 0;
};

}  // namespace mf
