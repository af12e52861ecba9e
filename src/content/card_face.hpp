#pragma once
// What a card shows beyond its icon, kept in step with its level and size: the frame that shows how far
// its soldier has been merged (none at the first level, then bronze, silver, gold and violet with one
// more gem each, so a strong card reads at a glance), and the level tag pinned to its top-left corner.

#include <string>

#include "platform/engine.hpp"
#include "platform/ref.hpp"
#include "platform/ui.hpp"

namespace mf {

class ItemSlot;

class CardFace : public Behaviour {
public:
    // The frame's picture for a merge level; empty for the first level.
    static std::string FrameSpriteFor(int mergeLevel);

    Ref<Image> _frame;
    Ref<UIElement> _tag;
    // How far the tag reaches past the card's left and top edges, canvas pixels: little enough that a
    // card in the first column of a grid as wide as the screen keeps its whole tag on screen.
    float tagOverhang = 3.f;
    float tagShare = 0.4f;  // the tag's side as a share of the card's

    void Update() override;

private:
    Ref<ItemSlot> _card;
    Ref<UIElement> _frameRect;
    int _spriteLevel = -1;
    std::string _sprite;  // the frame's picture for `_spriteLevel`
};

}  // namespace mf
