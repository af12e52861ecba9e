/*
 * Walks the manager's slot array and turns each live slot into a JSON object, reading the grid
 * without changing it.
 */
#include "grid/grid_dump.hpp"

#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "units/war_class.hpp"

namespace mf {

nlohmann::json DumpSlots() {
    nlohmann::json slots = nlohmann::json::array();
    if (!MergeGridManager::instance) return slots;
    for (const Ref<Slot>& ref : MergeGridManager::instance->slotArray) {
        const Slot* slot = ref.get();
        // A slot whose reference is empty is left out, so the array can be shorter than slotArray.
        if (!slot) continue;
        const glm::vec2 at = slot->rt ? slot->rt->anchoredPosition() : glm::vec2(0.f);
        // Stays null for a slot without a card.
        nlohmann::json card = nullptr;
        if (const ItemSlot* item = slot->childSlot.get())
            card = {{"warClass", WarClass::NameOf(item->shownClass())}, {"mergeLevel", item->shownLevel()}};
        slots.push_back({{"x", slot->x}, {"y", slot->y}, {"ux", at.x}, {"uy", at.y}, {"card", card}});
    }
    return slots;
}

}  // namespace mf
