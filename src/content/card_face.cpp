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
    Image* frame = _frame.get();
    UIElement* own = nullptr;
    if (frame) {
        own = _frameRect.get();
        if (!own || &own->gameObject() != &frame->gameObject()) {
            _frameRect = frame->gameObject().GetComponent<UIElement>();
            own = _frameRect.get();
        }
    }
    // Most frames a card stands as the last update left it: nothing to write.
    if (_writtenKnown && SameBits(Read(*card, frame, own), _written) && (!frame || frame->sprite == _sprite))
        return;
    _writtenKnown = false;
    // The grid sizes the card after it is built, and again when the screen changes.
    const UIElement* rt = card->rect();
    if (frame) {
        if (card->shownLevel() != _spriteLevel) {
            _spriteLevel = card->shownLevel();
            _sprite = FrameSpriteFor(_spriteLevel);
        }
        if (frame->sprite != _sprite) frame->sprite = _sprite;
        frame->color.a = _sprite.empty() ? 0.f : 1.f;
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
    _written = Read(*card, frame, own);
    _writtenKnown = true;
}

CardFace::Reads CardFace::Read(const ItemSlot& card, Image* frame, UIElement* frameRect) const {
    static_assert(sizeof(Reads) == 6 * sizeof(void*) + 22 * sizeof(float),
                  "compared byte by byte: no padding");
    const UIElement* rt = card.rect();
    const UIElement* tag = _tag.get();
    const UIElement* tagParent = tag ? tag->parentElement() : nullptr;
    const glm::vec2 none(0.f);
    return {&card,
            rt,
            frame,
            frameRect,
            tag,
            tagParent,
            card.shownLevel(),
            rt ? rt->size() : none,
            frameRect ? frameRect->size() : none,
            frame ? frame->color.a : 0.f,
            tag ? tag->size() : none,
            tag ? tag->transform().localScale() : glm::vec3(0.f),
            tag ? tag->transform().localPosition() : glm::vec3(0.f),
            tag ? tag->anchor : none,
            tagParent ? tagParent->pivot : none,
            tagParent ? tagParent->size() : none,
            tagShare,
            tagOverhang};
}

}  // namespace mf
