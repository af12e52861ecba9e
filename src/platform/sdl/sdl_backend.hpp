#pragma once
// The real game window: SDL2 for the window, events and clock, the OpenGL renderer for drawing and
// SDL2_mixer for sound. Implements the Backend contract (platform/backend.hpp):
//   - PollEvents: left mouse button and motion, or the first finger of a touch screen, as the primary
//     pointer (pixels from the bottom-left, y up); Space; window close; the screen size follows the
//     window's drawable size;
//   - FrameSeconds: real time measured between calls;
//   - Render: shows the frame drawn last time and paces it (vsync, else a 60 Hz sleep; none when vsync
//     is off), then draws this one;
//     root canvases are kept the size of the screen, so the UI follows a resized window;
//   - SaveScreenshot: the last frame as a PNG.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/backend.hpp"
#include "platform/clip_source.hpp"
#include "platform/sdl/gl_renderer.hpp"
#include "platform/sprite_source.hpp"

typedef struct SDL_Window SDL_Window;
typedef void* SDL_GLContext;
typedef union SDL_Event SDL_Event;

namespace mf {

struct SdlBackendOptions {
    glm::ivec2 windowSize{540, 960};
    bool vsync = true;  // false: no pacing at all (frame-rate measurements)
    bool audio = true;
    int msaaSamples = -1;  // 0: none; below 0: chosen by the renderer (none on software GL)
    // Above 0: every frame lasts exactly this long for the game, whatever the real time (screenshots
    // and measurements that must show the same moment on any machine). 0: the real clock.
    float fixedFrameSeconds = 0.f;
    std::string title = "mergefront";
    // What it can draw and play, given by the app; each must outlive the backend. None: plain
    // rectangles, silence.
    const SpriteSource* sprites = nullptr;
    const ClipSource* clips = nullptr;
};

// Throws std::runtime_error with SDL's message when no window or OpenGL 3.3 core context can be made.
std::unique_ptr<Backend> CreateSdlBackend(Engine& engine, const SdlBackendOptions& options);

namespace sdl {

class SdlBackend : public Backend {
public:
    SdlBackend(Engine& engine, const SdlBackendOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool PollEvents(Engine& engine) override;
    float FrameSeconds() override;
    void Render(Engine& engine) override;
    bool SaveScreenshot(Engine& engine, const std::string& pngPath) override;
    std::string DrawingSummary() const override;

    // One event as PollEvents handles it; false for a request to quit.
    bool HandleEvent(Engine& engine, const SDL_Event& event);
    glm::ivec2 drawableSize() const;
    const RenderStats& renderStats() const { return _renderer->stats(); }
    GlRenderer& renderer() { return *_renderer; }
    bool pacedBySleep() const { return _sleepPacing; }
    SDL_Window* window() const { return _window; }

private:
    glm::vec2 ToPointer(float windowX, float windowY) const;
    void Pace();

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<GlRenderer> _renderer;
    bool _vsync = true;
    bool _frameWaiting = false;  // drawn into the target, not yet shown
    bool _sleepPacing = false;
    int _fastSwaps = 0;              // consecutive swaps that returned far too soon for a working vsync
    std::optional<int64_t> _finger;  // the touch that drives the pointer
    using Clock = std::chrono::steady_clock;
    Clock::time_point _lastFrame;
    bool _firstFrame = true;
    float _fixedFrameSeconds = 0.f;
    glm::ivec2 _fittedScreen{0, 0};  // the screen size the canvases were last fitted to
    Clock::time_point _lastSwap;
    Clock::time_point _nextDeadline;
    RenderStats _statsSum;  // over every frame drawn, for the report
    int _framesDrawn = 0;
};

}  // namespace sdl
}  // namespace mf
