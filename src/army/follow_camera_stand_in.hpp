#pragma once
// Holds the main camera where the follow view of the army would put it, until the camera behaviour of
// the game takes over: at its start position before the first touch, then behind the rear-most soldier
// that keeps up with the formation.

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class FollowCameraStandIn : public Behaviour {
public:
    void FixedUpdate() override;

    // The z the follow view aims at, or the start z while the level has not started or no soldier is left.
    float FollowZ() const;

    static constexpr float kBehind = 3.5f;
    // Soldiers further than this behind their anchor are lagging and not followed.
    static constexpr float kLagTolerance = 0.2f;

    float startZ = 0.f;  // the view before the first touch
};

}  // namespace mf
