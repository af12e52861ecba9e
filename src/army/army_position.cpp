/*
 * Lays out one anchor per grid slot under this object and slides them all sideways by moving the
 * object itself. CustomInit has to run before AddAllyAnchor, which reads the padding it works out.
 * While steering is allowed, Update turns the pointer's travel since the drag began into a local
 * x, then VerifLimit clamps it to the range UpdateAnchorLimit last set. Until that range is set
 * both ends are 0, which pins the formation to the centre.
 */
#include "army/army_position.hpp"

#include <algorithm>
#include <limits>

#include "army/army_mover.hpp"
#include "army/castle_manager.hpp"
#include "grid/item_slot.hpp"
#include "grid/slot.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"

namespace mf {

void ArmyPosition::Awake() {
    instance = this;
}

void ArmyPosition::CustomInit(int width, int height) {
    heightWorld = _zDistance * static_cast<float>(height);
    _height = static_cast<float>(height);
    // Centres the columns on the local origin: five columns give a padding of 0.225, so column 0
    // sits at -0.225 and column 4 at 0.225.
    _xPadding = _xDistance * static_cast<float>(width) * 0.5f - _xDistance * 0.5f;
}

void ArmyPosition::AddAllyAnchor(int x, int y, Slot& slot) {
    GameObject& anchor = _allyAnchorTemplate ? engine().Instantiate(_allyAnchorTemplate, &transform())
                                             : engine().CreateObject("AllyAnchor", &transform());
    slot.allyAnchor = anchor.transform();
    anchor.transform().SetLocalPosition(
        glm::vec3(_xDistance * static_cast<float>(x) - _xPadding, 0.f, _zDistance * static_cast<float>(y)));
}

bool ArmyPosition::CanMove() const {
    const FightManager* fight = FightManager::instance.get();
    return fight && CanMoveIn(*fight);
}

// Leaves isFinished out: Update tests it before asking, and other callers have to do the same.
bool ArmyPosition::CanMoveIn(const FightManager& fight) const {
    return engine().input().pointerHeld() && !globalDrag && !fight.isFighting && fight.isGameStarted;
}

void ArmyPosition::Update() {
    const FightManager* fight = FightManager::instance.get();
    if (!fight || fight->isFinished) return;
    const Input& input = engine().input();
    if (CanMoveIn(*fight)) {
        // The first frame of a drag only records where pointer and formation are, so touching down
        // anywhere causes no jump.
        if (!_isDrag) {
            _isDrag = true;
            _baseMousePosition = input.pointerPosition();
            _anchorBasePosition = transform().localPosition();
        }
        const float width = static_cast<float>(std::max(1, engine().screenSize().x));
        const float dx = input.pointerPosition().x - _baseMousePosition.x;
        // A drag across the full screen width is worth 2 units, twice the ground's width.
        transform().SetLocalPosition(glm::vec3(_anchorBasePosition.x + 2.f * dx / width,
                                               _anchorBasePosition.y, _anchorBasePosition.z));
    } else if (_isDrag) {
        _isDrag = false;
    }
    // Needed without a drag too, as the range may have narrowed since the last frame.
    VerifLimit();
}

void ArmyPosition::VerifLimit() {
    const float x = transform().localPosition().x;
    if (!(x > _maxPosX || x < _minPosX)) return;
    const float clamped = x > _maxPosX ? _maxPosX : _minPosX;
    transform().SetLocalPosition(glm::vec3(clamped, _anchorBasePosition.y, _anchorBasePosition.z));
    // Re-based so that pushing past a limit stores no overshoot: sliding back moves back at once.
    _baseMousePosition = engine().input().pointerPosition();
    _anchorBasePosition = transform().localPosition();
}

void ArmyPosition::UpdateAnchorLimit() {
    int cmax = std::numeric_limits<int>::min();
    int cmin = std::numeric_limits<int>::max();
    if (const FightManager* fight = FightManager::instance.get()) {
        for (const Ref<Entity>& ally : fight->allyList) {
            // Soldiers without a slot in the grid have no column and don't affect the limits.
            if (!ally || !ally->itemSlot || !ally->itemSlot->parent) continue;
            const int column = ally->itemSlot->parent->x;
            cmax = std::max(cmax, column);
            cmin = std::min(cmin, column);
        }
    }
    if (cmax == std::numeric_limits<int>::min()) cmax = cmin = 0;
    // Half a column is kept free beyond the outermost soldier. With five columns and column 4
    // occupied, the limit is 0.5 - 0.225 - 0.05625 = 0.21875; with only column 2 left it widens to
    // 0.44375.
    _maxPosX = _groundWidth * 0.5f - (_xDistance * static_cast<float>(cmax) - _xPadding) - _xDistance * 0.5f;
    _minPosX =
        _xDistance * 0.5f + (-_groundWidth * 0.5f - (_xDistance * static_cast<float>(cmin) - _xPadding));
}

void ArmyPosition::PlaceInFrontOfCastle() {
    glm::vec3 castle(0.f);
    if (CastleManager::instance)
        castle = CastleManager::instance->transform().position();
    else if (ArmyMover::instance)
        castle = ArmyMover::instance->bossGroundPos();
    // Four rows put the origin 0.25 before the castle's z: 0.2 - 0.5 * 4 * 0.225.
    transform().SetPosition(glm::vec3(castle.x, 0.f, castle.z + 0.2f - 0.5f * _height * _zDistance));
    placedInFrontOfCastle = true;
}

}  // namespace mf
