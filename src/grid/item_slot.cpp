#include "grid/item_slot.hpp"

#include <cmath>

#include "army/army_position.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/readable_text.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/templates_reference.hpp"
#include "platform/data_error.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {
constexpr float kSmoothTime = 0.1f;
constexpr float kHeldScale = 1.2f;        // the held card stands out above the grid
constexpr float kDecaySpeed = 5.f;        // fraction of the health window's gap closed per second
constexpr float kDestroyedBelow = 0.05f;  // of the base scale: a dying card is gone once this small
constexpr const char* kSoldierKey = "human";

template <typename T>
T& Require(GameObject& object, const char* what) {
    T* c = object.GetComponent<T>();
    if (!c) throw DataError("ItemSlot", what, "the card template lacks it on '" + object.name + "'");
    return *c;
}

void UpdateAnchorLimit() {
    if (ArmyPosition::instance) ArmyPosition::instance->UpdateAnchorLimit();
}
}  // namespace

const std::array<Color, 8> ItemSlot::mergeLevelColor = {
    Common::ColorFromHex("000000"), Common::ColorFromHex("06d6a0"), Common::ColorFromHex("118ab2"),
    Common::ColorFromHex("b5179e"), Common::ColorFromHex("ffd166"), Common::ColorFromHex("ef233c"),
    Common::ColorFromHex("80ffdb"), Common::ColorFromHex("f7ede2"),
};

void ItemSlot::CustomInit(float itemSlotSize, Slot& newParent, Entity* enemyDead) {
    if (_iconImg) return;

    // The parts are found first so that a malformed template fails before the card is counted.
    GameObject& self = gameObject();
    Transform& window = transform().GetChild(1);
    Transform& iconObject = window.GetChild(0);
    Transform& tag = transform().GetChild(2);
    _rt = Require<UIElement>(self, "_rt");
    _iconSubImg = Require<Image>(transform().GetChild(0).gameObject(), "_iconSubImg");
    _maskRt = Require<UIElement>(window.gameObject(), "_maskRt");
    _iconRt = Require<UIElement>(iconObject.gameObject(), "_iconRt");
    _levelTagImg = Require<Image>(tag.gameObject(), "_levelTagImg");
    _levelTagText = Require<TextLabel>(tag.GetChild(0).gameObject(), "_levelTagText");
    UIElement& subRt = Require<UIElement>(transform().GetChild(0).gameObject(), "under-icon");
    _iconImg = Require<Image>(iconObject.gameObject(), "_iconImg");

    _slotSize = itemSlotSize;
    if (MergeGridManager::instance) MergeGridManager::instance->allyNbr += 1;

    const glm::vec2 size(itemSlotSize, itemSlotSize);
    _rt->SetSize(size);
    _baseScale = _targetScale = transform().localScale();
    transform().SetLocalScale(glm::vec3(0.f));
    _maskRt->SetSize(size);
    _iconRt->SetSize(size);
    subRt.SetSize(size);

    InitBounceTween();
    SetParentSlotBack(newParent);

    GameObject* body = nullptr;
    if (enemyDead) {
        body = &enemyDead->gameObject();
    } else {
        if (!TemplatesReference::instance)
            throw DataError("ItemSlot", kSoldierKey, "no template table to clone the soldier from");
        const TemplatePtr& soldier = TemplatesReference::instance->templatesRefDict.at(kSoldierKey);
        Transform* soldierParent = FightManager::instance ? &FightManager::instance->transform() : nullptr;
        body = &engine().Instantiate(soldier, soldierParent);
    }
    // New allies enter from the camera's depth on the track's centre line and walk to their place.
    glm::vec3 start = body->transform().position();
    if (Camera* camera = engine().mainCamera()) start.z = camera->transform().position().z;
    body->transform().SetPosition({0.f, start.y, start.z});

    entity = body->GetComponent<Entity>();
    if (!entity) throw DataError("ItemSlot", kSoldierKey, "the soldier has no Entity");
    entity->InitAlly(*this);
    UpdateAnchorLimit();
}

void ItemSlot::Resize(float itemSlotSize) {
    if (!_rt || !(itemSlotSize > 0.f)) return;
    // The health window keeps the share of the card it covered.
    const float ratio = _slotSize > 0.f ? itemSlotSize / _slotSize : 1.f;
    _slotSize = itemSlotSize;
    const glm::vec2 size(itemSlotSize, itemSlotSize);
    _rt->SetSize(size);
    _maskRt->SetSize(size);
    _iconRt->SetSize(size);
    transform().GetChild(0).gameObject().GetComponent<UIElement>()->SetSize(size);
    _currentDecayMask *= ratio;
    _targetDecayMask *= ratio;
    _maskRt->SetAnchoredY(-_currentDecayMask);
    _iconRt->SetAnchoredY(_currentDecayMask);
}

void ItemSlot::SetItem(WarClassEnum warClass, int mergeLevel, Entity* enemyDead) {
    const auto index = static_cast<size_t>(warClass);
    if (_iconImg) _iconImg->sprite = _iconArray.at(index);
    if (_iconSubImg) _iconSubImg->sprite = _iconSubArray.at(index);
    _shownClass = warClass;
    SetLevel(mergeLevel);
    // A revived enemy keeps the class behaviour and level it fought with.
    if (!enemyDead && entity) entity->SetClass(warClass, mergeLevel);
}

void ItemSlot::SetLevel(int level) {
    _shownLevel = level;
    // Non-negative remainder, so that no level can index outside the table.
    const int entry = ((level % 8) + 8) % 8;
    const Color tag = mergeLevelColor[static_cast<size_t>(entry)];
    if (_levelTagImg) _levelTagImg->color = tag;
    if (_levelTagText) {
        _levelTagText->text = std::to_string(level);
        _levelTagText->color = ReadableTextColor(tag);
        _levelTagText->outlineColor = ReadableTextOutline(_levelTagText->color);
    }
}

void ItemSlot::SetParentSlotBack(Slot& newParent) {
    if (parent && parent->childSlot == this) parent->childSlot = nullptr;
    parent = newParent;
    newParent.childSlot = this;
    transform().SetParent(&newParent.transform(), true);
    _targetPosition = glm::vec2(0.f);
}

void ItemSlot::OnPointerDown() {
    const bool someoneHolds = ArmyPosition::instance && ArmyPosition::instance->globalDrag;
    if (_isDrag || someoneHolds || _isDying || !_rt) return;
    SetDrag(true);
    // Under the manager the card is the last child: drawn above every slot and card.
    if (MergeGridManager::instance) {
        Transform& top = MergeGridManager::instance->transform();
        if (transform().parent() == &top)
            transform().SetAsLastSibling();
        else
            transform().SetParent(&top, true);
    }
    _targetScale = _baseScale * kHeldScale;
}

void ItemSlot::SetDrag(bool newDrag) {
    if (ArmyPosition::instance) ArmyPosition::instance->globalDrag = newDrag;
    _isDrag = newDrag;
}

void ItemSlot::FixedUpdate() {
    // Neither held nor dying, with its window, place and size where they go, a card's step would change
    // nothing: most cards spend most steps so, and the test is the one the step itself makes.
    if (!_isDrag && !_isDying && (_currentDecayMask == _targetDecayMask || engine().simulating())) {
        const UIElement* rt = _rt.get();
        if (!rt || (Approximately(rt->anchoredPosition(), _targetPosition) &&
                    Approximately(transform().localScale(), _targetScale)))
            return;
    }
    Step();
}

void ItemSlot::Step() {
    UIElement* rt = _rt.get();
    if (!rt) return;
    const float dt = engine().time().deltaTime();
    const bool held = !_isDying && _isDrag;
    if (held) {
        const Input& input = engine().input();
        const glm::vec2 pointer = ScreenToCanvas(input.pointerPosition(), engine().screenSize());
        if (_isDrag && !input.pointerHeld()) {
            SetDrag(false);
            _targetScale = _baseScale;
            Slot* drop = MergeGridManager::instance ? MergeGridManager::instance->GetNearestSlotFrom(pointer)
                                                    : nullptr;
            // Too far from every slot: the card goes home.
            if (!drop || !(glm::distance(pointer, drop->rt->anchoredPosition()) < _slotSize))
                drop = parent.get();
            if (drop) SetParentSlot(*drop);
        }
        if (_isDrag && input.pointerHeld()) {
            _targetPosition = pointer;
            _rt->SetAnchoredPosition(pointer);
        }
    }

    // The health window is a look that no press lands on: a simulation leaves it as it stands.
    UIElement* mask =
        _currentDecayMask != _targetDecayMask && !engine().simulating() ? _maskRt.get() : nullptr;
    if (UIElement* icon = mask ? _iconRt.get() : nullptr) {
        _currentDecayMask = Lerp(_currentDecayMask, _targetDecayMask, dt * kDecaySpeed);
        mask->SetAnchoredY(-_currentDecayMask);
        icon->SetAnchoredY(_currentDecayMask);
    }

    // A drop may have ended the card; a dead one stops the step here.
    if (held) rt = &*_rt;
    const glm::vec2 position = rt->anchoredPosition();
    if (!Approximately(position, _targetPosition))
        rt->SetAnchoredPosition(SmoothDamp(position, _targetPosition, _targetPositionVec, kSmoothTime, dt));

    const glm::vec3 scale = transform().localScale();
    if (!Approximately(scale, _targetScale))
        transform().SetLocalScale(SmoothDamp(scale, _targetScale, _scaleVec, kSmoothTime, dt));

    if (_isDying && transform().localScale().x < kDestroyedBelow * _baseScale.x)
        engine().Destroy(gameObject());
}

void ItemSlot::SetParentSlot(Slot& newParent) {
    ItemSlot* other = newParent.childSlot.get();
    if (!other) {
        SetParentSlotBack(newParent);
        UpdateAnchorLimit();
        return;
    }
    if (other == this) {
        SetParentSlotBack(newParent);
        return;
    }
    Entity* mine = entity.get();
    Entity* theirs = other->entity.get();
    const bool comparable =
        mine && theirs && mine->warClass && theirs->warClass && mine->stats && theirs->stats;
    if (comparable && mine->warClass->warClassId == theirs->warClass->warClassId &&
        mine->stats->mergeLevel == theirs->stats->mergeLevel) {
        MergeInto(*other);
        return;
    }
    // Swap: the occupied columns stay the same, so the limits do too.
    Slot* home = parent.get();
    if (home) other->SetParentSlotBack(*home);
    SetParentSlotBack(newParent);
}

void ItemSlot::MergeInto(ItemSlot& survivor) {
    Entity& mine = *entity;
    Entity& theirs = *survivor.entity;
    const float r1 = mine.warClass->GetHealthRatio();
    const float r2 = theirs.warClass->GetHealthRatio();
    theirs.warClass->SetHealthRatio(r1 + r2);  // capped at full health by the class
    survivor.SetItem(theirs.warClass->warClassId, theirs.stats->mergeLevel + 1, nullptr);
    survivor.StartSequence(survivor.BounceCoroutine());
    theirs.UpgradeFromMerge();
    CommonDie();
    mine.DieFromMerge(theirs);
    // Behind the survivor, sliding under it while it shrinks away.
    if (Slot* target = survivor.parent.get()) {
        transform().SetParent(&target->transform(), true);
        transform().SetAsFirstSibling();
    }
    _targetPosition = glm::vec2(0.f);
    UpdateAnchorLimit();
}

void ItemSlot::CommonDie() {
    if (_isDying) return;
    SetDrag(false);
    _isDying = true;
    if (entity && entity->isAlly && MergeGridManager::instance) MergeGridManager::instance->allyNbr -= 1;
    _targetScale = glm::vec3(0.f);
    if (parent && parent->childSlot == this) parent->childSlot = nullptr;
}

void ItemSlot::Die() {
    CommonDie();
    UpdateAnchorLimit();
}

void ItemSlot::UpgradeFromMerge() {
    StartSequence(BounceCoroutine());
}

void ItemSlot::InitBounceTween() {
    _hashBounce = {glm::vec3(1.f, 0.5f, 0.f), 1.f};
}

Sequence ItemSlot::BounceCoroutine() {
    co_await NextFrame();
    engine().tweens().PunchScale(transform(), _hashBounce.amount, _hashBounce.time);
}

void ItemSlot::LifeUpdate(float ratio) {
    if (!_maskRt || !std::isfinite(ratio)) return;  // a NaN would end up in the window's transform
    _targetDecayMask = (1.f - Clamp01(ratio)) * _maskRt->size().y;
}

}  // namespace mf
