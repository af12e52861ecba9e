#pragma once
// The end screen's thanks image: slides down to the centre while fading in.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

class EndScreenThx : public Behaviour {
public:
    void Start() override;
    void FixedUpdate() override;

private:
    Ref<UIElement> _rt;
    Ref<Image> _img;
    float _currentFactor = 0.f;
    glm::vec2 _basePos{0.f};
    float _speed = 7.f;
};

}  // namespace mf
