/*
 * Works out a follow distance behind the army each fixed step and passes it on as a z with x and y
 * at 0. Nothing is stored between steps, so the result depends only on the soldiers' current
 * positions.
 */
#include "army/follow_camera_stand_in.hpp"

#include <limits>

#include "grid/item_slot.hpp"
#include "grid/slot.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/game_hooks.hpp"

namespace mf {

float FollowCameraStandIn::FollowZ() const {
    const FightManager* fight = FightManager::instance.get();
    if (!fight || !fight->isGameStarted) return startZ;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float rear = inf;
    float front = -inf;
    for (const Ref<Entity>& ally : fight->allyList) {
        if (!ally) continue;
        const float z = ally->transform().position().z;
        if (z > front) front = z;
        const Transform* anchor = ally->AllyAnchor();
        // With an anchor at 10, a soldier at 9.9 counts and one at 9.7 doesn't, giving a result of
        // 6.4.
        if (anchor && z >= anchor->position().z - kLagTolerance && z < rear) rear = z;
    }
    // Everyone lagging: follow the front-most until someone catches up.
    if (rear == inf) rear = front;
    // Still infinite only when the list held no living reference.
    if (rear == -inf) return startZ;
    return rear - kBehind;
}

void FollowCameraStandIn::FixedUpdate() {
    GameHooks::CameraStandIn(glm::vec3(0.f, 0.f, FollowZ()));
}

}  // namespace mf
