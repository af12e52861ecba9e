#pragma once
// A fingerprint of a running game: every object's transform and active flag, every soldier's health and
// both random generators' states. Two runs of one seed must give the same sequence of fingerprints, in
// any build; `--hash-every N` prints it so builds can be compared.

#include <cstdint>

#include "platform/engine.hpp"

namespace mf {

uint64_t WorldHash(const Engine& engine);

// The part of the fingerprint the game's outcome rests on: the logic's random generator and, in scene
// order, every soldier and every object with a collider (the fight, the traps, the walls, the rewards):
// active flag, transform, health. Looks and their objects (bones, puffs, the presentation's random
// numbers, creation numbers) are left out, so a run with --simulate must give the same sequence.
uint64_t LogicHash(const Engine& engine);

}  // namespace mf
