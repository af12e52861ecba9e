#pragma once
// A fingerprint of a running game: every object's transform and active flag, every soldier's health and
// both random generators' states. Two runs of one seed must give the same sequence of fingerprints, in
// any build; `--hash-every N` prints it so builds can be compared.

#include <cstdint>

#include "platform/engine.hpp"

namespace mf {

uint64_t WorldHash(const Engine& engine);

}  // namespace mf
