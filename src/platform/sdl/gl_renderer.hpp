#pragma once
// The OpenGL 3.3 core renderer: draws every presentation component of an engine into an off-screen
// target (multisampled on a graphics card), which is then shown in the window and read back for
// screenshots. Order of a frame:
// opaque meshes (one batch, near to far), the sky behind them, ground sprites, translucent meshes back
// to front, trails, particles, floating text, then the UI canvases.
// The number of draw calls depends on which kinds of things are on screen, never on how many.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/text_atlas.hpp"
#include "platform/sprite_source.hpp"

namespace mf {
class Engine;
class GameObject;
class Canvas;
}  // namespace mf

namespace mf::sdl {

class SpriteAtlas;
class MeshPass;
class EffectsPass;
class UiPass;

struct GlRendererOptions {
    // 0: none; below 0: 4 on a graphics card, none on a software rasteriser. Clamped to the driver's.
    int msaaSamples = -1;
    TextFonts fonts;
    const SpriteSource* sprites = nullptr;  // none: every sprite draws as a plain rectangle
};

// What a frame drew; wide enough to hold the sums of a long run's frames too.
struct RenderStats {
    int64_t drawCalls = 0;
    int64_t meshInstances = 0;
    int64_t triangles = 0;  // mesh faces drawn
    int64_t particles = 0;
    int64_t uiQuads = 0;

    RenderStats& operator+=(const RenderStats& o) {
        drawCalls += o.drawCalls;
        meshInstances += o.meshInstances;
        triangles += o.triangles;
        particles += o.particles;
        uiQuads += o.uiQuads;
        return *this;
    }
};

// The average frame of a run from the sums of its frames, as the run's report prints it; empty before
// the first frame.
std::string DescribeAverageFrame(const RenderStats& sum, int64_t frames);

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context; throws std::runtime_error when the context is older or a
    // shader fails to build.
    explicit GlRenderer(GlRendererOptions options = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws a frame of `engine` at `drawableSize` pixels into the off-screen target.
    void Render(Engine& engine, glm::ivec2 drawableSize);
    // Copies the last frame to the window's back buffer, ready for a buffer swap.
    void Present();
    // The last frame as RGBA8, rows from the top; false before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size);

    const RenderStats& stats() const { return _stats; }
    // A line drawn in the top-left corner over everything; empty: none.
    void SetOverlayText(std::string text);
    int msaaSamples() const { return _samples; }
    bool softwareRasterizer() const { return _software; }

private:
    void EnsureTarget(glm::ivec2 size);
    void DrawSky(const struct FrameContext& frame, const glm::vec3& top, const glm::vec3& horizon);
    // One walk down the scene tree: each object's world matrix from its parent's, its drawables handed
    // to their passes, and the root canvases noted for the UI.
    void Gather(const GameObject& object, const glm::mat4& parentWorld, const struct FrameContext& frame,
                bool underCanvas, bool overlay);
    void DrawOverlayLayer(const struct FrameContext& frame);

    GlRendererOptions _options;
    int _samples = 0;
    bool _software = false;
    glm::ivec2 _targetSize{0, 0};
    bool _hasFrame = false;
    Framebuffer _target, _resolved;
    Renderbuffer _targetColor, _targetDepth, _resolvedColor;

    Program _skyProgram;
    struct SkyVertex {
        glm::vec2 ndc;
        glm::vec3 color;
    };
    Buffer _skyVertices;
    VertexArray _skyVao;
    std::vector<SkyVertex> _skyUpload;

    std::unique_ptr<SpriteAtlas> _sprites;
    std::unique_ptr<TextAtlas> _text;
    std::unique_ptr<MeshPass> _meshes;
    std::unique_ptr<EffectsPass> _effects;
    std::unique_ptr<UiPass> _ui;
    // The layer an enabled overlay camera draws over the lower canvases, and its own passes.
    int _overlayLayer = -1;
    std::unique_ptr<MeshPass> _overlayMeshes;
    std::unique_ptr<EffectsPass> _overlayEffects;
    std::vector<const Canvas*> _rootCanvases;
    RenderStats _stats;
};

// Writes RGBA8 rows (from the top) as an opaque PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size);

}  // namespace mf::sdl
