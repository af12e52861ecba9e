#pragma once
// The game in a browser tab: html5.h for the page's events, WebGL 2 for drawing (the desktop's GL
// renderer), OpenAL for sound. Implements the Backend contract (platform/backend.hpp):
//   - the canvas "#canvas" is as large as the page lays it out (the whole screen of a phone held
//     upright), drawn at the device's pixel ratio so text and edges stay sharp; the screen size follows
//     it as the phone turns or the window changes;
//   - the first finger of a touch, else the left mouse button, is the primary pointer (pixels from the
//     bottom-left, y up); touches are kept from scrolling or zooming the page; Space;
//   - sound starts at the first touch, click or key, as browsers allow;
//   - a hidden tab loses the focus (the session closes) and writes the stored files out;
//   - a lost WebGL context stops the drawing, not the game; the renderer is rebuilt when it returns;
//   - FrameSeconds: real time between frames; Render draws and leaves the frame for the browser to show.

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/backend.hpp"
#include "platform/clip_source.hpp"
#include "platform/sdl/gl_renderer.hpp"
#include "platform/sprite_source.hpp"

namespace mf {

class Engine;

struct WebBackendOptions {
    bool audio = true;
    // Each must outlive the backend; none: plain rectangles, silence.
    const SpriteSource* sprites = nullptr;
    const ClipSource* clips = nullptr;
};

namespace web {

class WebBackend : public Backend {
public:
    // Throws std::runtime_error when the page gives no WebGL 2 context.
    WebBackend(Engine& engine, const WebBackendOptions& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool PollEvents(Engine& engine) override;
    float FrameSeconds() override;
    void Render(Engine& engine) override;
    bool SaveScreenshot(Engine& engine, const std::string& pngPath) override;
    std::string DrawingSummary() const override;

    // What the page's event handlers call (public for the C callbacks only).
    void OnPointer(bool down, bool up, glm::vec2 cssPosition);
    void OnTouch(int kind, long id, glm::vec2 cssPosition);
    void OnSpace();
    void OnVisibility(bool hidden);
    void OnContextLost();
    void OnContextRestored();

private:
    glm::ivec2 FitCanvas();  // canvas pixels = CSS size x device pixel ratio
    glm::vec2 ToPointer(glm::vec2 cssPosition) const;

    Engine& _engine;
    int _context = 0;  // the WebGL context handle
    sdl::GlRendererOptions _rendererOptions;
    std::unique_ptr<sdl::GlRenderer> _renderer;
    bool _contextLost = false;
    bool _rebuildRenderer = false;  // the context came back without the renderer's objects
    glm::ivec2 _pixels{1, 1};
    glm::vec2 _cssSize{1.f, 1.f};
    glm::ivec2 _fittedScreen{0, 0};
    std::optional<long> _finger;
    bool _mouseHeld = false;
    double _lastFrame = -1.0;
    sdl::RenderStats _statsSum;
    int _framesDrawn = 0;
};

}  // namespace web
}  // namespace mf
