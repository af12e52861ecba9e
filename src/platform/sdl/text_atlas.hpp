#pragma once
// Text blocks drawn by the toolchain's text rasterizer, cached by content in one coverage texture (white
// text; the colour is applied when drawing, so a label changing colour costs nothing). When the texture fills
// up it is wiped and refilled with what is drawn next; `generation()` tells a pass that its cached regions
// died.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/sdl/atlas_packer.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/text_rasterizer.hpp"

namespace mf::sdl {

class TextAtlas {
public:
    explicit TextAtlas(TextFonts fonts = {});  // needs the renderer's context current
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    using Align = TextAlign;
    struct Block {
        glm::vec2 uvMin, uvMax;  // uvMin at the block's top-left
        glm::ivec2 size;         // pixels
        int lineHeight;          // pixels per line
    };
    // The block for `text` (lines split at '\n'), or nullptr when it cannot be drawn (empty, no font,
    // too large). `outline` > 0 gives the text grown by that many pixels, for an outline behind it.
    const Block* Get(const std::string& text, int pixelSize, bool bold, int outline, Align align);
    uint64_t generation() const { return _generation; }
    GLuint texture() const { return _texture.get(); }
    size_t cachedCount() const { return _blocks.size(); }

    static constexpr int kMaxPixelSize = 256;
    static constexpr size_t kMaxTextBytes = 4096;

private:
    void Wipe();

    std::unique_ptr<TextRasterizer> _rasterizer;
    Texture _texture;
    ShelfPacker _packer;
    uint64_t _generation = 0;
    std::map<std::tuple<std::string, int, bool, int, Align>, Block> _blocks;
};

}  // namespace mf::sdl
