#pragma once
// The pictures a backend can draw, handed to it by the app: a key per picture and a painter for each.
// A backend knows no picture of its own; it draws what this gives it and a plain rectangle for the rest.

#include <cstdint>
#include <string>
#include <vector>

namespace mf {

// RGBA8 with premultiplied alpha, rows from the top.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // Every key it can paint, in a fixed order.
    virtual std::vector<std::string> Names() const = 0;
    // An empty image for an unknown key.
    virtual SpriteImage Paint(const std::string& name) const = 0;
};

}  // namespace mf
