#pragma once
// The opaque rounded board the merge grid stands on: it covers the bottom of the screen up to just above
// the top row of slots (edge to edge on a phone held upright, round the grid on a wide screen), so the cards
// never float over the track. It follows the slots' layout (a resized screen) and their scale (the board
// grows in and shrinks away with them).

#include "platform/engine.hpp"
#include "platform/ref.hpp"
#include "platform/ui.hpp"

namespace mf {

class GridPanel : public Behaviour {
public:
    // Board above the top row and beside the outer columns, as shares of the slot side.
    float padShare = 0.12f;
    float sideShare = 0.35f;
    // A lighter copy of the board drawn under it and a little higher: the board's lit top edge.
    Ref<UIElement> _lip;
    float lipHeight = 5.f;
    float cornerRadius = 26.f;

    void Update() override;

private:
    Ref<UIElement> _rt;
};

}  // namespace mf
