#include "army/camera_handler.hpp"

#include <limits>

#include "army/castle_manager.hpp"
#include "platform/log.hpp"
#include "state/time_manager.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"

namespace mf {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

void CameraHandler::Awake() {
    instance = this;
}

void CameraHandler::Start() {
    _basePosition = transform().position();
    _baseLocalPosition = transform().localPosition();
    _baseRotation = transform().rotation();
    if (!_cameraAnchor)
        Log::Error("CameraHandler on \"" + gameObject().name +
                   "\": no camera anchor; the follow and fight views keep the camera's start position");
}

void CameraHandler::FixedUpdate() {
    if (_mode != kFocus && _mode != kCastle) {
        const FightManager* fight = FightManager::instance.get();
        _mode = fight && fight->isFighting && fight->isBossAttacked ? kBossFight : kFollow;
        _rotateSpeed = 5.f;
    }
    if (_cameraAnchor) _basePosition = _cameraAnchor->position();
    // Real time, read once for the move and the turn.
    const float dt = TimeManager::UnscaledDeltaTime();

    switch (_mode) {
        case kFocus:
        case kCastle:
            Move(dt);
            TurnTowardsLookAt(dt);
            break;
        case kBossFight:
            if (FrameFight()) {
                Move(dt);
                TurnTowardsLookAt(dt);
                break;
            }
            // Every engaged enemy already gone this step: nothing to frame, so follow the army.
            [[fallthrough]];
        default:
            Follow();
            Move(dt);
            LerpRotate(_baseRotation, dt);
            break;
    }
}

bool CameraHandler::FrameFight() {
    const FightManager* fight = FightManager::instance.get();
    if (!fight) return false;
    glm::vec3 sum(0.f);
    int count = 0;
    float nearest = kInf;
    for (const Ref<Entity>& enemy : fight->enemyFightingList) {
        if (!enemy) continue;
        const glm::vec3 p = enemy->transform().position();
        sum += p;
        ++count;
        if (p.z < nearest) nearest = p.z;
    }
    if (count == 0) return false;
    _targetPosition = glm::vec3(_basePosition.x, _basePosition.y, nearest - kFightDistance);
    _lookAtPosition = sum / static_cast<float>(count);
    return true;
}

void CameraHandler::Follow() {
    _targetPosition = _basePosition;
    const FightManager* fight = FightManager::instance.get();
    if (!fight || !fight->isGameStarted) return;
    // The rear-most soldier that keeps up with its anchor; one charging ahead still keeps up. The
    // front-most is kept along in the same walk, for when everyone lags.
    float d = kInf;
    float front = -kInf;
    for (const Ref<Entity>& ally : fight->allyList) {
        const Entity* soldier = ally.get();
        if (!soldier) continue;
        const float z = soldier->transform().position().z;
        if (z > front) front = z;
        // Only one behind the rear-most so far can change it: the anchor is looked up for those alone.
        if (!(z < d)) continue;
        const Transform* anchor = soldier->AllyAnchor();
        if (anchor && z >= anchor->position().z - kLagTolerance) d = z;
    }
    // Everyone lagging: the front-most, until one of them catches up.
    if (d == kInf) d = front;
    if (d != -kInf) _targetPosition.z = d - kFollowDistance;
}

void CameraHandler::Move(float unscaledDt) {
    const glm::vec3 position = transform().position();
    if (!Approximately(position, _targetPosition))
        transform().SetPosition(Lerp(position, _targetPosition, _speed * unscaledDt));
}

void CameraHandler::TurnTowardsLookAt(float unscaledDt) {
    const glm::vec3 look = _lookAtPosition - transform().position();
    // Standing on the point looked at gives no direction: hold the current heading rather than snap.
    if (glm::dot(look, look) < 1e-12f) return;
    LerpRotate(LookRotation(look, glm::vec3(0.f, 1.f, 0.f)), unscaledDt);
}

void CameraHandler::LerpRotate(glm::quat dst) {
    LerpRotate(dst, TimeManager::UnscaledDeltaTime());
}

void CameraHandler::LerpRotate(glm::quat dst, float unscaledDt) {
    const TurnStep step{transform().rotation(), dst, _rotateSpeed * unscaledDt};
    // Come round as far as it goes, the camera takes the same step from the same turn frame after frame.
    if (!_lastTurnKnown || !SameBits(step, _lastTurn)) {
        _lastTurn = step;
        _lastTurned = Lerp(step.from, step.to, step.share);
        _lastTurnKnown = true;
    }
    _turn.Set(transform(), _lastTurned);
}

void CameraHandler::SeeBoss(Entity& boss) {
    _rotateSpeed = 7.f;
    _mode = kFocus;
    _lookAtPosition = boss.transform().position();
    _targetPosition = _lookAtPosition + glm::vec3(0.f, 2.f, -3.f);
}

void CameraHandler::SeeCastle() {
    if (!CastleManager::instance) {
        Log::Error("CameraHandler.SeeCastle: the level has no castle; the camera stays where it is");
        return;
    }
    const glm::vec3 castle = CastleManager::instance->transform().position();
    _mode = kCastle;
    _rotateSpeed = 5.f;
    _lookAtPosition = castle + glm::vec3(0.f, 0.8f, 0.f);
    // The track's centre line, whatever the castle's own x.
    _targetPosition = glm::vec3(0.f, castle.y + 0.2f, castle.z - 5.f);
}

void CameraHandler::SeeFight() {
    _rotateSpeed = 5.f;
    _mode = kBossFight;
}

void CameraHandler::SeeNormalPos() {
    _rotateSpeed = 5.f;
    _mode = kFollow;
    _targetPosition = _baseLocalPosition;
}

}  // namespace mf
