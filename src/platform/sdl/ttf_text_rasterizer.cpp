// Text through SDL2_ttf, with its fonts opened once per size and style.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <tuple>

#include "platform/log.hpp"
#include "platform/sdl/text_rasterizer.hpp"

namespace mf::sdl {

namespace {

// Keeps SDL_ttf running for its lifetime, and owns each font it opened. Render fetches a font
// through Font, draws the block as a white surface and keeps only its alpha.
class TtfTextRasterizer : public TextRasterizer {
public:
    explicit TtfTextRasterizer(TextFonts fonts) : _fonts(std::move(fonts)) {
        _ready = TTF_Init() == 0;
        if (!_ready)
            Log::Warning(std::string("text: SDL_ttf unavailable, labels are not drawn: ") + TTF_GetError());
    }
    // Fonts must be closed before the library quits. Null entries are fonts that failed to open,
    // and TTF_Quit only answers an init that succeeded.
    ~TtfTextRasterizer() override {
        for (auto& [key, font] : _fontCache)
            if (font) TTF_CloseFont(font);
        if (_ready) TTF_Quit();
    }
    // A copy would close the same fonts a second time.
    TtfTextRasterizer(const TtfTextRasterizer&) = delete;
    TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

    bool ready() const override { return _ready; }

    std::optional<TextCoverage> Render(const std::string& text, int pixelSize, bool bold, int outline,
                                       TextAlign align) override {
        if (!_ready) return std::nullopt;
        TTF_Font* font = Font(pixelSize, bold, outline);
        if (!font) return std::nullopt;
        // Set on every call, because blocks of different alignment share one cached font.
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
        // A wrap width of 0 breaks lines only at '\n'. Drawn in opaque white, the glyphs leave
        // their coverage in the alpha channel.
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!rendered) return std::nullopt;  // nothing but newlines, or glyphs the font cannot draw
        // RGBA32 means R, G, B, A in byte order on any machine, which puts alpha at byte 3 of each
        // pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return std::nullopt;
        TextCoverage coverage;
        coverage.size = {rgba->w, rgba->h};
        coverage.lineHeight = TTF_FontLineSkip(font);
        coverage.alpha.resize(static_cast<size_t>(rgba->w) * rgba->h);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            // Surface rows may be padded, so they are stepped by pitch and not by width * 4; the
            // coverage is written without gaps.
            const auto* row =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                coverage.alpha[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return coverage;
    }

private:
    // Outline is part of the key because it is a setting of the font itself: sharing one font
    // between a label and its outline would mean switching it back and forth.
    TTF_Font* Font(int pixelSize, bool bold, int outline) {
        const auto key = std::make_tuple(pixelSize, bold, outline);
        if (const auto it = _fontCache.find(key); it != _fontCache.end()) return it->second;
        TTF_Font* font = TTF_OpenFont((bold ? _fonts.bold : _fonts.regular).c_str(), pixelSize);
        // One warning covers all sizes and styles, as each new key would otherwise log its own
        // failure.
        if (!font && !_warned) {
            _warned = true;
            Log::Warning(std::string("text: cannot open the font, labels are not drawn: ") + TTF_GetError());
        }
        if (font) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            TTF_SetFontOutline(font, outline);
        }
        _fontCache[key] = font;  // a failure is remembered too: no retry every frame
        return font;
    }

    TextFonts _fonts;
    bool _ready = false;
    bool _warned = false;
    std::map<std::tuple<int, bool, int>, TTF_Font*> _fontCache;
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeTextRasterizer(const TextFonts& fonts) {
    return std::make_unique<TtfTextRasterizer>(fonts);
}

}  // namespace mf::sdl
