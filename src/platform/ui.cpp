/*
 * Places elements, finds what a pointer hits and fits canvases to the window. Positions live in
 * the transform: the setters add the anchor offset on the way in, and reading subtracts it again.
 * A press goes through ScreenToCanvas to UiRaycast, which walks the root canvases in sort order
 * with a narrowing clip, and DispatchPointerDown then climbs from the hit object to the handlers.
 */
#include "platform/ui.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace mf {

namespace {
// The object's first live component of a kind that only one class has: what GetComponent finds, without
// its type tests (layouts ask for the parent's element every frame, a press for every object's three).
template <typename T>
const T* FirstOfKind(const GameObject& object, ComponentKind kind) {
    for (const auto& c : object.components())
        if (c->alive() && c->kind() == kind) return static_cast<const T*>(c.get());
    return nullptr;
}
const UIElement* ElementOf(const GameObject& object) {
    return FirstOfKind<UIElement>(object, ComponentKind::UIElement);
}
}  // namespace

void UIElement::SetAnchoredPosition(glm::vec2 p) {
    SetAnchoredPositionAt(p, AnchorOffset());
}

void UIElement::SetAnchoredPositionAt(glm::vec2 p, glm::vec2 anchorOffset) {
    const glm::vec3 local(p + anchorOffset, transform().localPosition().z);
    // Unchanged, the subtree's world places stay good.
    if (local != transform().localPosition()) transform().SetLocalPosition(local);
}

// The kept coordinate goes through the anchored position and back, as a read and a write would take it:
// that round trip need not give back the local value's bits.
void UIElement::SetAnchoredX(float x) {
    const glm::vec2 offset = AnchorOffset();
    SetAnchoredPositionAt({x, (glm::vec2(transform().localPosition()) - offset).y}, offset);
}

void UIElement::SetAnchoredY(float y) {
    const glm::vec2 offset = AnchorOffset();
    SetAnchoredPositionAt({(glm::vec2(transform().localPosition()) - offset).x, y}, offset);
}

UIElement::Rect UIElement::CanvasRect() const {
    const glm::vec2 pos(transform().position());
    const glm::vec2 scale(transform().lossyScale());
    // The corners lie pivot and 1 - pivot of the scaled size away from pos: pos (100, 0), pivot
    // (0, 0.5) and size (200, 50) at scale 1 give (100, -25) and (300, 25). A negative scale swaps
    // them, hence the min and max below.
    const glm::vec2 a = pos - pivot * _size * scale;
    const glm::vec2 b = pos + (1.f - pivot) * _size * scale;
    return {glm::min(a, b), glm::max(a, b)};
}

Canvas* UIElement::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

glm::vec2 ScreenToCanvas(glm::vec2 pointerPx, glm::ivec2 screenSize) {
    return {pointerPx.x - static_cast<float>(screenSize.x / 2),
            pointerPx.y - static_cast<float>(screenSize.y / 2)};
}

namespace {
struct Clip {
    glm::vec2 min{-1e30f}, max{1e30f};
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The clip is passed by value, so a mask narrows it for its own descendants and not for siblings.
// A later hit overwrites best, which leaves the object drawn last; an inactive object ends the
// walk for its whole subtree.
void Walk(GameObject& object, glm::vec2 point, Clip clip, GameObject*& best) {
    if (!object.alive() || !object.activeSelf()) return;
    const UIElement* element = ElementOf(object);
    if (element) {
        const Image* image = FirstOfKind<Image>(object, ComponentKind::Image);
        if (image && image->enabled() && image->raycastTarget && clip.Contains(point) &&
            element->CanvasRect().Contains(point))
            best = &object;
        if (const RectMask* mask = FirstOfKind<RectMask>(object, ComponentKind::RectMask);
            mask && mask->enabled()) {
            // The mask's own image was tested above against the outer clip. Nested masks intersect
            // here, and masks that do not overlap leave min above max, which contains no point.
            const auto r = element->CanvasRect();
            clip.min = glm::max(clip.min, r.min);
            clip.max = glm::min(clip.max, r.max);
        }
    }
    for (Transform* child : object.transform().children())
        Walk(child->gameObject(), point, clip, best);
}
}  // namespace

GameObject* UiRaycast(const Engine& engine, glm::vec2 canvasPoint) {
    std::vector<Canvas*> canvases;
    for (Component* member : engine.Registered(registry::kCanvases)) {
        auto& c = static_cast<Canvas&>(*member);
        // Nested canvases draw with their root.
        if (!c.transform().parent() || !c.transform().parent()->gameObject().GetComponentInParent<Canvas>())
            canvases.push_back(&c);
    }
    // Canvases with equal sort orders keep the registry's order, and the later one wins the hit.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    GameObject* best = nullptr;
    for (Canvas* c : canvases)
        Walk(c->gameObject(), canvasPoint, Clip{}, best);
    return best;
}

void DispatchPointerDown(Engine& engine, glm::vec2 pointerPx) {
    GameObject* hit = UiRaycast(engine, ScreenToCanvas(pointerPx, engine.screenSize()));
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        // Gathered before the first call, so that a handler changing the object's components does
        // not disturb the walk. An object without an enabled handler passes the press to its
        // parent.
        std::vector<PointerDownHandler*> handlers;
        for (Behaviour* b : t->gameObject().GetComponents<Behaviour>())
            if (b->isActiveAndEnabled())
                if (auto* h = dynamic_cast<PointerDownHandler*>(b)) handlers.push_back(h);
        if (handlers.empty()) continue;
        for (PointerDownHandler* h : handlers) {
            auto* b = dynamic_cast<Behaviour*>(h);
            engine.Guard(b, "OnPointerDown", [h] { h->OnPointerDown(); });
        }
        return;
    }
}

void FitCanvasesToScreen(Engine& engine) {
    const glm::vec2 screen(engine.screenSize());
    engine.ForEachInRegistry<Canvas>(registry::kCanvases, [&](Canvas& c) {
        const Transform* parent = c.transform().parent();
        if (parent && parent->gameObject().GetComponentInParent<Canvas>())
            return;  // nested: sized by its parent
        UIElement* root = c.gameObject().GetComponent<UIElement>();
        if (!root || root->size() == screen) return;
        // Read before SetSize, since anchored positions are derived from the root's size. With a
        // centred root pivot, an element anchored at x = 1 with local x 390 on an 800 wide root
        // has anchored x -10; at 1000 wide it lands at 500 - 10 = 490.
        std::vector<std::pair<UIElement*, glm::vec2>> anchored;
        for (Transform* child : c.transform().children())
            if (UIElement* e = child->gameObject().GetComponent<UIElement>())
                anchored.emplace_back(e, e->anchoredPosition());
        root->SetSize(screen);
        for (auto& [e, position] : anchored)
            e->SetAnchoredPosition(position);
    });
}

}  // namespace mf
