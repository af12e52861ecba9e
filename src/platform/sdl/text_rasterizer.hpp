#pragma once
// Turns a block of text into white coverage for the text atlas to pack. Each toolchain brings its own
// font library: SDL2_ttf on the desktop, stb_truetype in the browser; the atlas and the passes are the
// same for both.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mf::sdl {

struct TextFonts {
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

enum class TextAlign { Left, Center, Right };  // of the lines of a multi-line block

struct TextCoverage {
    glm::ivec2 size{0, 0};
    std::vector<uint8_t> alpha;  // size.x * size.y, rows from the top
    int lineHeight = 0;          // pixels per line
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // False when no text can be drawn at all (the library did not start); said once in the log.
    virtual bool ready() const = 0;
    // Lines split at '\n'; `outline` > 0 grows the glyphs by that many pixels. Nothing for text the
    // fonts cannot draw (only newlines, a font that does not open).
    virtual std::optional<TextCoverage> Render(const std::string& text, int pixelSize, bool bold, int outline,
                                               TextAlign align) = 0;
};

// The toolchain's rasterizer; it reports its own failures and never throws.
std::unique_ptr<TextRasterizer> MakeTextRasterizer(const TextFonts& fonts);

}  // namespace mf::sdl
