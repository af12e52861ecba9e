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
        // The tag keeps its share of the card: small cards on a wide screen are not buried under it.
        const float scale =
            rt && tag->size().x > 0.f ? std::clamp(rt->size().x * tagShare / tag->size().x, 0.6f, 1.2f) : 1.f;
        tag->transform().SetLocalScale({scale, scale, 1.f});
        const glm::vec2 half = tag->size() * scale * 0.5f;
        tag->SetAnchoredPosition({half.x - tagOverhang, -(half.y - tagOverhang)});
    }
}

}  // namespace mf
