#include "grid/slot.hpp"

#include "grid/item_slot.hpp"
#include "platform/data_error.hpp"

namespace mf {

void Slot::CustomInit(float slotSize, int _x, int _y) {
    x = _x;
    y = _y;
    rt = gameObject().GetComponent<UIElement>();
    if (!rt) throw DataError("Slot", "rt", "the slot object has no UI element");
    rt->SetSize({slotSize, slotSize});
    // z stays 1: a UI element has no depth, and a flat z keeps the slot's matrix invertible so cards
    // re-parented under it keep their place on screen.
    transform().SetLocalScale({0.f, 0.f, 1.f});
    _slotSize = slotSize;
}

void Slot::Resize(float slotSize) {
    if (!rt) return;
    rt->SetSize({slotSize, slotSize});
    _slotSize = slotSize;
    if (childSlot) childSlot->Resize(slotSize);
}

void Slot::Update() {
    // At rest, the scale's bits are read one by one before the frame's time: a slot mostly stands.
    if (_atRest) {
        const glm::vec3 now = transform().localScale();
        const uint32_t held = BitsOf(_currentScale);
        if (BitsOf(now.x) == held && BitsOf(now.y) == held && BitsOf(now.z) == BitsOf(1.f) &&
            BitsOf(engine().time().deltaTime()) == BitsOf(_restDt))
            return;
    }
    Ease();
}

void Slot::Ease() {
    const float dt = engine().time().deltaTime();
    const glm::vec3 s(_currentScale, _currentScale, 1.f);
    // Settled at the scale it has, a slot does nothing, with an element or without: asked first, that
    // spares looking the element up. A settled slot writes nothing either: the check is cheaper than the
    // setter's own.
    const bool settled = _sizeDamp.Holds(_currentScale, _targetScale, _sizeVec, _sizeTime, dt);
    _atRest = settled && SameBits(transform().localScale(), s);
    if (_atRest) {
        _restDt = dt;
        return;
    }
    if (!rt) return;
    if (settled) {
        transform().SetLocalScale(s);
        return;
    }
    _currentScale = _sizeDamp.SmoothDamp(_currentScale, _targetScale, _sizeVec, _sizeTime, dt);
    if (const glm::vec3 eased(_currentScale, _currentScale, 1.f); !SameBits(transform().localScale(), eased))
        transform().SetLocalScale(eased);
}

void Slot::SetItem(WarClassEnum warClass, int mergeLevel, Entity* enemyDead) {
    if (!_itemSlotTemplate) throw DataError("Slot", "_itemSlotTemplate", "no card template set");
    GameObject& object = engine().Instantiate(_itemSlotTemplate, &transform());
    ItemSlot* card = object.GetComponent<ItemSlot>();
    if (!card) throw DataError("Slot", "_itemSlotTemplate", "the card template has no ItemSlot");
    childSlot = card;
    card->CustomInit(_slotSize, *this, enemyDead);
    card->SetItem(warClass, mergeLevel, enemyDead);
}

}  // namespace mf
