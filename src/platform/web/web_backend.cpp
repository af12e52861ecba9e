#include "platform/web/web_backend.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "platform/web/browser_storage.hpp"
#include "platform/web/web_audio.hpp"
#include "platform/web/web_haptics.hpp"

namespace mf::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kTouchStart = 0, kTouchMove = 1, kTouchEnd = 2;

// The page's masked renderer name hides the graphics driver; the unmasked one tells.
EM_JS(char*, mf_webgl_renderer_name, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var name = "";
    if (gl) {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    }
    var length = lengthBytesUTF8(name) + 1;
    var text = _malloc(length);
    stringToUTF8(name, text, length);
    return text;
});

std::string RendererName() {
    char* raw = mf_webgl_renderer_name();
    std::string name = raw ? raw : "";
    std::free(raw);
    return name;
}

// A software rasteriser (SwiftShader, llvmpipe) pays for every sample on the CPU.
bool SoftwareRasterizer(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"swiftshader", "llvmpipe", "softpipe"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0) return EM_FALSE;
    auto* backend = static_cast<WebBackend*>(self);
    const glm::vec2 at(static_cast<float>(e->canvasX), static_cast<float>(e->canvasY));
    backend->OnPointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN, type == EMSCRIPTEN_EVENT_MOUSEUP, at);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? kTouchStart
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kTouchMove
                                                          : kTouchEnd;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        backend->OnTouch(kind, t.identifier,
                         glm::vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY)));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse copies of the touch
}

EM_BOOL OnKey(int /*type*/, const EmscriptenKeyboardEvent* e, void* self) {
    WebAudio::Resume();
    if (e->repeat || std::string(e->code) != "Space") return EM_FALSE;
    static_cast<WebBackend*>(self)->OnSpace();
    return EM_TRUE;  // no page scroll
}

EM_BOOL ContextLostHandler(int /*type*/, const void* /*reserved*/, void* self) {
    static_cast<WebBackend*>(self)->OnContextLost();
    return EM_TRUE;  // asks the browser to give the context back
}

EM_BOOL ContextRestoredHandler(int /*type*/, const void* /*reserved*/, void* self) {
    static_cast<WebBackend*>(self)->OnContextRestored();
    return EM_FALSE;
}

EM_BOOL OnVisibilityChange(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebBackend::WebBackend(Engine& engine, const WebBackendOptions& options) : _engine(engine) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own target and copies it out: the page's buffer needs no depth,
    // no samples and no alpha.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    _context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (_context <= 0) throw std::runtime_error("this browser gives no WebGL 2 context");
    emscripten_webgl_make_context_current(_context);
    _rendererOptions.sprites = options.sprites;
    const std::string rendererName = RendererName();
    _rendererOptions.msaaSamples = SoftwareRasterizer(rendererName) ? 0 : 4;
    try {
        _renderer = std::make_unique<sdl::GlRenderer>(_rendererOptions);
    } catch (...) {
        emscripten_webgl_destroy_context(_context);
        throw;
    }

    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouse);
    // Moves and the release are followed past the canvas's edge, as a desktop window does.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, ContextLostHandler);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, ContextRestoredHandler);

    Log::Info("web: WebGL 2 on " +
              (rendererName.empty() ? std::string("an unnamed renderer") : rendererName) + ", " +
              std::to_string(_renderer->msaaSamples()) + " samples per pixel");
    engine.SetScreenSize(FitCanvas());
    if (options.audio)
        if (auto audio = WebAudio::Open(options.clips)) engine.SetAudio(std::move(audio));
    engine.SetHaptics(std::make_unique<WebHaptics>());
}

WebBackend::~WebBackend() {
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_make_context_current(_context);
    _renderer.reset();
    emscripten_webgl_destroy_context(_context);
}

glm::ivec2 WebBackend::FitCanvas() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.25, 8.0);
    _cssSize =
        glm::max(glm::vec2(static_cast<float>(cssWidth), static_cast<float>(cssHeight)), glm::vec2(1.f));
    const glm::ivec2 pixels = glm::clamp(glm::ivec2(static_cast<int>(std::lround(cssWidth * ratio)),
                                                    static_cast<int>(std::lround(cssHeight * ratio))),
                                         glm::ivec2(1), glm::ivec2(8192));
    if (pixels != _pixels) {
        emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
        _pixels = pixels;
    }
    return _pixels;
}

glm::vec2 WebBackend::ToPointer(glm::vec2 cssPosition) const {
    // Page coordinates count rows from the top in CSS pixels; the game counts drawn pixels from the bottom.
    const glm::vec2 size(_pixels);
    const glm::vec2 p = cssPosition * (size / _cssSize);
    return {std::clamp(p.x, 0.f, size.x - 1.f), size.y - 1.f - std::clamp(p.y, 0.f, size.y - 1.f)};
}

void WebBackend::OnPointer(bool down, bool up, glm::vec2 cssPosition) {
    if (down || up) WebAudio::Resume();  // a click lets the page's sound start
    if (_finger) return;                 // a finger on the glass steers; the mouse waits
    Input& input = _engine.input();
    if (down) {
        _mouseHeld = true;
        input.SetPointer(true, ToPointer(cssPosition));
    } else if (up) {
        if (!_mouseHeld) return;
        _mouseHeld = false;
        input.SetPointer(false, ToPointer(cssPosition));
    } else {
        input.MovePointer(ToPointer(cssPosition));
    }
}

void WebBackend::OnTouch(int kind, long id, glm::vec2 cssPosition) {
    // Browsers let sound start from the end of a touch, not from its start or its moves.
    if (kind == kTouchEnd) WebAudio::Resume();
    if (kind == kTouchStart && !_finger && !_mouseHeld) _finger = id;
    if (_finger != id) return;  // only the first finger steers
    Input& input = _engine.input();
    const glm::vec2 p = ToPointer(cssPosition);
    if (kind == kTouchMove) {
        input.MovePointer(p);
    } else {
        input.SetPointer(kind == kTouchStart, p);
        if (kind == kTouchEnd) _finger.reset();
    }
}

void WebBackend::OnSpace() {
    _engine.input().PressSpace();
}

void WebBackend::OnVisibility(bool hidden) {
    {
        Engine::Scope scope(_engine);
        _engine.SetFocused(!hidden);
    }
    // The tab may be closed next: what the lost focus stored goes out now, not at the next frame.
    if (hidden) FlushPersistentFolder();
}

void WebBackend::OnContextLost() {
    _contextLost = true;
    Log::Warning("web: the browser took the graphics context away; the picture returns with it");
}

void WebBackend::OnContextRestored() {
    _contextLost = false;
    _rebuildRenderer = true;
}

bool WebBackend::PollEvents(Engine& engine) {
    if (const glm::ivec2 size = FitCanvas(); size != engine.screenSize()) engine.SetScreenSize(size);
    return true;
}

float WebBackend::FrameSeconds() {
    const double now = emscripten_get_now() / 1000.0;
    if (_lastFrame < 0.0) {
        _lastFrame = now;
        return 1.f / 60.f;
    }
    const float seconds = static_cast<float>(now - _lastFrame);
    _lastFrame = now;
    return std::max(seconds, 0.f);
}

void WebBackend::Render(Engine& engine) {
    // A phone may take the context back (the tab in the background, the driver reset): the game goes on
    // without drawing, and the renderer is built afresh when the context returns, as all it held is gone.
    if (_contextLost) return;
    emscripten_webgl_make_context_current(_context);
    if (_rebuildRenderer) {
        _rebuildRenderer = false;
        try {
            _renderer.reset();
            _renderer = std::make_unique<sdl::GlRenderer>(_rendererOptions);
            Log::Info("web: the graphics context is back");
        } catch (const std::exception& e) {
            Log::Error(std::string("web: the renderer cannot start again: ") + e.what());
            _contextLost = true;
            return;
        }
    }
    if (!_renderer) return;
    if (engine.screenSize() != _fittedScreen) {
        FitCanvasesToScreen(engine);
        _fittedScreen = engine.screenSize();
    }
    if (const Camera* camera = engine.mainCamera())
        engine.audio().SetListener(camera->transform().position());
    // The browser shows the canvas when this frame's callback returns: drawn and copied out at once.
    _renderer->Render(engine, _pixels);
    _renderer->Present();
    _statsSum += _renderer->stats();
    ++_framesDrawn;
}

std::string WebBackend::DrawingSummary() const {
    return sdl::DescribeAverageFrame(_statsSum, _framesDrawn);
}

bool WebBackend::SaveScreenshot(Engine& /*engine*/, const std::string& pngPath) {
    if (_contextLost || !_renderer) return false;
    emscripten_webgl_make_context_current(_context);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    if (!_renderer->ReadPixels(rgba, size)) return false;
    if (!sdl::WritePng(pngPath, rgba, size)) {
        Log::Warning("screenshot: cannot write " + pngPath);
        return false;
    }
    return true;
}

}  // namespace mf::web
