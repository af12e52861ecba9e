#pragma once
// UI canvases on top of the world, in screen pixels: images as coloured or sprite quads with rounded
// corners, labels from the text atlas, masks as scissor rectangles. Quads share one vertex stream and
// one program; only a change of mask starts a new draw call.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sdl/gl_frame.hpp"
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
        glm::vec3 params;  // corner radius, texture mode, mip level of a sprite
    };
    struct Clip {
        glm::vec2 min{-1e9f}, max{1e9f};  // canvas pixels
        bool limited = false;
    };
    struct Batch {
        std::optional<glm::ivec4> scissor;  // x, y, width, height in pixels
        size_t firstIndex, indexCount;
    };
    struct Quad {
        glm::vec2 pivot;     // canvas position the rotation turns about
        glm::vec2 min, max;  // unrotated rectangle, canvas pixels
        glm::quat rotation;
        glm::vec2 uvMin, uvMax;
        Color color;
        float radius, mode;
    };

    bool Collect(const std::vector<const Canvas*>& rootCanvases, glm::ivec2 screen);
    void Walk(const GameObject& object, Clip clip, bool root);
    void AddImage(const UIElement& element, const Image& image);
    void AddLabel(const GameObject& object, const UIElement* element, const TextLabel& label);
    void AddQuad(const Quad& quad);
    void AddOverlay();

    const SpriteAtlas& _sprites;
    TextAtlas& _text;
    Program _program;
    GLint _uScreen = -1;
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
    int _quadCount = 0;
    std::string _overlay;
};

}  // namespace mf::sdl
