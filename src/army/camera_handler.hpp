#pragma once
// The main camera's views: behind the army while it advances, backed off to frame a boss fight, swung to
// a unit when the level ends and to the castle after a win. Moves and turns every fixed step on real
// time, so the views keep their pace through the slow motion of a win.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/rotation_writer.hpp"

namespace mf {

class Entity;

class CameraHandler : public Behaviour {
public:
    static inline Instance<CameraHandler> instance;

    // The view modes; 1 and 4 are held once entered, the others are chosen again every fixed step.
    static constexpr int kNone = 0, kFocus = 1, kBossFight = 2, kFollow = 3, kCastle = 4;
    // The follow view stands this far behind the rear-most soldier that keeps up.
    static constexpr float kFollowDistance = 3.5f;
    // A soldier further than this behind its formation anchor is lagging and not waited for.
    static constexpr float kLagTolerance = 0.2f;
    static constexpr float kFightDistance = 4.f;

    // Set on the template: its x and height place the follow and fight views, its z the view before the
    // first touch.
    Ref<Transform> _cameraAnchor;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void SeeBoss(Entity& boss);
    void SeeCastle();
    void SeeFight();
    void SeeNormalPos();
    void LerpRotate(glm::quat dst);

    int mode() const { return _mode; }
    glm::vec3 targetPosition() const { return _targetPosition; }
    glm::vec3 lookAtPosition() const { return _lookAtPosition; }
    float rotateSpeed() const { return _rotateSpeed; }

private:
    // Each by the step's real time.
    void Move(float unscaledDt);
    void TurnTowardsLookAt(float unscaledDt);
    void LerpRotate(glm::quat dst, float unscaledDt);
    // Sets the fight view's target and look-at point; false when no engaged enemy is left to frame.
    bool FrameFight();
    void Follow();

    glm::vec3 _targetPosition{0.f};
    glm::vec3 _baseLocalPosition{0.f};
    glm::vec3 _basePosition{0.f};
    glm::quat _baseRotation{1.f, 0.f, 0.f, 0.f};
    int _mode = kNone;
    glm::vec3 _lookAtPosition{0.f};
    float _speed = 5.f;
    float _rotateSpeed = 5.f;
    RotationWriter _turn;
    // The last turn worked out and what it was worked out from.
    struct TurnStep {
        glm::quat from, to;
        float share;
    };
    TurnStep _lastTurn{};
    glm::quat _lastTurned{1.f, 0.f, 0.f, 0.f};
    bool _lastTurnKnown = false;
};

}  // namespace mf
