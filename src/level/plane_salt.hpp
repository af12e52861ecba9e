#pragma once
// The landscape plane around the track: gives the plane and the fog their colours and scatters decor
// over it at random, keeping the track and the castle area free.

#include <vector>

#include "platform/engine.hpp"

namespace mf {

class PlaneSalt : public Behaviour {
public:
    // Set on the template.
    Color _planeColor{1.f};
    Color _fogColor{1.f};
    float _verticalNumber = 1.f;  // size of a decor cell, world units
    float _spawnProb = 0.f;       // chance that a cell gets a decor object
    std::vector<TemplatePtr> _saltList;

    static constexpr float _protectionX = 0.7f;        // track and a 0.2 margin along the ground tiles
    static constexpr float _protectionCastleX = 1.7f;  // the boss area, 3 units after the tiles

    // Called once by the map loader after it has scaled and placed the plane. `paddingZ` is the z of the
    // plane's centre in the loader's frame, `oldZOffset` the end of the ground tiles.
    void RunSalt(float paddingZ, float oldZOffset);
    bool CantPlace(float x, float z) const;

    float oldZOffset() const { return _oldZOffset; }

private:
    float _oldZOffset = 0.f;
};

}  // namespace mf
