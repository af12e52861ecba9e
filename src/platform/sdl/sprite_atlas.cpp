/*
 * Paints every picture of the source into memory, packs them tallest first into one pixel buffer,
 * and uploads that once as a mipmapped texture. The constructor does all of this; afterwards Find
 * only looks up where a key's picture landed.
 */
#include "platform/sdl/sprite_atlas.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/log.hpp"
#include "platform/sdl/atlas_packer.hpp"

namespace mf::sdl {

SpriteAtlas::SpriteAtlas(const SpriteSource* source) {
    // Wide gaps: mip levels average neighbours, and a picture must not pick up the next one's rim.
    constexpr int kPadding = 8;
    std::vector<std::pair<std::string, SpriteImage>> images;
    if (source)
        for (const std::string& name : source->Names())
            if (SpriteImage image = source->Paint(name); !image.empty())
                images.emplace_back(name, std::move(image));
    // Neighbours of like height waste less of a shelf; the stable sort keeps the source's order
    // among equals, so the layout is repeatable.
    std::stable_sort(images.begin(), images.end(),
                     [](const auto& a, const auto& b) { return a.second.height > b.second.height; });

    ShelfPacker packer(kSize, kPadding);
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize.x) * kSize.y * 4, 0);
    for (const auto& [name, image] : images) {
        const auto at = packer.Insert({image.width, image.height});
        if (!at) {
            Log::Warning("sprite atlas full: '" + name + "' draws as a plain rectangle");
            continue;
        }
        // Picture rows are tightly packed while atlas rows are kSize.x pixels apart, so each row
        // is copied on its own.
        for (int row = 0; row < image.height; ++row)
            std::memcpy(&pixels[(static_cast<size_t>(at->y + row) * kSize.x + at->x) * 4],
                        &image.rgba[static_cast<size_t>(row) * image.width * 4],
                        static_cast<size_t>(image.width) * 4);
        const glm::vec2 texel = 1.f / glm::vec2(kSize);
        // A 64x32 picture at (128, 256) gets uvMin (0.125, 0.25) and uvMax (0.1875, 0.28125).
        _regions[name] = {glm::vec2(*at) * texel,
                          glm::vec2(*at + glm::ivec2(image.width, image.height)) * texel};
    }

    _texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize.x, kSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // One mip level per lookup: blending two costs a software rasteriser twice the texel fetches.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // At level 3 the 8 pixel gap has shrunk to a single texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Also nullptr for a picture that came back empty or did not fit.
const SpriteAtlas::Region* SpriteAtlas::Find(const std::string& key) const {
    const auto it = _regions.find(key);
    return it == _regions.end() ? nullptr : &it->second;
}

}  // namespace mf::sdl
