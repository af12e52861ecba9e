#pragma once
// Rows of rectangles in a fixed-size texture: the sprite atlas fills it once, the text atlas until full.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace mf::sdl {

class ShelfPacker {
public:
    ShelfPacker(glm::ivec2 size, int padding) : _size(size), _padding(padding) {}
    // The top-left corner of a free w x h rectangle (padding kept around it), or nothing when full.
    std::optional<glm::ivec2> Insert(glm::ivec2 rectSize);
    void Reset() { _shelves.clear(); }
    glm::ivec2 size() const { return _size; }

private:
    struct Shelf {
        int y, height, usedWidth;
    };
    glm::ivec2 _size;
    int _padding;
    std::vector<Shelf> _shelves;
};

}  // namespace mf::sdl
