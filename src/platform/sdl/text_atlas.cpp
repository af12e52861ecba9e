#include "platform/sdl/text_atlas.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/log.hpp"

namespace mf::sdl {

namespace {
constexpr glm::ivec2 kAtlasSize(2048, 2048);
constexpr int kPadding = 2;
}  // namespace

TextAtlas::TextAtlas(TextFonts fonts) : _fonts(std::move(fonts)), _packer(kAtlasSize, kPadding) {
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady)
        Log::Warning(std::string("text: SDL_ttf unavailable, labels are not drawn: ") + TTF_GetError());
    _texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    const std::vector<uint8_t> zeros(static_cast<size_t>(kAtlasSize.x) * kAtlasSize.y, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize.x, kAtlasSize.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextAtlas::~TextAtlas() {
    for (auto& [key, font] : _fontCache)
        if (font) TTF_CloseFont(font);
    if (_ttfReady) TTF_Quit();
}

TTF_Font* TextAtlas::Font(int pixelSize, bool bold, int outline) {
    const auto key = std::make_tuple(pixelSize, bold, outline);
    if (const auto it = _fontCache.find(key); it != _fontCache.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? _fonts.bold : _fonts.regular).c_str(), pixelSize);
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

void TextAtlas::Wipe() {
    _blocks.clear();
    _packer.Reset();
    ++_generation;
}

const TextAtlas::Block* TextAtlas::Get(const std::string& text, int pixelSize, bool bold, int outline,
                                       Align align) {
    if (!_ttfReady || text.empty() || text.size() > kMaxTextBytes) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, pixelSize);
    const auto key = std::make_tuple(text, pixelSize, bold, outline, align);
    if (const auto it = _blocks.find(key); it != _blocks.end()) return &it->second;

    TTF_Font* font = Font(pixelSize, bold, outline);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) return nullptr;  // nothing but newlines, or glyphs the font cannot draw
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;

    // One transparent texel around the block: the gap may hold a wiped block's leftovers.
    const glm::ivec2 size(rgba->w, rgba->h), framed = size + 2;
    auto at = _packer.Insert(framed);
    if (!at && !_blocks.empty()) {
        Wipe();
        at = _packer.Insert(framed);
    }
    if (!at) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(framed.x) * framed.y, 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < size.y; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < size.x; ++x)
            coverage[static_cast<size_t>(y + 1) * framed.x + x + 1] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    glBindTexture(GL_TEXTURE_2D, _texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, framed.x, framed.y, GL_RED, GL_UNSIGNED_BYTE,
                    coverage.data());
    const glm::vec2 texel = 1.f / glm::vec2(kAtlasSize);
    const glm::ivec2 inner = *at + 1;
    Block block{glm::vec2(inner) * texel, glm::vec2(inner + size) * texel, size, TTF_FontLineSkip(font)};
    return &_blocks.emplace(key, block).first->second;
}

}  // namespace mf::sdl
