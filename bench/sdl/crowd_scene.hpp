#pragma once
// A crowded fight built from the engine's presentation components alone: the track, two armies of
// low-poly soldiers in the side colours, arrows with trails, particle bursts, ground splashes, a praise
// word and the merge grid's cards on the canvas. Soldiers sway and arrows fly, so every frame moves.
// The renderer's benchmark and tests draw it; the game's content is not needed.

namespace mf {
class Engine;
}

namespace mf::bench {

struct CrowdOptions {
    int soldiersPerSide = 40;
    int arrows = 24;
    int particleSystems = 12;  // each a looping stream of up to 60 particles
    int splashes = 20;
    bool grid = true;  // the canvas with the merge grid and the coin counter
};

// Builds the fight into `engine` (a camera included). Call once, on an engine without a scene.
void BuildCrowdScene(Engine& engine, const CrowdOptions& options = {});

}  // namespace mf::bench
