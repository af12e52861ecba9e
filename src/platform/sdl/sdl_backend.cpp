#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "platform/ui.hpp"

namespace mf {

std::unique_ptr<Backend> CreateSdlBackend(Engine& engine, const SdlBackendOptions& options) {
    return std::make_unique<sdl::SdlBackend>(engine, options);
}

namespace sdl {

namespace {
constexpr auto kSixtyHz = std::chrono::microseconds(16667);
// Swaps this many times in a row faster than the display refreshes mean vsync is not really on.
constexpr int kFastSwapsBeforeSleeping = 30;

// The cores this process may run on (a container or taskset may allow fewer than the machine has).
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, SDL_GetCPUCount());
}

// Without a graphics card the software rasteriser shades on one thread per core by default. Twice as
// many keep every core shading while the game's own thread waits or works out the next frame (measured
// on 2 cores: level 1 110 -> 150 fps, level 8 78 -> 88); a graphics driver ignores the setting, and
// one the player set is kept.
void TuneSoftwareRasterizer() {
    const std::string threads = std::to_string(2 * UsableCores());
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
}
}  // namespace

SdlBackend::SdlBackend(Engine& engine, const SdlBackendOptions& options)
    : _vsync(options.vsync), _fixedFrameSeconds(std::max(options.fixedFrameSeconds, 0.f)) {
    TuneSoftwareRasterizer();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const glm::ivec2 size = glm::clamp(options.windowSize, glm::ivec2(64), glm::ivec2(8192));
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("SDL window: " + error);
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("OpenGL 3.3 core context: " + error);
    }
    SDL_GL_MakeCurrent(_window, _context);
    try {
        GlRendererOptions rendererOptions;
        rendererOptions.msaaSamples = options.msaaSamples;
        rendererOptions.sprites = options.sprites;
        _renderer = std::make_unique<GlRenderer>(rendererOptions);
    } catch (...) {
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    if (_vsync && SDL_GL_SetSwapInterval(1) != 0) _sleepPacing = true;
    if (!_vsync) SDL_GL_SetSwapInterval(0);

    engine.SetScreenSize(drawableSize());
    if (options.audio)
        if (auto audio = SdlAudio::Open(options.clips)) engine.SetAudio(std::move(audio));
}

SdlBackend::~SdlBackend() {
    SDL_GL_MakeCurrent(_window, _context);
    _renderer.reset();  // its GL objects go with the context still current
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlBackend::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return glm::max(glm::ivec2(w, h), glm::ivec2(1));
}

glm::vec2 SdlBackend::ToPointer(float drawableX, float drawableY) const {
    // SDL counts rows from the top; the game counts them from the bottom, so row 0 becomes row h - 1.
    const glm::vec2 size(drawableSize());
    const float x = std::clamp(drawableX, 0.f, size.x - 1.f);
    const float y = std::clamp(drawableY, 0.f, size.y - 1.f);
    return {x, size.y - 1.f - y};
}

bool SdlBackend::HandleEvent(Engine& engine, const SDL_Event& event) {
    Input& input = engine.input();
    // Window coordinates to drawable pixels (they differ on high-density screens).
    const auto windowToDrawable = [this](int x, int y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        const glm::vec2 scale = glm::vec2(drawableSize()) / glm::max(glm::vec2(ww, wh), glm::vec2(1.f));
        return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
    };
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED)
                engine.SetScreenSize(drawableSize());
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocused(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; their synthesised mouse copies would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _finger)
                break;
            const glm::vec2 p = windowToDrawable(event.button.x, event.button.y);
            input.SetPointer(event.type == SDL_MOUSEBUTTONDOWN, ToPointer(p.x, p.y));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID || _finger) break;
            const glm::vec2 p = windowToDrawable(event.motion.x, event.motion.y);
            input.MovePointer(ToPointer(p.x, p.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int64_t id = static_cast<int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN && !_finger) _finger = id;
            if (_finger != id) break;  // only the first finger steers
            const glm::vec2 size(drawableSize());
            const glm::vec2 p = ToPointer(event.tfinger.x * size.x, event.tfinger.y * size.y);
            if (event.type == SDL_FINGERMOTION) {
                input.MovePointer(p);
            } else {
                input.SetPointer(event.type == SDL_FINGERDOWN, p);
                if (event.type == SDL_FINGERUP) _finger.reset();
            }
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_SPACE && !event.key.repeat) input.PressSpace();
            break;
        default:
            break;
    }
    return true;
}

bool SdlBackend::PollEvents(Engine& engine) {
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!HandleEvent(engine, event)) keepRunning = false;
    if (const glm::ivec2 size = drawableSize(); size != engine.screenSize()) engine.SetScreenSize(size);
    return keepRunning;
}

float SdlBackend::FrameSeconds() {
    if (_fixedFrameSeconds > 0.f) return _fixedFrameSeconds;
    const Clock::time_point now = Clock::now();
    if (_firstFrame) {
        _firstFrame = false;
        _lastFrame = now;
        return 1.f / 60.f;
    }
    const float seconds = std::chrono::duration<float>(now - _lastFrame).count();
    _lastFrame = now;
    return std::max(seconds, 0.f);
}

void SdlBackend::Pace() {
    if (!_vsync) return;
    const Clock::time_point now = Clock::now();
    if (!_sleepPacing) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(_window);
        const int hz =
            (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                ? mode.refresh_rate
                : 60;
        const auto tooSoon = std::chrono::duration<double>(0.8 / hz);
        if (_lastSwap != Clock::time_point() && now - _lastSwap < tooSoon)
            ++_fastSwaps;
        else
            _fastSwaps = 0;
        _lastSwap = now;
        if (_fastSwaps < kFastSwapsBeforeSleeping) return;
        _sleepPacing = true;
    }
    // Deadlines follow each other by a sixtieth of a second; after a stall of more than a frame the
    // clock starts afresh instead of rushing catch-up frames.
    if (_nextDeadline == Clock::time_point() || now - _nextDeadline > kSixtyHz) _nextDeadline = now;
    _nextDeadline += kSixtyHz;
    std::this_thread::sleep_until(_nextDeadline);
}

void SdlBackend::Render(Engine& engine) {
    SDL_GL_MakeCurrent(_window, _context);
    // Canvases are built at the screen's size of their day: only a resize needs them fitted again.
    if (engine.screenSize() != _fittedScreen) {
        FitCanvasesToScreen(engine);
        _fittedScreen = engine.screenSize();
    }
    // Sounds are panned from where the player looks.
    if (const Camera* camera = engine.mainCamera())
        engine.audio().SetListener(camera->transform().position());
    // The frame drawn last time goes on screen first, then this one is drawn and sent off: a software
    // rasteriser fills it in while the game works out the next frame, instead of the game waiting for
    // it. The picture trails the game by one frame.
    if (_frameWaiting) {
        _renderer->Present();
        SDL_GL_SwapWindow(_window);
        Pace();
    }
    _renderer->Render(engine, drawableSize());
    _frameWaiting = true;
    _statsSum += _renderer->stats();
    ++_framesDrawn;
}

std::string SdlBackend::DrawingSummary() const {
    return DescribeAverageFrame(_statsSum, _framesDrawn);
}

bool SdlBackend::SaveScreenshot(Engine& /*engine*/, const std::string& pngPath) {
    SDL_GL_MakeCurrent(_window, _context);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    if (!_renderer->ReadPixels(rgba, size)) return false;
    if (!WritePng(pngPath, rgba, size)) {
        Log::Warning("screenshot: cannot write " + pngPath);
        return false;
    }
    return true;
}

}  // namespace sdl
}  // namespace mf
