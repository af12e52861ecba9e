#pragma once
// The opaque rounded board the merge grid stands on: it covers the bottom of the screen, edge to edge,
// up to just above the top row of slots, so the cards never float over the track. It follows the
// slots' layout (a resized screen) and their scale (the board grows in and shrinks away with them).

#include "platform/engine.hpp"

namespace mf {

class GridPanel : public Behaviour {
public:
    // Board above the top row, as a share of the slot side.
    float padShare = 0.12f;
    float cornerRadius = 26.f;

    void Update() override;
};

}  // namespace mf
