#include "platform/sdl/atlas_packer.hpp"

namespace mf::sdl {

std::optional<glm::ivec2> ShelfPacker::Insert(glm::ivec2 rectSize) {
    const int w = rectSize.x + _padding * 2, h = rectSize.y + _padding * 2;
    if (rectSize.x <= 0 || rectSize.y <= 0 || w > _size.x || h > _size.y) return std::nullopt;
    // The lowest shelf tall enough with room left; a shelf much taller than the rectangle would waste
    // its height, so such rectangles open a new shelf instead.
    for (Shelf& shelf : _shelves)
        if (h <= shelf.height && h * 2 > shelf.height && shelf.usedWidth + w <= _size.x) {
            const glm::ivec2 at(shelf.usedWidth + _padding, shelf.y + _padding);
            shelf.usedWidth += w;
            return at;
        }
    const int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
    if (top + h > _size.y) return std::nullopt;
    _shelves.push_back({top, h, w});
    return glm::ivec2(_padding, top + _padding);
}

}  // namespace mf::sdl
