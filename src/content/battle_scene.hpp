#pragma once

namespace mf {

class Engine;

// The battle's pieces of the GamePlay scene: the fight manager (parent of new allies), the army mover
// with the formation as its first child. The castle the army lines up in front of after a win is the
// "Castle" object of the boss ground.
void BuildBattlePieces(Engine& engine);

// Where the army's root stands at the start of a level: a little before the first chunk of the track.
inline constexpr float kArmyStartZ = 3.5f;

}  // namespace mf
