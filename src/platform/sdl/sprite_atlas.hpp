#pragma once
// Every picture of a sprite source painted once at start-up into one mipmapped texture, so sprites of
// any key batch together.

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/sdl/gl_util.hpp"
#include "platform/sprite_source.hpp"

namespace mf::sdl {

class SpriteAtlas {
public:
    // Needs the renderer's context current; without a source every sprite draws as a plain rectangle.
    explicit SpriteAtlas(const SpriteSource* source);

    struct Region {
        glm::vec2 uvMin, uvMax;  // uvMin at the picture's top-left
    };
    // nullptr for a key the source does not paint.
    const Region* Find(const std::string& key) const;
    GLuint texture() const { return _texture.get(); }
    static constexpr glm::ivec2 kSize{1024, 1024};
    static constexpr int kMipLevels = 3;  // beyond 1/8 the padding between pictures no longer holds

private:
    Texture _texture;
    std::unordered_map<std::string, Region> _regions;
};

}  // namespace mf::sdl
