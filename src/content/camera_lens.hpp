#pragma once
// The main camera's field of view for the screen's shape. Set for a 9:16 phone, it widens on taller
// screens so the same width of track shows (the army's flanks are never cut off), and narrows on wide
// screens, whose sides would otherwise look far past the landscape.

#include <vector>

#include "platform/engine.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"

namespace mf {

class CameraLens : public Behaviour {
public:
    float fieldOfView = 50.f;  // vertical, degrees, on the reference shape
    float referenceAspect = 9.f / 16.f;
    float maxHorizontalFieldOfView = 64.f;  // degrees
    // Cameras that share the view (the chest's overlay camera); the one on this object is always set.
    std::vector<Ref<Camera>> followers;

    // Vertical field of view, degrees, for a screen of width / height `aspect`.
    float FieldOfViewFor(float aspect) const;
    void Update() override;

private:
    // What the kept view was worked out from: the trigonometry runs again only when one of them changes.
    struct Shape {
        float aspect, fieldOfView, referenceAspect, maxHorizontalFieldOfView;
    };
    Shape _shape{};
    float _fov = 0.f;
    bool _fovKnown = false;
    Ref<Camera> _own;  // the first camera on this object, kept while it lives
};

}  // namespace mf
