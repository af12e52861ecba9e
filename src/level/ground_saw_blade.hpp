#pragma once
// A saw-blade trap: set up from its chunk record, it shuttles across the track between its two ends
// without pause. Its first child is the spinning blade; the next two are visual parts scaled with it.
// A soldier walking in formation into its trigger volume (tag "Obstacle") dies.

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"

namespace mf {

class GroundSawBlade : public Behaviour {
public:
    // Listed so that those who steer around the blades find them without a walk over the scene.
    GroundSawBlade() { JoinRegistry(registry::Of<GroundSawBlade>()); }

    // Set on the template: the slot cut into the ground under the blade's path.
    TemplatePtr _sawbladeHole;

    // The entity record of the chunk cell ("scale", "pos1", "pos2", "speed", "rotateSpeed", "startPos").
    // Called once, right after the loader has placed the trap. A value of the wrong type, a scale that is
    // not positive or a negative speed is a DataError naming the key.
    void CustomInit(const nlohmann::json& param);

    void FixedUpdate() override;

    float posX1() const { return _posX1; }
    float posX2() const { return _posX2; }
    float currentTarget() const { return _currentTarget; }
    bool switchToFirst() const { return _switch; }
    float speed() const { return _speed; }
    Ref<GameObject> hole() const { return _hole; }

private:
    float _posX1 = 0.f;
    float _posX2 = 0.f;
    float _currentTarget = 0.f;
    bool _switch = false;  // true: the next end after arrival is _posX1
    float _speed = 0.f;    // world units per second
    Ref<GameObject> _hole;
};

}  // namespace mf
