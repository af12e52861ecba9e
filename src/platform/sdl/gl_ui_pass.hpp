#pragma once
// UI canvases on top of the world, in screen pixels: images as coloured or sprite quads with rounded
// corners, labels from the text atlas, masks as scissor rectangles. Quads share one vertex stream; each
// kind (plain, sprite, text) has its own branch-free program. A quad joins the latest batch of its kind
// and mask unless something drawn after that batch overlaps it, so painter's order holds and a grid of
// cards costs one draw call per kind, not one per card.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sdl/gl_frame.hpp"
#include "platform/sdl/gl_shaders.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/sprite_atlas.hpp"
#include "platform/sdl/text_atlas.hpp"
#include "platform/ui.hpp"

namespace mf {
class Engine;
}

namespace mf::sdl {

class UiPass {
public:
    UiPass(const SpriteAtlas& sprites, TextAtlas& text);  // needs the renderer's context current

    // `rootCanvases`: the enabled canvases on active objects with no canvas above them.
    void Draw(std::vector<const Canvas*> rootCanvases, glm::ivec2 screen, const FrameContext& frame);
    int quadCount() const { return _quadCount; }
    // A line of text in the top-left corner above every canvas (the frame-rate readout); empty: none.
    void SetOverlay(std::string text) { _overlay = std::move(text); }

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;
        glm::vec2 halfSize;
        glm::vec2 params;  // corner radius, mip level of a sprite
    };
    struct Clip {
        glm::vec2 min{-1e9f}, max{1e9f};  // canvas pixels
        bool limited = false;
    };
    struct Bounds {
        glm::vec2 lo{1e9f}, hi{-1e9f};  // screen pixels
        void Grow(const Bounds& b) {
            lo = glm::min(lo, b.lo);
            hi = glm::max(hi, b.hi);
        }
        bool Overlaps(const Bounds& b) const {
            return lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y;
        }
    };
    static constexpr size_t kNone = SIZE_MAX;
    struct Batch {
        UiShading shading;
        std::optional<glm::ivec4> scissor;  // x, y, width, height in pixels
        Bounds bounds;                      // of all its quads
        size_t lastPlaced;                  // its latest quad in `_placed`; they chain back from there
        size_t firstIndex, indexCount;
    };
    struct Placed {
        size_t batch;
        size_t previousInBatch;
        uint32_t firstVertex;
        Bounds bounds;
    };
    struct Quad {
        glm::vec2 pivot;     // canvas position the rotation turns about
        glm::vec2 min, max;  // unrotated rectangle, canvas pixels
        glm::quat rotation;
        glm::vec2 uvMin, uvMax;
        Color color;
        float radius;
        UiShading shading;
    };

    bool Collect(const std::vector<const Canvas*>& rootCanvases, glm::ivec2 screen);
    void Walk(const GameObject& object, Clip clip, bool root);
    void AddImage(const UIElement& element, const Image& image);
    void AddLabel(const GameObject& object, const UIElement* element, const TextLabel& label);
    void AddQuad(const Quad& quad);
    size_t BatchFor(UiShading shading, const std::optional<glm::ivec4>& scissor, const Bounds& bounds);
    void BuildIndices();
    void AddOverlay();

    const SpriteAtlas& _sprites;
    TextAtlas& _text;
    std::array<Program, kUiShadingCount> _programs;
    std::array<GLint, kUiShadingCount> _uScreen{};
    Buffer _vertexBuffer, _indexBuffer;
    VertexArray _vao;

    glm::ivec2 _screen{1, 1};
    glm::vec2 _half{0.f};  // canvas origin in pixels
    Clip _clip;
    bool _textFailed = false;  // a wipe of the text atlas during collection
    uint64_t _textGeneration = 0;
    bool _drawText = true;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Batch> _batches;
    std::vector<Placed> _placed;  // every quad, in the order it was added
    int _quadCount = 0;
    std::string _overlay;
};

}  // namespace mf::sdl
