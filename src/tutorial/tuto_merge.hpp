#pragma once
// The merge tutorial of the first level: at its first fight the game drops into held slow motion, the
// screen dims and a hand slides again and again from one archer card to another. The next press ends it.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class TutoMerge : public Behaviour {
public:
    static inline Instance<TutoMerge> instance;

    // Read by the movement hint, which stays hidden meanwhile.
    bool show = false;

    void Awake() override;
    void Update() override;

    // Starts the tutorial when the grid holds two archer cards.
    void Trigger();
    void Stop();

    glm::vec2 source() const { return _src; }
    glm::vec2 destination() const { return _dst; }
    float currentOpacity() const { return _currentOpacity; }
    bool tried() const { return _done; }

private:
    glm::vec2 _size{0.f};
    glm::vec2 _src{0.f};
    glm::vec2 _dst{0.f};
    float _currentOpacity = 0.f;
    float _targetOpacity = 0.f;
    Ref<Image> _handImg;
    Ref<UIElement> _handRt;
    bool _clickState = false;
    bool _done = false;
};

}  // namespace mf
