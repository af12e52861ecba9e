#pragma once
// Paints its object's meshes, unlit, in the scene's fog colour when it appears: the track's side walls
// then melt into the haze of the horizon instead of standing as grey slabs at the landscape's edge.

#include "platform/engine.hpp"

namespace mf {

class FogTint : public Behaviour {
public:
    void Awake() override;
};

}  // namespace mf
