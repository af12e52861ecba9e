#pragma once
// A settings toggle: a button that slides in from the left edge to its place in the column and swaps its
// picture when tapped, then tells its action the new state.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "hud/anchored_glide.hpp"
#include "platform/object.hpp"

namespace mf {

class UIElement;
class Image;

class BoolSetting : public Behaviour, public PointerDownHandler {
public:
    std::string _imgOn;
    std::string _imgOff;
    int _idx = 0;  // place in the column, 0 at the top

    void Awake() override;
    void FixedUpdate() override;
    void OnPointerDown() override;

    void SetState(bool state);
    void SetAction(std::function<void(bool)> action);

    bool state() const { return _state; }
    glm::vec2 targetPosition() const { return _targetPosition; }

private:
    bool _state = false;
    UIElement* _rt = nullptr;
    Image* _img = nullptr;
    glm::vec2 _targetPosition{0.f};
    AnchoredGlide _slide;
    std::function<void(bool)> _targetAction;
};

}  // namespace mf
