#pragma once
// The game's pictures, painted in code at start-up (there are no image files): a registry from a sprite
// key to a painter. Painters work on signed distance fields, so every edge is antialiased at any size.

#include <cstdint>
#include <string>
#include <vector>

namespace mf::sdl {

// RGBA8 with premultiplied alpha, rows from the top.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Every key the registry can paint, in registration order.
const std::vector<std::string>& SpriteNames();
bool HasSprite(const std::string& name);
// An empty image for an unknown key.
SpriteImage PaintSprite(const std::string& name);

}  // namespace mf::sdl
