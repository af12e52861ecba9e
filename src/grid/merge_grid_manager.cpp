/*
 * Builds a rectangle of slots sized to the screen, gives them their starting cards, and later
 * turns defeated enemies into cards or coins. InitGrid stores the grid size first, because
 * GridPitch and SlotPosition read it, and Relayout runs the same two again for a new screen size.
 * Slots open and close through delayed coroutines that only set a target scale. AddAllyQueue and
 * CheckQueue share futureAllyLst and allyNbr; the latter is only read here, as the number of
 * places taken.
 */
#include "grid/merge_grid_manager.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "army/army_position.hpp"
#include "grid/item_slot.hpp"
#include "hud/coins.hpp"
#include "level/level_file.hpp"
#include "level/map_loader.hpp"
#include "platform/data_error.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"
#include "state/saturating.hpp"
#include "tutorial/tuto_move.hpp"
#include "units/entity.hpp"

namespace mf {

namespace {
constexpr float kSlotShareOfHeight = 0.28f;  // the grid never takes more of the screen height
constexpr float kSlotToPitch = 0.9f;         // leaves a gap of a tenth of the pitch between slots
constexpr int kCoinsPerMergeLevel = 5;
constexpr const char* kGridResource = "level grid";

// The level's cell array must have every row and column it claims: checked before any slot exists, so
// a malformed file builds no half grid.
void RequireGridShape(int width, int height, const nlohmann::json& grid, const std::string& resource) {
    // A negative size must stop here: cast to size_t for slotArray, it would become a huge count.
    if (width < 0 || height < 0)
        throw DataError(resource, "gridWidth/gridHeight",
                        "negative size " + std::to_string(width) + " x " + std::to_string(height));
    // An empty grid reads no cells, so its array may have any form, even null.
    if (width == 0 || height == 0) return;
    // Extra rows or cells pass. InitGrid reads just the first `height` rows and `width` columns,
    // so a surplus at the end is ignored.
    if (!grid.is_array() || static_cast<int>(grid.size()) < height)
        throw DataError(resource, "grid", "expected at least " + std::to_string(height) + " rows");
    for (int row = 0; row < height; ++row) {
        const auto& line = grid[static_cast<size_t>(row)];
        if (!line.is_array() || static_cast<int>(line.size()) < width)
            throw DataError(resource, "grid[" + std::to_string(row) + "]",
                            "expected at least " + std::to_string(width) + " cells");
    }
}
}  // namespace

void MergeGridManager::Awake() {
    instance = this;
}

// Starts from the pitch that fills the screen's width, then shrinks it if the rows would take too
// much height. For 5 x 3 on a 1000 x 2000 screen, s is 200 and the rows take 600 / 2000 = 0.30, so
// s becomes 200 * 0.28 / 0.30, about 186.7, and three rows fill 560. Both arguments must be above
// zero, as both end up in a divisor.
float MergeGridManager::ComputeSlotSize(float width, float height) const {
    const glm::vec2 screen(engine().screenSize());
    float s = screen.x / width;
    const float share = s * height / screen.y;
    if (share > kSlotShareOfHeight) s = s * kSlotShareOfHeight / share;
    return s;
}

void MergeGridManager::InitGrid(int width, int height, const nlohmann::json& grid) {
    const std::string resource = MapLoader::instance ? LevelResourcePath(MapLoader::instance->levelName())
                                                     : std::string(kGridResource);
    RequireGridShape(width, height, grid, resource);
    // A formation that is already set is kept; the shared instance is only the fallback.
    if (!_armyPosition) _armyPosition = ArmyPosition::instance;
    if (!_slotTemplate) throw DataError("MergeGridManager", "_slotTemplate", "no slot template set");
    // Must be stored before GridPitch is called below, or the pitch would be worked out for the
    // previous size.
    _width = width;
    _height = height;

    if (_armyPosition)
        _armyPosition->CustomInit(width, height);
    else
        Log::Warning("MergeGridManager: no formation; slots get no ally anchors");

    const float pitch = GridPitch();
    // The value passed is the height of the grid's top edge above the bottom of the screen.
    if (TutoMove::instance) TutoMove::instance->CustomInit(_paddingY + pitch * static_cast<float>(height));
    // Remembers the size this layout was made for, so that Update does not lay it out again on the
    // next frame.
    _laidOutScreen = engine().screenSize();

    LevelFile level;
    level.gridWidth = width;
    level.gridHeight = height;
    level.grid = grid;

    // Row by row from the bottom: slot (x, y) sits at y * width + x. On a grid 5 wide, (2, 1) is
    // index 7.
    slotArray.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Ref<Slot>());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = y * width + x;
            GameObject& object = engine().Instantiate(_slotTemplate, &transform());
            // Rows higher up are drawn first: a card's level tag, half over its top edge, then stays above
            // the card over it, and each kind of quad of the whole grid batches into one draw call.
            object.transform().SetSiblingIndex(x);
            Slot* slot = object.GetComponent<Slot>();
            if (!slot) throw DataError("MergeGridManager", "_slotTemplate", "the slot template has no Slot");
            // Leaves the slot at scale zero, so it stays invisible until its coroutine sets the
            // target to 1. It also fills slot->rt or throws, which is why rt is used unchecked on
            // the next line.
            slot->CustomInit(pitch * kSlotToPitch, x, y);
            slot->rt->SetAnchoredPosition(SlotPosition(x, y, pitch));
            slotArray[static_cast<size_t>(index)] = slot;
            if (_armyPosition) _armyPosition->AddAllyAnchor(x, y, *slot);
            // Slots open one after another in index order: on a 5 x 3 grid the last one, index 14,
            // starts after 0.28 s.
            StartSequence(SlotTransitionCoroutine(static_cast<float>(index) * _delayBetweenSlotsTransition,
                                                  true, slot));

            // The file lists the rows from the top of the screen down.
            const std::optional<GridCard> card = ReadGridCell(level, height - 1 - y, x, resource);
            // The null says that no defeated enemy stands behind a starting card, unlike those
            // placed by CheckQueue.
            if (card) slot->SetItem(static_cast<WarClassEnum>(card->warClass), card->mergeLevel, nullptr);
        }
    }
}

// The pitch of a 5 x 3 grid is the upper limit, so small grids do not get oversized slots: 2 x 2
// on a 1000 x 2000 screen would allow 280 but gets about 186.7. Larger grids shrink below the
// limit. With no size set, infinity loses the min and the 5 x 3 pitch is used.
float MergeGridManager::GridPitch() const {
    return std::min(ComputeSlotSize(5.f, 3.f),
                    _width > 0 && _height > 0
                        ? ComputeSlotSize(static_cast<float>(_width), static_cast<float>(_height))
                        : std::numeric_limits<float>::infinity());
}

glm::vec2 MergeGridManager::SlotPosition(int x, int y, float pitch) const {
    // In double, so that positions come out as the nearest floats to the exact layout.
    const glm::ivec2 screen = engine().screenSize();
    const double p = pitch;
    const double sw = screen.x;
    // An integer division, so half of an odd screen is rounded down: at 1081 wide, hw is 540 and
    // the middle one of five slots lands at 0.5 rather than 0.
    const double hw = screen.x / 2;
    const double hh = screen.y / 2;
    return {static_cast<float>((sw - p * _width) * 0.5 + p * 0.5 + p * x - hw),
            static_cast<float>(p * 0.5 + p * y - hh + static_cast<double>(_paddingY))};
}

void MergeGridManager::Update() {
    if (_width > 0 && _height > 0 && engine().screenSize() != _laidOutScreen) Relayout();
}

// Keeps the existing slots and only resizes and moves them, so cards, scales and running
// transitions survive. Each slot's own x and y give its new place.
void MergeGridManager::Relayout() {
    _laidOutScreen = engine().screenSize();
    if (UIElement* own = gameObject().GetComponent<UIElement>()) own->SetSize(glm::vec2(_laidOutScreen));
    const float pitch = GridPitch();
    if (TutoMove::instance) TutoMove::instance->CustomInit(_paddingY + pitch * static_cast<float>(_height));
    for (const Ref<Slot>& ref : slotArray) {
        Slot* slot = ref.get();
        if (!slot || !slot->rt) continue;
        slot->Resize(pitch * kSlotToPitch);
        slot->rt->SetAnchoredPosition(SlotPosition(slot->x, slot->y, pitch));
    }
}

// The slot is held as a Ref because it may be destroyed during the wait; it is tested only
// afterwards.
Sequence MergeGridManager::SlotTransitionCoroutine(float delay, bool isEnter, Ref<Slot> current) {
    co_await Wait(delay);
    if (current) current->SetTargetScale(isEnter ? 1.f : 0.f);
}

// The argument must be in the same space as the slots' anchored positions. There is no distance
// limit, so a far-off point still yields a slot; null comes back only when no slot has a UI
// element.
Slot* MergeGridManager::GetNearestSlotFrom(glm::vec2 anchoredPosition) const {
    Slot* nearest = nullptr;
    float best = 0.f;
    for (const Ref<Slot>& ref : slotArray) {
        Slot* slot = ref.get();
        if (!slot || !slot->rt) continue;
        const float d = glm::distance(slot->rt->anchoredPosition(), anchoredPosition);
        // Strictly nearer only: of equal distances the lower index wins.
        if (!nearest || d < best) {
            nearest = slot;
            best = d;
        }
    }
    return nearest;
}

// Closes the slots in reverse order, the last index at once and index 0 last. They shrink but stay
// in slotArray.
void MergeGridManager::ClearGrid() {
    const int n = static_cast<int>(slotArray.size());
    for (int i = 0; i < n; ++i)
        StartSequence(SlotTransitionCoroutine(static_cast<float>(n - 1 - i) * _delayBetweenSlotsTransition,
                                              false, slotArray[static_cast<size_t>(i)]));
}

// Returns false when the enemy was queued to become a card, and true when the grid was full and
// the coin branch was taken.
bool MergeGridManager::AddAllyQueue(WarClassEnum warClassEnum, int mergeLevel, Entity& enemyDead) {
    if (allyNbr < static_cast<int>(slotArray.size())) {
        futureAllyLst.push_back(FutureAlly{warClassEnum, mergeLevel, Ref<Entity>(enemyDead)});
        CheckQueue();
        return false;
    }
    // A level 3 enemy is worth 3 * 5 = 15 coins. The counter is then given the new total, not the
    // gain.
    if (GameStatic::instance) {
        GameStatic::instance->SetCoins(
            SaturatingAdd(GameStatic::instance->coins, SaturatingMul(mergeLevel, kCoinsPerMergeLevel)));
        if (Coins::instance) Coins::instance->SetTarget(static_cast<float>(GameStatic::instance->coins));
    } else {
        Log::Warning("MergeGridManager: no game state; the coins of a defeated enemy are lost");
    }
    return true;
}

// Hands queued enemies to empty slots in index order until the grid is full or the queue is empty.
// With A then B queued and slots 2 and 4 free, B goes to slot 2 and A to slot 4.
void MergeGridManager::CheckQueue() {
    const int slots = static_cast<int>(slotArray.size());
    if (allyNbr == slots || futureAllyLst.empty()) return;
    for (const Ref<Slot>& ref : slotArray) {
        Slot* slot = ref.get();
        if (!slot || slot->childSlot) continue;
        // The most recently queued enemy goes first.
        FutureAlly record = futureAllyLst.back();
        // The record is a copy, popped before SetItem runs, so anything reached from there sees
        // the queue without it.
        futureAllyLst.pop_back();
        slot->SetItem(record.warClassEnum, record.mergeLevel, record.enemyDead.get());
        // Leaving on an empty queue also protects the next pass, where back() on an empty vector
        // would be undefined.
        if (allyNbr == slots || futureAllyLst.empty()) return;
    }
}

}  // namespace mf
