#pragma once
// One square cell of the merge grid, holding at most one card; it pops in and out by its scale.

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class Entity;
class ItemSlot;

class Slot : public Behaviour {
public:
    TemplatePtr _itemSlotTemplate;
    Ref<UIElement> rt;
    Ref<ItemSlot> childSlot;
    Ref<Transform> allyAnchor;
    int x = 0;
    int y = 0;

    void Update() override;
    void CustomInit(float slotSize, int _x, int _y);
    // A new pitch after a screen resize; the slot's card follows.
    void Resize(float slotSize);
    void SetItem(WarClassEnum warClass, int mergeLevel, Entity* enemyDead);
    void EnterScene() { SetTargetScale(1.f); }
    void ExitScene() { SetTargetScale(0.f); }
    void SetTargetScale(float scale) {
        _targetScale = scale;
        _atRest = false;
    }

    float targetScale() const { return _targetScale; }
    float currentScale() const { return _currentScale; }
    float slotSize() const { return _slotSize; }

private:
    friend class MergeGridManager;
    // The frame of a slot that may not be at rest.
    [[gnu::noinline]] void Ease();
    float _sizeVec = 0.f;
    SettlingDamp _sizeDamp;
    float _targetScale = 0.f;
    float _currentScale = 0.f;
    float _slotSize = 0.f;
    // The last frame's step changed nothing, with a frame of `_restDt` seconds: while the frame's time
    // and the scale stay the same, neither does the next step.
    bool _atRest = false;
    float _restDt = 0.f;
    static constexpr float _sizeTime = 0.1f;
};

}  // namespace mf
