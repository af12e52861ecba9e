/*
 * Plays a looping drag hint between two archer cards and ends it at the next press. Update tries
 * Trigger once, when the first level's fight is on; Trigger fixes both ends of the path, slows
 * time and dims the screen. Update then slides and fades the hand in real time until Stop restores
 * the speed and lets the hand fade out.
 */
#include "tutorial/tuto_merge.hpp"

#include <cmath>

#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "state/game_static.hpp"
#include "state/time_manager.hpp"
#include "tutorial/black_screen_tuto.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {

bool HoldsArcher(const Slot& slot) {
    const ItemSlot* card = slot.childSlot.get();
    if (!card) return false;
    const Entity* soldier = card->entity.get();
    if (!soldier) return false;
    const WarClass* warClass = soldier->warClass.get();
    return warClass && warClass->warClassId == WarClassEnum::Archer;
}

}  // namespace

void TutoMerge::Awake() {
    instance = this;
}

void TutoMerge::Trigger() {
    if (!MergeGridManager::instance) return;
    bool first = true;
    for (const Ref<Slot>& ref : MergeGridManager::instance->slotArray) {
        const Slot* slot = ref.get();
        if (!slot || !slot->rt || !HoldsArcher(*slot)) continue;
        // The first archer card gives only the start and the hand's size; a lone archer leaves the
        // game at full speed.
        if (first) {
            _size = slot->rt->size();
            _src = slot->rt->anchoredPosition();
            first = false;
            continue;
        }
        _dst = slot->rt->anchoredPosition();
        _handImg = gameObject().GetComponent<Image>();
        _handRt = gameObject().GetComponent<UIElement>();
        if (!_handImg || !_handRt) {
            Log::Error("TutoMerge on '" + gameObject().name + "': the hand has no image or UI element");
            return;
        }
        _handRt->SetSize(_size);
        // Both ends rise by half a card's height, 50 for a card 100 high, so the slide keeps its
        // direction and length.
        const glm::vec2 raise(0.f, _size.y * 0.5f);
        _src += raise;
        _dst += raise;
        _handRt->SetAnchoredPosition(_src);
        show = true;
        _targetOpacity = 1.f;
        if (TimeManager::instance) TimeManager::instance->SlowMotion(0.2f);
        if (BlackScreenTuto::instance) BlackScreenTuto::instance->Show(0.8f);
        return;
    }
}

void TutoMerge::Stop() {
    show = false;
    _targetOpacity = 0.f;
    if (TimeManager::instance) TimeManager::instance->SlowMotion(1.f);
    if (BlackScreenTuto::instance) BlackScreenTuto::instance->Hide();
}

void TutoMerge::Update() {
    // The hint waits for the first fight of the first level; the cheapest test that rules it out is asked
    // first, and once shown it is never looked for again.
    if (!_done) {
        const GameStatic* game = GameStatic::instance.get();
        const FightManager* fight = game && game->level == 0 ? FightManager::instance.get() : nullptr;
        if (fight && fight->isFighting) {
            Trigger();
            // Set even when Trigger found fewer than two archers: the hint gets one try.
            _done = true;
        }
    }

    const bool held = engine().input().pointerHeld();
    // A pointer held since an earlier frame does not count; it has to be let go and pressed again.
    if (held && !_clickState && show) Stop();
    _clickState = held;

    if (_src == glm::vec2(0.f) || _dst == glm::vec2(0.f) || !_handRt || !_handImg) return;

    const float unscaled = TimeManager::UnscaledDeltaTime();
    if (show) {
        const glm::vec2 at = _handRt->anchoredPosition();
        if (Approximately(at, _dst)) {
            // At the far end the hand fades out first and jumps back once its alpha is exactly 0,
            // so the jump is not seen.
            if (_handImg->color.a != 0.f) {
                _targetOpacity = 0.f;
            } else {
                _handRt->SetAnchoredPosition(_src);
                _targetOpacity = 1.f;
            }
        } else if (_currentOpacity == 1.f) {
            const glm::vec2 gap = _dst - at;
            // 200 units per real second: a 0.02 s frame moves 4 units, and a shorter gap lands on
            // _dst itself.
            const float step = unscaled * 200.f;
            const float length = glm::length(gap);
            _handRt->SetAnchoredPosition(length <= step ? _dst : at + gap / length * step);
        }
    }

    if (_currentOpacity != _targetOpacity) {
        const float c = Lerp(_currentOpacity, _targetOpacity, unscaled * 10.f);
        // The last hundredth snaps, because the slide waits for exactly 1 and the jump back for
        // exactly 0.
        _currentOpacity = std::abs(_targetOpacity - c) < 0.01f ? _targetOpacity : c;
        _handImg->color.a = _currentOpacity;
    }
}

}  // namespace mf
