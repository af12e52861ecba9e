#pragma once
// The game's pictures, painted in code at start-up (there are no image files): a registry from a sprite
// key to a painter. Painters work on signed distance fields, so every edge is antialiased at any size.

#include <string>
#include <vector>

#include "platform/sprite_source.hpp"

namespace mf {

// Every key the registry can paint, in registration order.
const std::vector<std::string>& SpriteNames();
bool HasSprite(const std::string& name);
// An empty image for an unknown key.
SpriteImage PaintSprite(const std::string& name);

// The registry as a backend takes it.
const SpriteSource& GameSprites();

}  // namespace mf
