/*
 * Serves text blocks from a cache keyed by content and style. On a miss, Get has the rasterizer
 * draw the text, frames the coverage with empty texels, packs it and uploads just that rectangle.
 * When the packer has no room, the whole cache is dropped and the block is tried once more.
 */
#include "platform/sdl/text_atlas.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace mf::sdl {

namespace {
constexpr glm::ivec2 kAtlasSize(2048, 2048);
constexpr int kPadding = 2;
}  // namespace

TextAtlas::TextAtlas(TextFonts fonts)
    : _rasterizer(MakeTextRasterizer(fonts)), _packer(kAtlasSize, kPadding) {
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

TextAtlas::~TextAtlas() = default;

// Every Block pointer handed out before dangles after this, which the raised generation tells
// callers. The texture keeps its old pixels until new blocks overwrite them.
void TextAtlas::Wipe() {
    _blocks.clear();
    _packer.Reset();
    ++_generation;
}

const TextAtlas::Block* TextAtlas::Get(const std::string& text, int pixelSize, bool bold, int outline,
                                       Align align) {
    if (!_rasterizer->ready() || text.empty() || text.size() > kMaxTextBytes) return nullptr;
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, pixelSize);
    const auto key = std::make_tuple(text, pixelSize, bold, outline, align);
    if (const auto it = _blocks.find(key); it != _blocks.end()) return &it->second;

    const std::optional<TextCoverage> rendered = _rasterizer->Render(text, pixelSize, bold, outline, align);
    // The row copy below relies on alpha holding size.x * size.y bytes.
    if (!rendered || rendered->size.x <= 0 || rendered->size.y <= 0 ||
        rendered->alpha.size() < static_cast<size_t>(rendered->size.x) * rendered->size.y)
        return nullptr;

    // One transparent texel around the block: the gap may hold a wiped block's leftovers.
    const glm::ivec2 size = rendered->size, framed = size + 2;
    auto at = _packer.Insert(framed);
    // With nothing cached a wipe would free no room, so the block is simply refused.
    if (!at && !_blocks.empty()) {
        Wipe();
        at = _packer.Insert(framed);
    }
    if (!at) return nullptr;
    std::vector<uint8_t> coverage(static_cast<size_t>(framed.x) * framed.y, 0);
    // A 3x2 block is framed to 5x4, and its rows start at offsets 6 and 11.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(rendered->alpha.begin() + static_cast<std::ptrdiff_t>(y) * size.x, size.x,
                    coverage.begin() + static_cast<std::ptrdiff_t>(y + 1) * framed.x + 1);

    glBindTexture(GL_TEXTURE_2D, _texture.get());
    // Rows are one byte per texel and of any width; the default alignment of 4 would skew them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, framed.x, framed.y, GL_RED, GL_UNSIGNED_BYTE,
                    coverage.data());
    const glm::vec2 texel = 1.f / glm::vec2(kAtlasSize);
    // The region leaves out the frame, so quads match the text's own size.
    const glm::ivec2 inner = *at + 1;
    Block block{glm::vec2(inner) * texel, glm::vec2(inner + size) * texel, size, rendered->lineHeight};
    return &_blocks.emplace(key, block).first->second;
}

}  // namespace mf::sdl
