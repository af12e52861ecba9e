#pragma once
// The splash screen's loading indicator: after 1 s it rises by one of its heights while fading in
// below the logo; told to hide, it fades out where it stands and tells the logo it is gone.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class Loading : public Behaviour {
public:
    static inline Instance<Loading> instance;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void Hide() { _targetFactor = 0.f; }
    // The element is taken 1 s after the start and dropped once hidden: none before and after.
    bool hasElement() const { return static_cast<bool>(_rt); }
    float currentFactor() const { return _currentFactor; }

private:
    Sequence Run();

    Ref<UIElement> _rt;
    Ref<Image> _img;
    float _currentFactor = 0.f;
    float _targetFactor = 0.f;
    glm::vec2 _basePos{0.f};
    glm::vec2 _targetPos{0.f};
    float _speed = 7.f;
};

}  // namespace mf
