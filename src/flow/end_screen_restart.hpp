#pragma once
// The end screen's restart image: shown 1 s after the scene starts, it rises while fading in; once it
// is fully in, a touch starts the game over at the first level, the coins kept.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

class EndScreenRestart : public Behaviour {
public:
    void Start() override;
    void FixedUpdate() override;

    // The image is taken 1 s after the start and dropped by the restart: none before and after.
    bool hasElement() const { return static_cast<bool>(_rt); }
    float currentFactor() const { return _currentFactor; }

private:
    Sequence Run();

    Ref<UIElement> _rt;
    Ref<Image> _img;
    float _currentFactor = 0.f;
    glm::vec2 _basePos{0.f};
    glm::vec2 _targetPos{0.f};
    float _speed = 7.f;
};

}  // namespace mf
