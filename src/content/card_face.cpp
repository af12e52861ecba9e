#include "content/card_face.hpp"

#include <algorithm>

#include "grid/item_slot.hpp"

namespace mf {

std::string CardFace::FrameSpriteFor(int mergeLevel) {
    if (mergeLevel < 2) return "";
    return "card_tier" + std::to_string(std::min(mergeLevel, 5));
}

void CardFace::Update() {
    // The frame and the tag are looks that no press lands on: a simulation leaves them as they were
    // built, and the face leaves the frame's walk as a behaviour without the hook does.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    const ItemSlot* card = gameObject().GetComponentKept(_card);
    if (!card) return;
    // The grid sizes the card after it is built, and again when the screen changes.
    const UIElement* rt = card->rect();
    if (Image* frame = _frame.get()) {
        if (card->shownLevel() != _spriteLevel) {
            _spriteLevel = card->shownLevel();
            _sprite = FrameSpriteFor(_spriteLevel);
        }
        if (frame->sprite != _sprite) frame->sprite = _sprite;
        frame->color.a = _sprite.empty() ? 0.f : 1.f;
        UIElement* own = _frameRect.get();
        if (!own || &own->gameObject() != &frame->gameObject()) {
            _frameRect = frame->gameObject().GetComponent<UIElement>();
            own = _frameRect.get();
        }
        if (own && rt) own->SetSize(rt->size());
    }
    if (UIElement* tag = _tag.get()) {
        // The tag keeps its share of the card: small cards on a wide screen are not buried under it.
        const float scale =
            rt && tag->size().x > 0.f ? std::clamp(rt->size().x * tagShare / tag->size().x, 0.6f, 1.2f) : 1.f;
        if (const glm::vec3 s(scale, scale, 1.f); tag->transform().localScale() != s)
            tag->transform().SetLocalScale(s);
        const glm::vec2 half = tag->size() * scale * 0.5f;
        tag->SetAnchoredPosition({half.x - tagOverhang, -(half.y - tagOverhang)});
    }
}

}  // namespace mf
