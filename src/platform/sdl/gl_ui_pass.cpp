/*
 * Turns the UI tree into a short list of indexed draw calls. Draw sorts the root canvases and runs
 * Collect, which walks the objects depth first and makes quads of images, labels and the overlay;
 * AddQuad clips a quad, stores its four vertices and files it under a batch. BuildIndices then
 * groups the quads by batch for drawing. Walk sets `_clip` before it adds anything, since AddQuad
 * reads the mask from there. A wipe of the text atlas invalidates texture coordinates already
 * stored, so Collect then reports failure and has to be run again.
 */
#include "platform/sdl/gl_ui_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine.hpp"
#include "platform/sdl/gl_shaders.hpp"

namespace mf::sdl {

namespace {
// How many of the latest batches a quad may look back through for one of its kind: keeps the cost
// of a very busy canvas linear.
constexpr size_t kBatchLookBack = 16;

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// w is the cosine of half the angle, so turns below about 0.16 degrees count as none. The absolute
// value is needed because q and -q are the same rotation.
bool IsIdentity(const glm::quat& q) {
    return std::fabs(q.w) > 1.f - 1e-6f;
}

TextAtlas::Align ToAtlas(TextLabel::Align a) {
    switch (a) {
        case TextLabel::Align::Left:
            return TextAtlas::Align::Left;
        case TextLabel::Align::Right:
            return TextAtlas::Align::Right;
        case TextLabel::Align::Center:
            break;
    }
    return TextAtlas::Align::Center;
}
}  // namespace

UiPass::UiPass(const SpriteAtlas& sprites, TextAtlas& text) : _sprites(sprites), _text(text) {
    const std::string vertex = shaders::UiVertex();
    for (int i = 0; i < kUiShadingCount; ++i) {
        const std::string fragment = shaders::UiFragment(static_cast<UiShading>(i));
        _programs[i] = CompileProgram("ui", vertex.c_str(), fragment.c_str());
        const GLuint program = _programs[i].get();
        _uScreen[i] = glGetUniformLocation(program, "uScreen");
        // glUniform1i writes to the program in use, hence the switch first. Units 0 and 1 must
        // match what Draw binds; a program without one of the samplers reports location -1, which
        // OpenGL ignores.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uSprites"), 0);
        glUniform1i(glGetUniformLocation(program, "uText"), 1);
    }

    _vertexBuffer = MakeBuffer();
    _indexBuffer = MakeBuffer();
    _vao = MakeVertexArray();
    glBindVertexArray(_vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const std::pair<GLint, size_t> attributes[] = {
        {2, offsetof(Vertex, position)}, {2, offsetof(Vertex, uv)},       {4, offsetof(Vertex, color)},
        {2, offsetof(Vertex, local)},    {2, offsetof(Vertex, halfSize)}, {2, offsetof(Vertex, params)}};
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].first, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(attributes[i].second));
    }
    glBindVertexArray(0);
}

void UiPass::AddQuad(const Quad& q) {
    // The comparisons here and below are negated so that a NaN alpha or size is rejected along
    // with zero and negative ones.
    if (!(q.color.a > 0.f) || !Finite(q.min) || !Finite(q.max) || !Finite(q.pivot)) return;
    const glm::vec2 size = q.max - q.min;
    if (!(size.x > 0.f) || !(size.y > 0.f)) return;
    const bool rotated = !IsIdentity(q.rotation);
    // Taken before a mask trims the quad, so the local offsets and half size given to the shader
    // describe the full shape and a cut doesn't move its rounded corners.
    const glm::vec2 center = (q.min + q.max) * 0.5f, half = size * 0.5f;
    // The mip level is the quad's own (texels per pixel), worked out here once instead of per pixel.
    float lod = 0.f;
    if (q.shading == UiShading::Sprite) {
        const glm::vec2 texels = glm::abs(q.uvMax - q.uvMin) * glm::vec2(SpriteAtlas::kSize);
        // The axis squeezed hardest decides: 256 by 128 texels shown at 64 by 64 pixels give
        // ratios 4 and 2, so level log2(4) = 2. A sprite at its own size or larger stays at level
        // 0.
        const float ratio = std::max(texels.x / size.x, texels.y / size.y);
        lod = ratio > 1.f ? std::min(std::log2(ratio), static_cast<float>(SpriteAtlas::kMipLevels)) : 0.f;
    }
    // A mask cuts an upright quad down on the CPU, so every card's mask still draws in one batch; only
    // a turned quad needs a scissor rectangle, which starts a new draw call.
    glm::vec2 lo = q.min, hi = q.max;
    std::optional<glm::ivec4> scissor;
    if (_clip.limited && !rotated) {
        lo = glm::max(lo, _clip.min);
        hi = glm::min(hi, _clip.max);
        if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;
    } else if (_clip.limited) {
        // `_half` moves the mask from canvas to screen pixels, and rounding outwards keeps partly
        // covered pixels: 10.4 to 20.2 on screen becomes origin 10, width 11. glScissor rejects a
        // negative size, hence the max.
        const glm::ivec2 a(glm::floor(_clip.min + _half)), b(glm::ceil(_clip.max + _half));
        scissor = glm::ivec4(a, glm::max(b - a, glm::ivec2(0)));
    }
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const auto base = static_cast<uint32_t>(_vertices.size());
    Bounds bounds;
    for (int i = 0; i < 4; ++i) {
        // uvMin is the picture's top-left; canvas y runs up.
        const glm::vec2 t = (corners[i] - q.min) / size;
        // t is measured over the whole quad, so trimming crops the picture instead of squeezing
        // it: with 25 of 100 pixels cut from the left, the left corners get t.x = 0.25.
        const glm::vec2 uv(glm::mix(q.uvMin.x, q.uvMax.x, t.x), glm::mix(q.uvMax.y, q.uvMin.y, t.y));
        glm::vec2 p = corners[i];
        if (rotated) p = q.pivot + glm::vec2(q.rotation * glm::vec3(p - q.pivot, 0.f));
        _vertices.push_back({p + _half, uv, q.color, corners[i] - center, half, {q.radius, lod}});
        bounds.Grow({p + _half, p + _half});
    }
    // Looked up before the reference below is taken, since opening a batch can move the vector's
    // storage.
    const size_t batch = BatchFor(q.shading, scissor, bounds);
    Batch& b = _batches[batch];
    _placed.push_back({batch, b.lastPlaced, base, bounds});
    b.lastPlaced = _placed.size() - 1;
    b.bounds.Grow(bounds);
    b.indexCount += 6;
    ++_quadCount;
}

// Searches back from the newest batch for one to join, or opens a new one. Say a card's plain quad
// is in batch 0 and its text in batch 1: a second card beside it joins batch 0, while one
// overlapping the text stops at batch 1 and opens batch 2.
size_t UiPass::BatchFor(UiShading shading, const std::optional<glm::ivec4>& scissor, const Bounds& bounds) {
    // Joining batch k draws the quad before every later batch: allowed only while none of their quads
    // lies under it.
    auto covers = [&](const Batch& b) {
        // The box round the whole batch is a cheap first test before its quads are checked one by
        // one. A turned quad's box is larger than the quad, so a false hit costs a draw call, not
        // the order.
        if (!b.bounds.Overlaps(bounds)) return false;
        for (size_t p = b.lastPlaced; p != kNone; p = _placed[p].previousInBatch)
            if (_placed[p].bounds.Overlaps(bounds)) return true;
        return false;
    };
    for (size_t k = _batches.size(); k-- > 0 && _batches.size() - k <= kBatchLookBack;) {
        const Batch& b = _batches[k];
        // Matching comes before the overlap test because a batch draws its quads in the order they
        // were added, so overlapping the batch it joins does no harm.
        if (b.shading == shading && b.scissor == scissor) return k;
        if (covers(b)) break;
    }
    _batches.push_back({shading, scissor, {}, kNone, 0, 0});
    return _batches.size() - 1;
}

// A counting sort: the first pass turns counts into start offsets, so batches of 12 and 6 indices
// start at 0 and 12 of 18. The counts then drop to zero and serve as write positions, ending at
// their old values for Draw.
void UiPass::BuildIndices() {
    size_t first = 0;
    for (Batch& b : _batches) {
        b.firstIndex = first;
        first += b.indexCount;
    }
    _indices.resize(first);
    // Each batch filled in the order its quads came, which is their painter's order.
    for (Batch& b : _batches)
        b.indexCount = 0;
    for (const Placed& p : _placed) {
        Batch& b = _batches[p.batch];
        for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            _indices[b.firstIndex + b.indexCount++] = p.firstVertex + i;
    }
}

void UiPass::AddImage(const UIElement& element, const Image& image) {
    const UIElement::Rect rect = element.CanvasRect();
    Quad q{};
    q.pivot = glm::vec2(element.transform().position());
    q.min = rect.min;
    q.max = rect.max;
    q.rotation = element.transform().rotation();
    q.color = glm::clamp(image.color, 0.f, 1.f);
    const glm::vec2 scale = glm::abs(glm::vec2(element.transform().lossyScale()));
    q.radius = std::max(0.f, image.cornerRadius) * std::min(scale.x, scale.y);
    if (!std::isfinite(q.radius)) q.radius = 0.f;
    const SpriteAtlas::Region* region = image.sprite.empty() ? nullptr : _sprites.Find(image.sprite);
    q.shading = region ? UiShading::Sprite : UiShading::Plain;
    if (region) {
        q.uvMin = region->uvMin;
        q.uvMax = region->uvMax;
    }
    AddQuad(q);
}

void UiPass::AddLabel(const GameObject& object, const UIElement* element, const TextLabel& label) {
    if (!_drawText || label.text.empty() || !(label.color.a > 0.f) || !std::isfinite(label.fontSize)) return;
    const int pixels = static_cast<int>(std::lround(std::clamp(label.fontSize, 1.f, 256.f)));
    const TextAtlas::Align align = ToAtlas(label.alignment);
    const bool outlined = label.outlineColor.a > 0.f;
    // Integer division with a minimum of one pixel: 28 pixel text gets an outline of 2, 10 pixel
    // text gets 1.
    const int outline = outlined ? std::max(1, pixels / 14) : 0;
    const TextAtlas::Block* fill = _text.Get(label.text, pixels, label.bold, 0, align);
    const TextAtlas::Block* rim =
        outlined ? _text.Get(label.text, pixels, label.bold, outline, align) : nullptr;
    // Tested after both fetches and before either block is read, because the second fetch can wipe
    // the atlas that holds the first.
    if (_text.generation() != _textGeneration) {
        _textFailed = true;  // blocks fetched earlier this frame are gone; the caller starts over
        return;
    }
    if (!fill) return;

    const Transform& t = object.transform();
    const glm::vec2 pivot(t.position());
    // Without a UIElement the rectangle shrinks to the pivot, so left-aligned text starts there
    // and right-aligned text ends there.
    const UIElement::Rect rect = element ? element->CanvasRect() : UIElement::Rect{pivot, pivot};
    const glm::vec2 scale = glm::abs(glm::vec2(t.lossyScale()));
    const glm::quat rotation = t.rotation();
    const glm::vec2 size = glm::vec2(fill->size) * scale;
    glm::vec2 center = (rect.min + rect.max) * 0.5f;
    switch (label.alignment) {
        case TextLabel::Align::Left:
            center.x = rect.min.x + size.x * 0.5f;
            break;
        case TextLabel::Align::Right:
            center.x = rect.max.x - size.x * 0.5f;
            break;
        case TextLabel::Align::Center:
            break;
    }
    // Unscaled, unrotated text lands on whole pixels so its texels stay sharp.
    const bool crisp =
        IsIdentity(rotation) && std::fabs(scale.x - 1.f) < 1e-4f && std::fabs(scale.y - 1.f) < 1e-4f;
    auto place = [&](const TextAtlas::Block& block, Color color) {
        Quad q{};
        const glm::vec2 s = glm::vec2(block.size) * scale;
        q.min = center - s * 0.5f;
        // Rounded in screen pixels: with `_half` at 400, a left edge at 74.5 is 474.5 on screen
        // and goes to 475, which is 75 on the canvas.
        if (crisp) q.min = glm::round(q.min + _half) - _half;
        q.max = q.min + s;
        q.pivot = pivot;
        q.rotation = rotation;
        q.uvMin = block.uvMin;
        q.uvMax = block.uvMax;
        q.color = glm::clamp(color, 0.f, 1.f);
        q.radius = 0.f;
        q.shading = UiShading::Text;
        AddQuad(q);
    };
    if (rim) place(*rim, label.outlineColor);
    place(*fill, label.color);
}

// Runs after the canvases are walked, so its quads come last and land on top. It is left out of
// the pass without text.
void UiPass::AddOverlay() {
    if (_overlay.empty() || !_drawText || _textFailed) return;
    constexpr int kPixels = 18;
    const TextAtlas::Block* block = _text.Get(_overlay, kPixels, true, 0, TextAtlas::Align::Left);
    if (_text.generation() != _textGeneration) {
        _textFailed = true;
        return;
    }
    if (!block) return;
    _clip = Clip{};
    // The top edge is the height minus `_half`, which differs from `_half` for odd heights: at 601
    // pixels the half is 300 and the top 301.
    const glm::vec2 topLeft(-_half.x + 8.f, static_cast<float>(_screen.y) - _half.y - 8.f);
    const glm::vec2 size(block->size);
    Quad back{};
    back.min = topLeft + glm::vec2(-4.f, -size.y - 2.f);
    back.max = topLeft + glm::vec2(size.x + 4.f, 2.f);
    back.pivot = back.min;
    back.rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    back.color = Color(0.f, 0.f, 0.f, 0.55f);
    back.radius = 4.f;
    back.shading = UiShading::Plain;
    AddQuad(back);
    Quad text{};
    text.min = glm::round(topLeft + glm::vec2(0.f, -size.y) + _half) - _half;
    text.max = text.min + size;
    text.pivot = text.min;
    text.rotation = back.rotation;
    text.uvMin = block->uvMin;
    text.uvMax = block->uvMax;
    text.color = Color(1.f);
    text.shading = UiShading::Text;
    AddQuad(text);
}

// Adds the object, then its children over it in list order. `clip` is a copy, so a mask found here
// reaches the subtree but not the siblings.
void UiPass::Walk(const GameObject& object, Clip clip, bool root) {
    if (_textFailed || !object.alive() || !object.activeSelf()) return;
    // The first live component of each kind counts, as a lookup by type would find it.
    const Canvas* nested = nullptr;
    const UIElement* element = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const RectMask* mask = nullptr;
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        const Component* comp = c.get();
        switch (comp->kind()) {
            case ComponentKind::Canvas:
                if (!nested) nested = static_cast<const Canvas*>(comp);
                break;
            case ComponentKind::UIElement:
                if (!element) element = static_cast<const UIElement*>(comp);
                break;
            case ComponentKind::Image:
                if (!image) image = static_cast<const Image*>(comp);
                break;
            case ComponentKind::Label:
                if (!label) label = static_cast<const TextLabel*>(comp);
                break;
            case ComponentKind::RectMask:
                if (!mask) mask = static_cast<const RectMask*>(comp);
                break;
            default:
                break;
        }
    }
    if (!root && nested && !nested->enabled()) return;
    _clip = clip;
    if (element && image && image->enabled()) AddImage(*element, *image);
    if (label && label->enabled()) AddLabel(object, element, *label);
    // Comes after the object's own image and label, so a mask cuts only what is below it. Nested
    // masks intersect: 0 to 100 with 60 to 200 leaves 60 to 100.
    if (element && mask && mask->enabled()) {
        const UIElement::Rect r = element->CanvasRect();
        clip.min = glm::max(clip.min, r.min);
        clip.max = glm::min(clip.max, r.max);
        clip.limited = true;
        if (!(clip.max.x > clip.min.x) || !(clip.max.y > clip.min.y)) return;  // nothing inside shows
    }
    for (const Transform* child : object.transform().children())
        Walk(child->gameObject(), clip, false);
}

// Starts from empty lists, so it can be repeated within a frame. The atlas generation is noted
// before the walk; a different value later means a wipe, and the result is false.
bool UiPass::Collect(const std::vector<const Canvas*>& rootCanvases, glm::ivec2 screen) {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _placed.clear();
    _quadCount = 0;
    _textFailed = false;
    _textGeneration = _text.generation();
    _screen = screen;
    _half = glm::vec2(screen / 2);  // the canvas origin, halves in whole pixels as the pointer has it
    for (const Canvas* c : rootCanvases)
        Walk(c->gameObject(), Clip{}, true);
    AddOverlay();
    return !_textFailed;
}

void UiPass::Draw(std::vector<const Canvas*> rootCanvases, glm::ivec2 screen, const FrameContext& frame) {
    // By sort order, then in creation order.
    std::stable_sort(rootCanvases.begin(), rootCanvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    _drawText = true;
    // The second try starts with an atlas already cleared of older frames' text, so it has to fit
    // only what this frame shows. If that fails too, images are drawn without labels.
    if (!Collect(rootCanvases, screen) && !Collect(rootCanvases, screen)) {
        _drawText = false;  // this frame's text alone overflows the atlas
        Collect(rootCanvases, screen);
    }
    if (_placed.empty()) return;
    BuildIndices();

    for (int i = 0; i < kUiShadingCount; ++i) {
        glUseProgram(_programs[i].get());
        glUniform2f(_uScreen[i], static_cast<float>(_screen.x), static_cast<float>(_screen.y));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _sprites.texture());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _text.texture());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao.get());
    // The vertex buffer binding isn't part of the vertex array's state, so the upload binds it
    // explicitly. The index buffer binding is, which is why the vertex array is bound first.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
    StreamBuffer(GL_ARRAY_BUFFER, _vertices.data(), _vertices.size() * sizeof(Vertex));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.get());
    StreamBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.data(), _indices.size() * sizeof(uint32_t));
    // The UI's pixels are the logical screen; the drawable may differ (a window being resized).
    const glm::vec2 toDrawable = glm::vec2(frame.screen) / glm::vec2(_screen);
    for (const Batch& b : _batches) {
        glUseProgram(_programs[static_cast<int>(b.shading)].get());
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // Scissor rectangles are in drawable pixels: an 800 pixel wide screen on a 1600 pixel
            // drawable gives factor 2, so x 100 becomes 200.
            const glm::ivec2 lo(glm::floor(glm::vec2(b.scissor->x, b.scissor->y) * toDrawable));
            const glm::ivec2 size(glm::ceil(glm::vec2(b.scissor->z, b.scissor->w) * toDrawable));
            glScissor(lo.x, lo.y, size.x, size.y);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        frame.counter->DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                                    b.firstIndex * sizeof(uint32_t));
    }
    // Left on, the last rectangle would also cut later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace mf::sdl
