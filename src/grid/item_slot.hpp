#pragma once
// A unit card: the tile in a slot that stands for one allied soldier. Shows its class, merge level and
// health; is dragged by the pointer and dropped to move, swap or merge.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class Entity;
class Slot;

class ItemSlot : public Behaviour, public PointerDownHandler {
public:
    // Set on the template, indexed by class.
    std::vector<std::string> _iconArray;
    std::vector<std::string> _iconSubArray;

    Ref<Entity> entity;
    Ref<Slot> parent;

    static const std::array<Color, 8> mergeLevelColor;

    void FixedUpdate() override;
    void OnPointerDown() override;

    void CustomInit(float itemSlotSize, Slot& newParent, Entity* enemyDead);
    // A new screen size gave the grid a new pitch: the card and its health window take the new side.
    void Resize(float itemSlotSize);
    void SetItem(WarClassEnum warClass, int mergeLevel, Entity* enemyDead);
    void SetLevel(int level);
    void SetParentSlotBack(Slot& newParent);
    void SetParentSlot(Slot& newParent);
    void SetDrag(bool newDrag);
    void Die();
    void CommonDie();
    void DieFromMerge() { CommonDie(); }
    void UpgradeFromMerge();
    void InitBounceTween();
    Sequence BounceCoroutine();
    void LifeUpdate(float ratio);

    bool isDrag() const { return _isDrag; }
    bool isDying() const { return _isDying; }
    float slotSize() const { return _slotSize; }
    glm::vec2 targetPosition() const { return _targetPosition; }
    glm::vec3 targetScale() const { return _targetScale; }
    glm::vec3 baseScale() const { return _baseScale; }
    float currentDecayMask() const { return _currentDecayMask; }
    float targetDecayMask() const { return _targetDecayMask; }
    // What the card shows.
    WarClassEnum shownClass() const { return _shownClass; }
    int shownLevel() const { return _shownLevel; }
    UIElement* rect() const { return _rt.get(); }
    Image* levelTag() const { return _levelTagImg.get(); }
    TextLabel* levelText() const { return _levelTagText.get(); }
    Image* icon() const { return _iconImg.get(); }
    UIElement* mask() const { return _maskRt.get(); }

private:
    // The fixed step of a card that may move, grow, shrink or be held.
    [[gnu::noinline]] void Step();
    // This card merges away into `survivor`, whose soldier rises one level.
    void MergeInto(ItemSlot& survivor);

    Ref<UIElement> _maskRt;
    Ref<UIElement> _iconRt;
    Ref<Image> _iconImg;
    Ref<Image> _iconSubImg;
    Ref<UIElement> _rt;
    bool _isDrag = false;
    glm::vec2 _targetPosition{0.f};
    glm::vec2 _targetPositionVec{0.f};
    glm::vec3 _baseScale{1.f};
    glm::vec3 _targetScale{1.f};
    glm::vec3 _scaleVec{0.f};
    Ref<Image> _levelTagImg;
    Ref<TextLabel> _levelTagText;
    bool _isDying = false;
    float _currentDecayMask = 0.f;
    float _targetDecayMask = 0.f;
    float _slotSize = 0.f;
    struct BounceArgs {
        glm::vec3 amount{0.f};
        float time = 0.f;
    } _hashBounce;
    WarClassEnum _shownClass = WarClassEnum::Warrior;
    int _shownLevel = 0;
};

}  // namespace mf
