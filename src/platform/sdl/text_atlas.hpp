#pragma once
// Text blocks rendered by SDL2_ttf, cached by content in one coverage texture (white text; the colour
// is applied when drawing, so a label changing colour costs nothing). When the texture fills up it is
// wiped and refilled with what is drawn next; `generation()` tells a pass that its cached regions died.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/sdl/atlas_packer.hpp"
#include "platform/sdl/gl_util.hpp"

typedef struct _TTF_Font TTF_Font;

namespace mf::sdl {

struct TextFonts {
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class TextAtlas {
public:
    explicit TextAtlas(TextFonts fonts = {});  // needs the renderer's context current
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    enum class Align { Left, Center, Right };  // of the lines of a multi-line block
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
    TTF_Font* Font(int pixelSize, bool bold, int outline);
    void Wipe();

    TextFonts _fonts;
    bool _ttfReady = false;
    bool _warned = false;
    Texture _texture;
    ShelfPacker _packer;
    uint64_t _generation = 0;
    std::map<std::tuple<int, bool, int>, TTF_Font*> _fontCache;
    std::map<std::tuple<std::string, int, bool, int, Align>, Block> _blocks;
};

}  // namespace mf::sdl
