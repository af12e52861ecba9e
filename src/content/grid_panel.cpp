#include "content/grid_panel.hpp"

#include <algorithm>
#include <limits>

#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "platform/ui.hpp"

namespace mf {

void GridPanel::Update() {
    // The board is a look that no press lands on: a simulation leaves it as it was built, and the
    // board leaves the frame's walk as a behaviour without the hook does.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    UIElement* rt = gameObject().GetComponentKept(_rt);
    const MergeGridManager* grid = MergeGridManager::instance.get();
    if (!rt || !grid) return;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float left = kInf, right = -kInf, top = -kInf, side = 0.f, scale = 0.f;
    // Each reference is looked up once, and the slots' shared parent element once for all of them: the
    // walk runs over every slot every frame.
    const Transform* parentSeen = nullptr;
    const UIElement* parentRect = nullptr;
    bool parentKnown = false;
    for (const Ref<Slot>& ref : grid->slotArray) {
        const Slot* slot = ref.get();
        const UIElement* slotRect = slot ? slot->rt.get() : nullptr;
        if (!slotRect) continue;
        if (const Transform* parent = slotRect->transform().parent(); !parentKnown || parent != parentSeen) {
            parentSeen = parent;
            parentRect = slotRect->parentElement();
            parentKnown = true;
        }
        const glm::vec2 centre = slotRect->AnchoredPositionIn(parentRect);
        const float width = slotRect->size().x;
        const float half = width * 0.5f;
        left = std::min(left, centre.x - half);
        right = std::max(right, centre.x + half);
        top = std::max(top, centre.y + half);
        side = std::max(side, width);
        scale = std::max(scale, slot->transform().localScale().x);
    }
    UIElement* lip = _lip.get();
    if (side <= 0.f) {
        transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
        if (lip) lip->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
        return;
    }
    const glm::vec2 half = glm::vec2(engine().screenSize()) * 0.5f;
    // Down past the screen's foot, so only the top corners are round.
    const float bottom = -half.y - cornerRadius;
    top += side * padShare;
    left -= side * sideShare;
    right += side * sideShare;
    // A grid that nearly fills the width (a phone held upright) gets a board from edge to edge.
    if (left + half.x < side && half.x - right < side) {
        left = -half.x;
        right = half.x;
    }
    rt->pivot = {0.5f, 0.f};
    rt->SetSize({right - left, top - bottom});
    rt->SetAnchoredPosition({(left + right) * 0.5f, bottom});
    // Rises from the bottom as the slots grow in and sinks as they shrink away.
    const float s = std::clamp(scale, 0.f, 1.f);
    transform().SetLocalScale({1.f, s, 1.f});
    if (lip) {
        lip->pivot = rt->pivot;
        lip->SetSize(rt->size() + glm::vec2(0.f, lipHeight));
        lip->SetAnchoredPosition(rt->anchoredPosition());
        lip->transform().SetLocalScale({1.f, s, 1.f});
    }
}

}  // namespace mf
