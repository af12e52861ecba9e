#pragma once
// Covers a ground piece with a grid of small tiles in three muted colours, so the track does not read
// as one flat slab. The castle variant halves the depth of its front and back rows except the five
// middle columns, where the track meets it.

#include <array>

#include <glm/vec2.hpp>

#include "platform/engine.hpp"

namespace mf {

class RandomGround : public Behaviour {
public:
    // Set on the template.
    TemplatePtr _groundTemplate;        // one tile of unit size with a renderer
    glm::vec2 _groundSize{1.f, 1.f};    // x across, y along the track (z)
    glm::vec2 _groundNumber{5.f, 5.f};  // tiles across and along
    bool _isCastle = false;

    static const std::array<Color, 3> _colorLst;

    void Start() override;
};

}  // namespace mf
