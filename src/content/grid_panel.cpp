#include "content/grid_panel.hpp"

#include <algorithm>
#include <limits>

#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "platform/ui.hpp"

namespace mf {

void GridPanel::Update() {
    UIElement* rt = gameObject().GetComponent<UIElement>();
    const MergeGridManager* grid = MergeGridManager::instance.get();
    if (!rt || !grid) return;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float top = -kInf, side = 0.f, scale = 0.f;
    for (const Ref<Slot>& ref : grid->slotArray) {
        const Slot* slot = ref.get();
        if (!slot || !slot->rt) continue;
        const glm::vec2 centre = slot->rt->anchoredPosition();
        top = std::max(top, centre.y + slot->rt->size().x * 0.5f);
        side = std::max(side, slot->rt->size().x);
        scale = std::max(scale, slot->transform().localScale().x);
    }
    if (side <= 0.f) {
        transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
        return;
    }
    const glm::vec2 half = glm::vec2(engine().screenSize()) * 0.5f;
    // The screen's whole width, and down past its foot so only the top corners are round.
    const float bottom = -half.y - cornerRadius;
    top += side * padShare;
    rt->pivot = {0.5f, 0.f};
    rt->SetSize({2.f * half.x, top - bottom});
    rt->SetAnchoredPosition({0.f, bottom});
    // Rises from the bottom as the slots grow in and sinks as they shrink away.
    const float s = std::clamp(scale, 0.f, 1.f);
    transform().SetLocalScale({1.f, s, 1.f});
}

}  // namespace mf
