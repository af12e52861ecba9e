#include "content/card_face.hpp"

#include <algorithm>

#include "grid/item_slot.hpp"

namespace mf {

std::string CardFace::FrameSpriteFor(int mergeLevel) {
    if (mergeLevel < 2) return "";
    return "card_tier" + std::to_string(std::min(mergeLevel, 5));
}

void CardFace::Update() {
    const ItemSlot* card = gameObject().GetComponent<ItemSlot>();
    if (!card) return;
    // The grid sizes the card after it is built, and again when the screen changes.
    const UIElement* rt = card->rect();
    if (Image* frame = _frame.get()) {
        const std::string sprite = FrameSpriteFor(card->shownLevel());
        frame->sprite = sprite;
        frame->color.a = sprite.empty() ? 0.f : 1.f;
        if (UIElement* own = frame->gameObject().GetComponent<UIElement>(); own && rt)
            own->SetSize(rt->size());
    }
    if (UIElement* tag = _tag.get()) {
        const glm::vec2 half = tag->size() * 0.5f;
        tag->SetAnchoredPosition({half.x - tagOverhang, -(half.y - tagOverhang)});
    }
}

}  // namespace mf
