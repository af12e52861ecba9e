/*
 * Turns the engine's scene tree into one finished picture in an off-screen framebuffer, then
 * copies it to the window or hands it out as pixels. Render sizes the target, fills a FrameContext
 * from the camera, empties the passes and lets Gather sort components into them, then draws the
 * passes in an order set by depth and blending. The sky reads the cover collected by the mesh
 * pass, so it has to come after the gathering. Present and ReadPixels work from the last finished
 * frame, tracked by _hasFrame, and read the resolved copy when the target is multisampled. The
 * renderer's methods need its GL context current.
 */
#include "platform/sdl/gl_renderer.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/particles.hpp"
#include "platform/sdl/gl_api.hpp"
#include "platform/sdl/gl_effects_pass.hpp"
#include "platform/sdl/gl_frame.hpp"
#include "platform/sdl/gl_mesh_pass.hpp"
#include "platform/sdl/gl_shaders.hpp"
#include "platform/sdl/gl_ui_pass.hpp"
#include "platform/sdl/sprite_atlas.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"

namespace mf::sdl {

namespace {
// Used when the engine has no main camera; otherwise the camera's background colour takes its
// place.
const glm::vec3 kDefaultSky(0.53f, 0.75f, 0.9f);

// Render tests both a matrix and its inverse with this: a singular matrix can be finite itself,
// but inverting it divides by a zero determinant.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}
// `up` is the vertical part of a unit view direction, 0 at the horizon. Both branches give exactly
// `horizon` at 0, so no seam shows there.
glm::vec3 SkyColor(float up, const glm::vec3& top, const glm::vec3& horizon) {
    // Above the horizon the blue deepens upwards; below it, a slightly darker haze.
    if (up >= 0.f) {
        // The top colour is reached at up = 0.75. Halfway, at 0.375, smoothstep gives 0.5 and the
        // power lifts it to about 0.62, so the blue comes in early.
        const float t = std::pow(glm::smoothstep(0.f, 0.75f, up), 0.7f);
        return glm::mix(horizon, top, t);
    }
    // The edges run downwards: up = -0.175 is halfway to -0.35, which gives 0.5 and a colour of
    // 96% of the horizon's.
    return glm::mix(horizon, horizon * 0.92f, glm::smoothstep(0.f, -0.35f, up));
}
}  // namespace

// Averages are whole numbers, rounded towards zero: 7 draw calls over 2 frames print as 3.
std::string DescribeAverageFrame(const RenderStats& sum, int64_t frames) {
    if (frames <= 0) return {};
    const auto average = [&](int64_t total) { return static_cast<long long>(total / frames); };
    // snprintf cuts a longer line at 159 characters instead of writing past the buffer.
    char text[160];
    std::snprintf(text, sizeof text,
                  "per frame: %lld draw calls, %lld meshes, %lld triangles, %lld particles, %lld UI quads",
                  average(sum.drawCalls), average(sum.meshInstances), average(sum.triangles),
                  average(sum.particles), average(sum.uiQuads));
    return text;
}

GlRenderer::GlRenderer(GlRendererOptions options) : _options(std::move(options)) {
    // Checked before anything is built, so an unsuitable context ends in this message and not in a
    // later shader error.
    if (const std::string problem = GlVersionProblem(CurrentGlVersion()); !problem.empty())
        throw std::runtime_error(problem);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int wanted = _options.msaaSamples;
    if (wanted < 0) {
        // A software rasteriser pays for every sample on the CPU, and frame rate matters more there.
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString may return null, which std::string must not be built from.
        const std::string renderer = name ? name : "";
        _software =
            renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
        // The name is looked up only for a negative request, so _software keeps its default of
        // false when the caller gives a count.
        wanted = _software ? 0 : 4;
    }
    // A request for 8 samples on a driver that allows 4 becomes 4. The inner max keeps the upper
    // bound from falling below the lower one.
    _samples = std::clamp(wanted, 0, std::max(0, static_cast<int>(maxSamples)));

    _skyProgram = CompileProgram("sky", shaders::SkyVertex().c_str(), shaders::SkyFragment().c_str());
    _skyVertices = MakeBuffer();
    _skyVao = MakeVertexArray();
    glBindVertexArray(_skyVao.get());
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so this
    // binding has to come before the two attribute set-ups.
    glBindBuffer(GL_ARRAY_BUFFER, _skyVertices.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, ndc)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, color)));
    glBindVertexArray(0);

    // The effects and UI passes are constructed from both atlases, so these come first. As members
    // declared earlier, the atlases are also destroyed after the passes.
    _sprites = std::make_unique<SpriteAtlas>(_options.sprites);
    _text = std::make_unique<TextAtlas>(_options.fonts);
    _meshes = std::make_unique<MeshPass>();
    _effects = std::make_unique<EffectsPass>(*_sprites, *_text);
    _ui = std::make_unique<UiPass>(*_sprites, *_text);
    // Overlay objects get passes of their own because they are drawn later, against a cleared
    // depth buffer, and must not mix with the world's batches.
    _overlayMeshes = std::make_unique<MeshPass>();
    _overlayEffects = std::make_unique<EffectsPass>(*_sprites, *_text);
}

// Defined here because the header only forward-declares the pass types, and unique_ptr needs the
// complete type to delete one.
GlRenderer::~GlRenderer() = default;

void GlRenderer::SetOverlayText(std::string text) {
    _ui->SetOverlay(std::move(text));
}

// Keeps the target when the size is unchanged and rebuilds it otherwise. On return _targetSize
// holds the clamped size, which the rest of the frame uses in place of the window's.
void GlRenderer::EnsureTarget(glm::ivec2 size) {
    // A minimised window may report 0 x 0; it becomes a 1 x 1 target, as zero-sized storage would
    // leave the framebuffer incomplete.
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(16384));
    if (size == _targetSize && _target) return;
    _targetSize = size;
    // New storage holds no picture yet, so Present and ReadPixels refuse until Render has finished
    // again.
    _hasFrame = false;
    auto makeRenderbuffer = [&](GLenum format, int samples) {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        glBindRenderbuffer(GL_RENDERBUFFER, id);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        return Renderbuffer(id);
    };
    auto makeFramebuffer = [](GLuint color, GLuint depth) {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        glBindFramebuffer(GL_FRAMEBUFFER, id);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        // The resolved framebuffer passes 0 here: it only receives colour from a blit and needs no
        // depth.
        if (depth)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        Framebuffer fb(id);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // An empty handle stands for an incomplete framebuffer; the loop below tests for it.
        return complete ? std::move(fb) : Framebuffer();
    };
    // Drawing into our own target, even unsampled, is far cheaper than into the window's buffer on a
    // software rasteriser, and it can be read back at any time for screenshots.
    while (true) {
        // Runs at most twice. If the multisampled set is incomplete, _samples drops to 0 and the
        // second round leaves the loop whether or not it succeeded. Colour and depth need the same
        // sample count to be complete together.
        _targetColor = makeRenderbuffer(GL_RGBA8, _samples);
        _targetDepth = makeRenderbuffer(GL_DEPTH24_STENCIL8, _samples);
        _target = makeFramebuffer(_targetColor.get(), _targetDepth.get());
        if (_samples > 0) {
            _resolvedColor = makeRenderbuffer(GL_RGBA8, 0);
            _resolved = makeFramebuffer(_resolvedColor.get(), 0);
        } else {
            // Drops what a failed multisampled round may have left behind; an unsampled target is
            // read directly.
            _resolved = Framebuffer();
            _resolvedColor.Reset();
        }
        if ((_target && (_resolved || _samples == 0)) || _samples == 0) break;
        Log::Warning("renderer: no multisampled target, edges will not be smoothed");
        // The member itself is changed, so later resizes do not try multisampling again and
        // msaaSamples() reports 0.
        _samples = 0;
    }
    // _target is empty here, so a later call with the same size tries again instead of returning
    // early.
    if (!_target) throw std::runtime_error("renderer: the driver cannot make an off-screen target");
}

// Expects Gather to have run, since the cover comes from the meshes added in this frame. Render
// turns depth writes off, or the depth test, before the call.
void GlRenderer::DrawSky(const FrameContext& frame, const glm::vec3& top, const glm::vec3& horizon) {
    // The gradient is worked out on a coarse grid of the screen on the CPU: a full-screen shader with a
    // matrix per pixel costs more than all the meshes on a software rasteriser. Cells wholly behind an
    // opaque flat face are left out; the rest of a row is drawn as a few wide quads.
    constexpr int kColumns = 8, kRows = 48;
    // Turns screen positions back into world positions. Render sets hasCamera only if this inverse
    // is finite.
    const glm::mat4 inverse = frame.hasCamera ? glm::inverse(frame.viewProjection) : glm::mat4(1.f);
    const SkyCover* cover = frame.hasCamera ? &_meshes->skyCover() : nullptr;
    auto ndcAt = [](int column, int row) {
        return glm::vec2(-1.f + 2.f * static_cast<float>(column) / kColumns,
                         -1.f + 2.f * static_cast<float>(row) / kRows);
    };
    auto at = [&](int column, int row) {
        const glm::vec2 ndc = ndcAt(column, row);
        // Without a camera the gradient follows the screen: from -0.35 at the bottom edge to 0.65
        // at the top, with the horizon a little below the middle.
        float up = ndc.y * 0.5f + 0.15f;
        if (frame.hasCamera) {
            // A point on the far plane, still to be divided by w. The line from the camera to it
            // is the view direction through this grid corner.
            const glm::vec4 far = inverse * glm::vec4(ndc, 1.f, 1.f);
            const glm::vec3 direction = glm::vec3(far) / far.w - frame.cameraPosition;
            const float length = glm::length(direction);
            // A zero or overflowing length keeps the screen-based value, so no NaN reaches the
            // colour.
            if (length > 0.f && std::isfinite(length)) up = direction.y / length;
        }
        return SkyVertex{ndc, SkyColor(up, top, horizon)};
    };
    // A pixel past a cell's edge may still be shaded with it: the test takes in a pixel more each way.
    const glm::vec2 margin = 2.f / glm::vec2(glm::max(frame.screen, glm::ivec2(1)));
    _skyUpload.clear();
    for (int row = 0; row < kRows; ++row) {
        bool hidden[kColumns];
        for (int column = 0; column < kColumns; ++column)
            hidden[column] =
                cover && cover->Hides(ndcAt(column, row) - margin, ndcAt(column + 1, row + 1) + margin);
        // Joins neighbouring visible cells into one quad. With only column 3 hidden, a row gives
        // quads over columns 0 to 3 and 4 to 8: 12 vertices instead of 42.
        for (int column = 0; column < kColumns;) {
            if (hidden[column]) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < kColumns && !hidden[end])
                ++end;
            // Colours are worked out at the quad's four corners and interpolated between them, so
            // a wide quad is coarser sideways, while the 48 rows keep the vertical steps fine.
            const SkyVertex a = at(column, row), b = at(end, row), c = at(end, row + 1),
                            d = at(column, row + 1);
            for (const SkyVertex& v : {a, b, c, a, c, d})
                _skyUpload.push_back(v);
            column = end;
        }
    }
    // Opaque faces hide the whole grid, so there is nothing to upload or draw.
    if (_skyUpload.empty()) return;
    glUseProgram(_skyProgram.get());
    glBindVertexArray(_skyVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _skyVertices.get());
    StreamBuffer(GL_ARRAY_BUFFER, _skyUpload.data(), _skyUpload.size() * sizeof(SkyVertex));
    frame.counter->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_skyUpload.size()));
    glBindVertexArray(0);
}

// An inactive object returns before its children are visited, so its whole subtree goes undrawn.
// `underCanvas` and `overlay` pass down from parent to child.
void GlRenderer::Gather(const GameObject& object, const glm::mat4& parentWorld, const FrameContext& frame,
                        bool underCanvas, bool overlay) {
    if (!object.alive() || !object.activeSelf()) return;
    // Once set, the flag holds for the whole subtree, even for children on another layer.
    // _overlayLayer must be settled before the walk starts.
    overlay = overlay || (_overlayLayer >= 0 && object.layer == _overlayLayer);
    MeshPass& meshes = overlay ? *_overlayMeshes : *_meshes;
    EffectsPass& effects = overlay ? *_overlayEffects : *_effects;
    const glm::mat4 world = parentWorld * object.transform().localMatrix();
    bool hasCanvas = false;
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        const ComponentKind kind = c->kind();
        if (kind == ComponentKind::Canvas) {
            // Set even for a disabled canvas, so canvases on its children do not become roots in
            // its place.
            hasCanvas = true;
            // Nested canvases draw with their root.
            if (!underCanvas && c->enabled()) _rootCanvases.push_back(static_cast<const Canvas*>(c.get()));
        }
        // Comes after the canvas case on purpose: the UI is still collected when there is no
        // usable camera.
        if (!frame.hasCamera || !c->enabled()) continue;
        switch (kind) {
            case ComponentKind::Mesh:
                meshes.Add(static_cast<const MeshRenderer&>(*c), world, frame);
                break;
            case ComponentKind::Sprite:
                effects.AddSprite(static_cast<const SpriteRenderer&>(*c), world, frame);
                break;
            case ComponentKind::Particles:
                effects.AddParticles(static_cast<const ParticleSystem&>(*c), frame);
                break;
            case ComponentKind::Trail:
                effects.AddTrail(static_cast<const TrailRenderer&>(*c), frame);
                break;
            case ComponentKind::Text3D:
                effects.AddText(static_cast<const TextMesh&>(*c), world);
                break;
            default:
                break;
        }
    }
    for (const Transform* child : object.transform().children())
        Gather(child->gameObject(), world, frame, underCanvas || hasCanvas, overlay);
}

// Builds and finishes one frame. The steps depend on each other: target, camera, clearing,
// gathering, world, overlays and UI, then the resolve.
void GlRenderer::Render(Engine& engine, glm::ivec2 drawableSize) {
    EnsureTarget(drawableSize);
    DrawCounter counter;
    FrameContext frame;
    frame.screen = _targetSize;
    frame.settings = engine.renderSettings();
    frame.time = engine.time().time();
    // The counter lives on this stack frame, so nothing may keep the context after Render returns.
    frame.counter = &counter;

    const Camera* camera = engine.mainCamera();
    glm::vec3 top = kDefaultSky;
    if (camera) {
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        // Applied right to left: world to view, then view to clip space.
        frame.viewProjection = frame.projection * frame.view;
        const Transform& t = camera->transform();
        frame.cameraPosition = t.position();
        const glm::quat r = t.rotation();
        frame.cameraRight = r * glm::vec3(1.f, 0.f, 0.f);
        frame.cameraUp = r * glm::vec3(0.f, 1.f, 0.f);
        // The camera looks along its local +Z axis.
        frame.cameraForward = r * glm::vec3(0.f, 0.f, 1.f);
        // A camera scaled to nothing or fed NaN draws the sky and the UI, never garbage.
        frame.hasCamera = Finite(frame.viewProjection) && Finite(glm::inverse(frame.viewProjection));
        top = glm::clamp(glm::vec3(camera->backgroundColor), 0.f, 1.f);
    }
    const glm::vec3 fog = glm::clamp(glm::vec3(frame.settings.fogColor), 0.f, 1.f);
    // With fog on, the horizon is 85% fog colour, so distant meshes fade into a similar sky.
    // Without it, the top colour moves 30% towards white: 0.53 becomes about 0.67.
    const glm::vec3 horizon =
        frame.settings.fog ? glm::mix(top, fog, 0.85f) : glm::mix(top, glm::vec3(1.f), 0.3f);

    glBindFramebuffer(GL_FRAMEBUFFER, _target.get());
    glViewport(0, 0, _targetSize.x, _targetSize.y);
    // glClear obeys the scissor box and the depth mask, so both are reset before it, whatever
    // earlier drawing left set.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(top.r, top.g, top.b, 1.f);
    ClearDepthToFar();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The passes collect by adding, so without these calls the last frame's objects would be drawn
    // again.
    _meshes->Clear();
    _effects->Clear();
    _overlayMeshes->Clear();
    _overlayEffects->Clear();
    _rootCanvases.clear();
    _overlayLayer = -1;
    // Has to finish before the walk, as Gather compares layers with the result. If several cameras
    // name a layer, the last one visited wins.
    engine.ForEachActive<Camera>([&](Camera& c) {
        if (c.overlayLayer >= 0) _overlayLayer = c.overlayLayer;
    });
    // Starts at the roots only; Gather reaches the children itself, and starting from them too
    // would draw them twice.
    for (const auto& object : engine.objects())
        if (!object->transform().parent()) Gather(*object, glm::mat4(1.f), frame, false, false);
    if (frame.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        // The sky lies exactly at the cleared far depth, so equal depths must pass; GL_LESS would
        // reject it.
        glDepthFunc(GL_LEQUAL);
        _meshes->DrawOpaque(frame);
        // A software rasteriser starts on what it has at a flush: the opaque world is filled in while
        // the overlays and the UI are still being built.
        glFlush();
        // The sky after the opaque world, on the far plane: only the pixels nothing covers are shaded.
        glDepthMask(GL_FALSE);
        DrawSky(frame, top, horizon);

        // Depth is still tested but not written: the opaque world hides translucent things, while
        // they do not cut each other out.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // every program writes premultiplied alpha
        _effects->DrawGround(frame);
        _meshes->DrawTransparent(frame);
        _effects->DrawOverlays(frame);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        DrawSky(frame, top, horizon);
    }

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (_overlayLayer >= 0 && frame.hasCamera) {
        std::vector<const Canvas*> lower, upper;
        // Canvases ordered 0 or below go behind the overlay objects, those from 1 up in front of
        // them.
        for (const Canvas* c : _rootCanvases)
            (c->sortOrder <= 0 ? lower : upper).push_back(c);
        _ui->Draw(lower, engine.screenSize(), frame);
        DrawOverlayLayer(frame);
        // DrawOverlayLayer leaves the depth test on, which could hide parts of the upper canvases.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        _ui->Draw(upper, engine.screenSize(), frame);
    } else {
        _ui->Draw(_rootCanvases, engine.screenSize(), frame);
    }
    glDisable(GL_BLEND);

    if (_samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _target.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolved.get());
        // Averages the samples into the plain target. A multisampled source needs equal source and
        // destination sizes.
        glBlitFramebuffer(0, 0, _targetSize.x, _targetSize.y, 0, 0, _targetSize.x, _targetSize.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();  // the rest of the frame goes to the rasteriser now, not when it is shown
    _hasFrame = true;

    _stats.drawCalls = counter.drawCalls;
    _stats.meshInstances = _meshes->instanceCount() + _overlayMeshes->instanceCount();
    _stats.triangles = _meshes->triangleCount() + _overlayMeshes->triangleCount();
    _stats.particles = _effects->particleCount() + _overlayEffects->particleCount();
    _stats.uiQuads = _ui->quadCount();
}

void GlRenderer::DrawOverlayLayer(const FrameContext& frame) {
    // Its own depth: the chest stands in front of everything the world pass drew.
    glDisable(GL_SCISSOR_TEST);
    // Must come before the clear, which leaves the depth buffer alone while writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    _overlayMeshes->DrawOpaque(frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent overlay items test against the opaque ones just drawn without writing depth of
    // their own.
    glDepthMask(GL_FALSE);
    _overlayMeshes->DrawTransparent(frame);
    _overlayEffects->DrawOverlays(frame);
    glDepthMask(GL_TRUE);
}

// Copies pixel for pixel without scaling, at the size of the last Render.
void GlRenderer::Present() {
    if (!_hasFrame) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _samples > 0 ? _resolved.get() : _target.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _targetSize.x, _targetSize.y, 0, 0, _targetSize.x, _targetSize.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Waits for the copy (and the frame before it). Without this, llvmpipe lost the next frame drawn into
    // the target after it had been a copy's source; the buffer swap would wait for the same anyway.
    glFinish();
}

// On false, both outputs are left untouched.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!_hasFrame) return false;
    size = _targetSize;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(size.x) * size.y * 4);
    // glReadPixels cannot read a multisampled framebuffer, hence the resolved copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _samples > 0 ? _resolved.get() : _target.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; pictures start at the top.
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(size.x) * 4;
    // Flips the rows: in a picture 3 rows high, output row 0 comes from row 2 and row 1 stays in
    // place.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size) {
    // Rejects empty sizes and buffers too short for the loop below; a longer buffer is accepted
    // and its tail ignored.
    if (size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<size_t>(size.x) * size.y * 4) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * size.y * 3);
    // Drops the alpha byte: pixel 2 moves from bytes 8 to 10 into bytes 6 to 8.
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
    // The last argument is the length of a row in bytes; the rows are packed without padding.
    return stbi_write_png(path.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3) != 0;
}

}  // namespace mf::sdl
