#pragma once
// Carries the side colour from the tunic to the rest of the outfit, each piece in its own shade of it,
// so a soldier reads as ally or enemy at a glance even when it is only a few pixels tall.

#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

class SideTint : public Behaviour {
public:
    struct Piece {
        Ref<MeshRenderer> renderer;
        float shade = 1.f;  // 1: the side colour itself; below 1 darker
    };
    std::vector<Piece> pieces;

    void Apply(Color color);
};

}  // namespace mf
