#pragma once
// Keeps every root canvas the size of the screen on any backend: when the screen changes size during
// play, the canvases are fitted again in the same frame, so anchored HUD elements keep their corners.

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class CanvasFitter : public Behaviour {
public:
    void Update() override;

private:
    glm::ivec2 _fittedScreen{0};
};

}  // namespace mf
