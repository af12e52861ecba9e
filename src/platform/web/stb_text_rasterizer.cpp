// Text through stb_truetype: the browser build has no FreeType. Sizes are pixels per em, as SDL2_ttf
// reads them at 72 dpi, so a label is as large in the browser as on the desktop.

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "platform/log.hpp"
#include "platform/sdl/text_rasterizer.hpp"
#include "platform/web/utf8.hpp"

namespace mf::sdl {

namespace {

// The info points into the bytes, so they must not be resized or replaced once Load has
// initialised it.
struct LoadedFont {
    std::vector<unsigned char> bytes;  // stb_truetype reads the glyphs from here for as long as it lives
    stbtt_fontinfo info{};
    bool ok = false;
};

// The coverage grown by `radius` pixels in every direction: the outline drawn behind a label.
void Dilate(std::vector<uint8_t>& alpha, glm::ivec2 size, int radius) {
    if (radius <= 0) return;
    // Reads come from a copy: reading the buffer being written would grow pixels that had only
    // just been grown.
    const std::vector<uint8_t> source = alpha;
    std::vector<int> reach(static_cast<size_t>(2 * radius + 1));
    // Half the width of a disc at each row offset, which makes the outline round: radius 2 gives
    // 0, 1, 2, 1, 0 for dy from -2 to 2.
    for (int dy = -radius; dy <= radius; ++dy)
        reach[static_cast<size_t>(dy + radius)] =
            static_cast<int>(std::floor(std::sqrt(static_cast<float>(radius * radius - dy * dy))));
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            uint8_t best = 0;
            // Full coverage cannot be exceeded, so the remaining rows are skipped once 255 is
            // found.
            for (int dy = -radius; dy <= radius && best < 255; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= size.y) continue;
                const int w = reach[static_cast<size_t>(dy + radius)];
                const uint8_t* row = source.data() + static_cast<size_t>(sy) * size.x;
                for (int sx = std::max(0, x - w); sx <= std::min(size.x - 1, x + w); ++sx)
                    best = std::max(best, row[sx]);
            }
            alpha[static_cast<size_t>(y) * size.x + x] = best;
        }
    }
}

// Holds both fonts and renders a label in two passes: the first splits the text and measures its
// lines, the second draws the glyphs into a buffer of the measured size. Both passes must add up
// advances and kerning in the same way, or the alignment would no longer match what is drawn.
class StbTextRasterizer : public TextRasterizer {
public:
    explicit StbTextRasterizer(const TextFonts& fonts) {
        _bold = Load(fonts.bold);
        _regular = Load(fonts.regular);
    }

    bool ready() const override { return _bold->ok || _regular->ok; }

    std::optional<TextCoverage> Render(const std::string& text, int pixelSize, bool bold, int outline,
                                       TextAlign align) override {
        // Either font stands in for the other when one failed to load. With neither loaded this
        // picks the bold one, and the check below returns no picture.
        const LoadedFont& font = (bold && _bold->ok) || !_regular->ok ? *_bold : *_regular;
        if (!font.ok || pixelSize <= 0) return std::nullopt;
        const stbtt_fontinfo& info = font.info;
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        // The descent is negative in stb_truetype, so subtracting it adds height. At scale 1/32 an
        // ascent of 960, descent of -256 and line gap of 64 give a baseline of 30, a glyph height
        // of 38 and a line height of 40.
        const int baseline = static_cast<int>(std::ceil(ascent * scale));
        const int lineHeight =
            std::max(1, static_cast<int>(std::lround((ascent - descent + lineGap) * scale)));
        const int glyphHeight = std::max(1, static_cast<int>(std::ceil((ascent - descent) * scale)));

        // Starts with one line, so text without a newline still has a line to fill. Carriage
        // returns are dropped, which makes a CRLF pair break the line once.
        std::vector<std::vector<char32_t>> lines(1);
        for (const char32_t c : DecodeUtf8(text)) {
            if (c == U'\n')
                lines.emplace_back();
            else if (c != U'\r')
                lines.back().push_back(c);
        }
        std::vector<float> widths;
        float widest = 0.f;
        for (const auto& line : lines) {
            float width = 0.f;
            for (size_t i = 0; i < line.size(); ++i) {
                int advance = 0, bearing = 0;
                stbtt_GetCodepointHMetrics(&info, static_cast<int>(line[i]), &advance, &bearing);
                width += advance * scale;
                if (i + 1 < line.size())
                    width += stbtt_GetCodepointKernAdvance(&info, static_cast<int>(line[i]),
                                                           static_cast<int>(line[i + 1])) *
                             scale;
            }
            widths.push_back(width);
            widest = std::max(widest, width);
        }
        if (widest <= 0.f) return std::nullopt;  // nothing but newlines

        TextCoverage coverage;
        coverage.lineHeight = lineHeight;
        const int pad = outline;
        // The last line needs only its glyph height, without the gap: three lines at line height
        // 40, glyph height 38 and outline 2 take 80 + 38 + 4 = 122 rows.
        coverage.size = {static_cast<int>(std::ceil(widest)) + 2 * pad,
                         lineHeight * static_cast<int>(lines.size() - 1) + glyphHeight + 2 * pad};
        coverage.alpha.assign(static_cast<size_t>(coverage.size.x) * coverage.size.y, 0);
        std::vector<uint8_t> glyph;
        for (size_t l = 0; l < lines.size(); ++l) {
            // The room left on this line: with a widest line of 100 and this one 60, it starts 0,
            // 20 or 40 pixels in for left, centre and right.
            const float slack = widest - widths[l];
            float x = static_cast<float>(pad) + (align == TextAlign::Left    ? 0.f
                                                 : align == TextAlign::Right ? slack
                                                                             : slack * 0.5f);
            const int y = pad + static_cast<int>(l) * lineHeight + baseline;
            const auto& line = lines[l];
            for (size_t i = 0; i < line.size(); ++i) {
                const int codepoint = static_cast<int>(line[i]);
                // The pen keeps its fraction so that spacing does not drift through rounding: at x
                // = 12.75 the glyph is rasterised with a shift of 0.75 and placed from pixel 12.
                const float shift = x - std::floor(x);
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetCodepointBitmapBoxSubpixel(&info, codepoint, scale, scale, shift, 0.f, &x0, &y0, &x1,
                                                    &y1);
                const int w = x1 - x0, h = y1 - y0;
                // A space has an empty box: nothing is drawn, but the pen still advances below.
                if (w > 0 && h > 0) {
                    glyph.assign(static_cast<size_t>(w) * h, 0);
                    stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0.f,
                                                      codepoint);
                    // The box is relative to the pen on the baseline with y down, so y0 is
                    // negative for the part of a glyph above it.
                    Blend(coverage, glyph, {w, h}, {static_cast<int>(std::floor(x)) + x0, y + y0});
                }
                int advance = 0, bearing = 0;
                stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
                x += advance * scale;
                if (i + 1 < line.size())
                    x += stbtt_GetCodepointKernAdvance(&info, codepoint, static_cast<int>(line[i + 1])) *
                         scale;
            }
        }
        // Comes after all the glyphs, and grows into the padding reserved on each side; an outline
        // of 0 leaves the coverage as it is.
        Dilate(coverage.alpha, coverage.size, outline);
        return coverage;
    }

private:
    // Returns an object even on failure, with ok left false, so the members can be dereferenced
    // without a null check.
    static std::shared_ptr<LoadedFont> Load(const std::string& path) {
        auto font = std::make_shared<LoadedFont>();
        std::ifstream in(path, std::ios::binary);
        if (in) font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An empty or unreadable file gives -1, which keeps stb_truetype from being called on
        // missing data.
        const int offset = font->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
        font->ok = offset >= 0 && stbtt_InitFont(&font->info, font->bytes.data(), offset) != 0;
        if (!font->ok) Log::Warning("text: cannot open the font " + path + ", its labels are not drawn");
        return font;
    }

    // Glyphs may overlap a little (kerning, accents): the stronger coverage wins.
    static void Blend(TextCoverage& into, const std::vector<uint8_t>& glyph, glm::ivec2 size, glm::ivec2 at) {
        for (int gy = 0; gy < size.y; ++gy) {
            const int y = at.y + gy;
            // Widths come from advances, not from the ink, so a glyph may reach past the buffer;
            // those pixels are dropped.
            if (y < 0 || y >= into.size.y) continue;
            for (int gx = 0; gx < size.x; ++gx) {
                const int x = at.x + gx;
                if (x < 0 || x >= into.size.x) continue;
                uint8_t& texel = into.alpha[static_cast<size_t>(y) * into.size.x + x];
                texel = std::max(texel, glyph[static_cast<size_t>(gy) * size.x + gx]);
            }
        }
    }

    std::shared_ptr<LoadedFont> _bold, _regular;
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeTextRasterizer(const TextFonts& fonts) {
    return std::make_unique<StbTextRasterizer>(fonts);
}

}  // namespace mf::sdl
