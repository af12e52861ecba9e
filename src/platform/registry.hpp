#pragma once
// Registries: per-engine lists of the components of one kind that are enabled on active objects, so the
// loop, physics and the bot reach the few they want without walking every object. A component joins when
// its OnEnable would be sent and leaves on disable, deactivation or destroy. A list keeps the order of a
// walk over the scene: the object's creation first, then the component's.

#include <cstdint>

#include "platform/type_number.hpp"

namespace mf {

using RegistryId = uint16_t;

namespace registry {
inline constexpr RegistryId kNone = 0;
// Animators, trails and particle systems: the engine advances them in one pass, in scene order.
inline constexpr RegistryId kPresentation = 1;
inline constexpr RegistryId kRigidbodies = 2;
inline constexpr RegistryId kCanvases = 3;

// The number of a registry of the game's own (the same in every engine).
using CustomRegistries = TypeNumbers<struct CustomRegistryFamily, kCanvases + 1>;
template <typename T>
RegistryId Of() {
    return CustomRegistries::Of<T>();
}
}  // namespace registry

}  // namespace mf
