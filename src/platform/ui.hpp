#pragma once
// UI canvases: screen-space trees of elements measured in canvas pixels, one per screen pixel, from the
// screen centre with y up. A canvas root sits at (0, 0) and covers the screen. An element's pivot sits at
// its anchor point in the parent's rectangle plus its anchored position; the element's transform holds
// the resulting canvas position, so re-parenting "keeping the on-screen position" is the transform's own.
// Draw order: canvases by sort order, then depth first in child order (later children on top).

#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"
#include "platform/object.hpp"

namespace mf {

class Canvas : public Component {
public:
    Canvas() : Component(ComponentKind::Canvas, registry::kCanvases) {}
    int sortOrder = 0;
};

class UIElement : public Component {
public:
    UIElement() : Component(ComponentKind::UIElement) {}
    glm::vec2 anchor{0.5f, 0.5f};  // point in the parent's rectangle, 0..1
    glm::vec2 pivot{0.5f, 0.5f};   // point of this rectangle that is placed, 0..1

    glm::vec2 size() const { return _size; }
    void SetSize(glm::vec2 s) { _size = s; }
    // Inline: cards and slots ask it of themselves every step.
    glm::vec2 anchoredPosition() const { return AnchoredPositionIn(parentElement()); }
    void SetAnchoredPosition(glm::vec2 p);
    // One coordinate of the anchored position set, the other kept: the anchor is looked up once.
    void SetAnchoredX(float x);
    void SetAnchoredY(float y);
    // The element of the parent object, which this one is anchored in; nullptr if none: the parent's
    // first live component of the kind, which only this class has.
    const UIElement* parentElement() const {
        const Transform* parent = transform().parent();
        if (!parent) return nullptr;
        for (const auto& c : parent->gameObject().components())
            if (c->alive() && c->kind() == ComponentKind::UIElement)
                return static_cast<const UIElement*>(c.get());
        return nullptr;
    }
    // anchoredPosition() for a walk over siblings that looked their parent's element up once.
    glm::vec2 AnchoredPositionIn(const UIElement* parentElement) const {
        return glm::vec2(transform().localPosition()) - AnchorOffsetIn(parentElement);
    }

    // Rectangle in canvas pixels (scale of the element and its parents included, rotation ignored).
    struct Rect {
        glm::vec2 min, max;
        bool Contains(glm::vec2 p) const {
            return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
        }
    };
    Rect CanvasRect() const;
    // The canvas this element belongs to, or nullptr.
    Canvas* canvas() const;

private:
    // Local offset of the anchor point from the parent's pivot; inline, as the setters' first step.
    glm::vec2 AnchorOffset() const { return AnchorOffsetIn(parentElement()); }
    glm::vec2 AnchorOffsetIn(const UIElement* p) const {
        return p ? (anchor - p->pivot) * p->size() : glm::vec2(0.f);
    }
    void SetAnchoredPositionAt(glm::vec2 p, glm::vec2 anchorOffset);
    glm::vec2 _size{100.f, 100.f};
};

class Image : public Component {
public:
    Image() : Component(ComponentKind::Image) {}
    std::string sprite;  // picture key; empty: a plain rectangle of `color`
    Color color{1.f};
    bool raycastTarget = true;  // receives presses
    float cornerRadius = 0.f;   // rounded corners, canvas pixels
};

// Clips the drawing of its element's descendants to its element's rectangle.
class RectMask : public Component {
public:
    RectMask() : Component(ComponentKind::RectMask) {}
};

class TextLabel : public Component {
public:
    TextLabel() : Component(ComponentKind::Label) {}
    enum class Align { Left, Center, Right };
    std::string text;
    Color color{1.f};
    float fontSize = 32.f;  // canvas pixels
    bool bold = true;
    Align alignment = Align::Center;
    Color outlineColor{0.f, 0.f, 0.f, 0.f};  // transparent: no outline
};

class Engine;

// Topmost raycast-target image under a canvas point (screen-centred pixels), honouring masks.
GameObject* UiRaycast(const Engine& engine, glm::vec2 canvasPoint);
// The pointer's pixel position made screen-centred, halves taken in whole pixels.
glm::vec2 ScreenToCanvas(glm::vec2 pointerPx, glm::ivec2 screenSize);
// Sends OnPointerDown to the first handler found from the hit object upwards.
void DispatchPointerDown(Engine& engine, glm::vec2 pointerPx);
// Gives every root canvas the screen's size (a resized window); the elements anchored to it keep their
// anchored positions, so a corner counter stays in its corner.
void FitCanvasesToScreen(Engine& engine);

}  // namespace mf
