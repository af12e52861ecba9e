/*
 * Gathers a frame's sprites, trails, particles and texts in CPU lists, then draws them blended in
 * two steps. The order is Clear, the Add methods, DrawGround, then DrawOverlays. Trails become
 * triangles as soon as they are added, while the other kinds wait: sprites and particles to be
 * sorted by depth, texts to get their places in the text atlas. Sprites, trails and texts share
 * one vertex format and buffer, and particles have their own. DrawOverlays reuses the trail
 * vertices' list for the text, so the trails are gone from it after a frame with text.
 */
#include "platform/sdl/gl_effects_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/sdl/gl_shaders.hpp"

namespace mf::sdl {

namespace {
// Stored in each vertex, so quads with and without a picture can go out in one draw call.
constexpr float kModePlain = 0.f, kModeSprite = 1.f, kModeText = 2.f, kModeRibbon = 3.f;
constexpr int kWorldTextPixels = 64;        // floating text is rendered at this size and scaled in the world
constexpr int kWorldTextOutlinePixels = 5;  // the rim of outlined floating text, at that size

// A NaN position would also give a NaN depth, which breaks the ordering that the depth sorts rely
// on.
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

EffectsPass::EffectsPass(const SpriteAtlas& sprites, TextAtlas& text) : _sprites(sprites), _text(text) {
    const std::string vertex = shaders::EffectVertex();
    // The index doubles as the EffectShading value, and UseEffectProgram looks programs up the
    // same way.
    for (int i = 0; i < kEffectShadingCount; ++i) {
        EffectProgram& e = _effectPrograms[i];
        const std::string fragment = shaders::EffectFragment(static_cast<EffectShading>(i));
        e.program = CompileProgram("effect", vertex.c_str(), fragment.c_str());
        const GLuint program = e.program.get();
        e.viewProjection = glGetUniformLocation(program, "uViewProjection");
        e.fog.Find(program);
        // glUniform1i writes to the program in use. The sampler units stay with the program, so
        // setting them once is enough; they must match the units UseEffectProgram binds the
        // atlases to.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uSprites"), 0);
        glUniform1i(glGetUniformLocation(program, "uText"), 1);
    }

    _effectVertices = MakeBuffer();
    _effectVao = MakeVertexArray();
    glBindVertexArray(_effectVao.get());
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so both
    // binds have to come before the attribute setup.
    glBindBuffer(GL_ARRAY_BUFFER, _effectVertices.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));

    _particleProgram =
        CompileProgram("particle", shaders::ParticleVertex().c_str(), shaders::ParticleFragment().c_str());
    _uParticleViewProjection = glGetUniformLocation(_particleProgram.get(), "uViewProjection");
    _uRight = glGetUniformLocation(_particleProgram.get(), "uRight");
    _uUp = glGetUniformLocation(_particleProgram.get(), "uUp");
    _particleFog.Find(_particleProgram.get());

    _particleVertices = MakeBuffer();
    _particleVao = MakeVertexArray();
    glBindVertexArray(_particleVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _particleVertices.get());
    const auto pstride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(1);
    // Centre, size and colour advance per vertex like the corner does, so the upload has to repeat
    // them for all six vertices of a particle.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, instance.center)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, instance.size)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, instance.color)));
    glBindVertexArray(0);
}

// _plainSprites counts entries of _spriteQuads, so the two must be reset together. _groundVertices
// and _particleUpload are missing here because they are emptied right before they are refilled.
void EffectsPass::Clear() {
    _spriteQuads.clear();
    _plainSprites = 0;
    _overlayVertices.clear();
    _particles.clear();
    _texts.clear();
}

// Splits the quad along the diagonal from corner 0 to corner 2. The corners must run around the
// rim; in any other order the two triangles overlap or cross.
void EffectsPass::PushQuad(std::vector<Vertex>& out, const Vertex (&c)[4]) {
    out.push_back(c[0]);
    out.push_back(c[1]);
    out.push_back(c[2]);
    out.push_back(c[0]);
    out.push_back(c[2]);
    out.push_back(c[3]);
}

void EffectsPass::AddSprite(const SpriteRenderer& sprite, const glm::mat4& model, const FrameContext& frame) {
    const Color color = glm::clamp(sprite.color, 0.f, 1.f);
    // Written as a negated test so that a NaN alpha is dropped as well.
    if (!(color.a > 0.f)) return;
    const SpriteAtlas::Region* region = _sprites.Find(sprite.sprite);
    const glm::vec2 uvMin = region ? region->uvMin : glm::vec2(0.f),
                    uvMax = region ? region->uvMax : glm::vec2(0.f);
    const float mode = region ? kModeSprite : kModePlain;
    // The picture's top lies towards the object's +z.
    const glm::vec3 local[4] = {
        {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, {-0.5f, 0.f, 0.5f}};
    // v runs against z: the +z corners take uvMin.y, the picture's top edge.
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    SpriteQuad quad{};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p(model * glm::vec4(local[i], 1.f));
        // Leaves before anything is stored, so the quad list and the plain count stay in step.
        if (!Finite(p)) return;
        quad.corners[i] = {p, uv[i], color, mode};
    }
    // One depth for the whole quad, taken at the object's origin, keeps its corners together in
    // the sort.
    quad.depth = frame.ViewDepth(glm::vec3(model[3]));
    _spriteQuads.push_back(quad);
    if (!region) ++_plainSprites;
}

// Turns the points into a ribbon facing the camera, one quad per pair of neighbours. Both quads at
// an inner point compute the same two edge vertices there, so the ribbon has no gaps.
void EffectsPass::AddTrail(const TrailRenderer& trail, const FrameContext& frame) {
    const auto& points = trail.points();
    if (points.size() < 2 || !(trail.time > 0.f)) return;
    const size_t n = points.size();
    // The sideways direction is perpendicular to both the path and the line to the eye. The path
    // direction comes from the points on either side, or from the point itself at an end. If the
    // points coincide or the path runs straight at the eye, the cross product vanishes and the
    // camera's right stands in.
    auto side = [&](size_t i) {
        const glm::vec3 a = points[i == 0 ? 0 : i - 1].position, b = points[std::min(i + 1, n - 1)].position;
        glm::vec3 s = glm::cross(b - a, frame.cameraPosition - points[i].position);
        const float len = glm::length(s);
        return len > 1e-6f ? s / len : frame.cameraRight;
    };
    auto at = [&](size_t i, float edge) {
        // Age as a share of the trail's time: at time 10, a point born at 9 in a trail of 2
        // seconds has t = 0.5. With widths from 1 to 0 it is 0.5 wide, its edges 0.25 to each
        // side.
        const float t = std::clamp(static_cast<float>((frame.time - points[i].born) / trail.time), 0.f, 1.f);
        const float width = std::max(0.f, trail.startWidth + (trail.endWidth - trail.startWidth) * t);
        const Color color = glm::clamp(trail.startColor + (trail.endColor - trail.startColor) * t, 0.f, 1.f);
        return Vertex{points[i].position + side(i) * (width * 0.5f * edge), {0.f, edge}, color, kModeRibbon};
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        // A bad point costs only the segments that touch it.
        if (!Finite(points[i].position) || !Finite(points[i + 1].position)) continue;
        const Vertex quad[4] = {at(i, -1.f), at(i + 1, -1.f), at(i + 1, 1.f), at(i, 1.f)};
        PushQuad(_overlayVertices, quad);
    }
}

void EffectsPass::AddParticles(const ParticleSystem& system, const FrameContext& frame) {
    const float endSize = system.sizeOverLifetimeEnd;
    for (const ParticleSystem::Particle& p : system.particles()) {
        const Color color = glm::clamp(system.ParticleColor(p), 0.f, 1.f);
        if (!(color.a > 0.f)) continue;
        // Without a positive lifetime the division is avoided and the particle counts as fully
        // aged.
        const float life = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        // The factor goes from 1 at birth to endSize: size 2 with endSize 0.5 gives 2 * 0.75 = 1.5
        // at half life.
        const float size = p.size * (1.f + (endSize - 1.f) * life);
        const glm::vec3 center = system.ParticleWorldPosition(p);
        if (!(size > 0.f) || !Finite(center)) continue;
        // The sign of the size carries the additive flag, which is why sizes that are not positive
        // had to be dropped above. Both kinds can then share one sorted list and one draw.
        _particles.push_back({frame.ViewDepth(center), {center, system.additive ? -size : size, color}});
    }
}

void EffectsPass::AddText(const TextMesh& text, const glm::mat4& model) {
    if (text.text.empty() || !(text.color.a > 0.f) || !(text.characterSize > 0.f)) return;
    const glm::vec3 position(model[3]);
    // Only position and scale are taken from the matrix, since the text is laid out along the
    // camera's axes. Column lengths are never negative, so a mirroring scale does not mirror the
    // text.
    const glm::vec2 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])));
    if (!Finite(position) || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return;
    Color outline = glm::clamp(text.outlineColor, 0.f, 1.f);
    outline.a *= glm::clamp(text.color.a, 0.f, 1.f);  // the rim fades with its word
    _texts.push_back(
        {text.text, glm::clamp(text.color, 0.f, 1.f), position, scale, text.characterSize, outline});
}

void EffectsPass::UseEffectProgram(const FrameContext& frame, EffectShading shading) {
    const EffectProgram& e = _effectPrograms[static_cast<int>(shading)];
    glUseProgram(e.program.get());
    glUniformMatrix4fv(e.viewProjection, 1, GL_FALSE, &frame.viewProjection[0][0]);
    e.fog.Set(frame);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _sprites.texture());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _text.texture());
    // Leaves unit 0 active, so that a later texture bind does not land on the text atlas's unit.
    glActiveTexture(GL_TEXTURE0);
}

// Expects the effect program to be in use already; an empty list draws nothing.
void EffectsPass::DrawVertices(const FrameContext& frame, const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(_effectVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _effectVertices.get());
    StreamBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(Vertex));
    frame.counter->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

void EffectsPass::DrawGround(const FrameContext& frame) {
    if (_spriteQuads.empty()) return;
    // Farthest first, as blending needs. The stable sort keeps sprites of equal depth in the order
    // they were added, so they don't swap from frame to frame.
    std::stable_sort(_spriteQuads.begin(), _spriteQuads.end(),
                     [](const SpriteQuad& a, const SpriteQuad& b) { return a.depth > b.depth; });
    _groundVertices.clear();
    for (const SpriteQuad& q : _spriteQuads)
        PushQuad(_groundVertices, q.corners);
    const bool allPlain = _plainSprites == static_cast<int>(_spriteQuads.size());
    // One shading has to cover the whole batch: with 5 sprites, 2 of them plain, it is Mixed.
    UseEffectProgram(frame, _plainSprites == 0 ? EffectShading::Sprite
                            : allPlain         ? EffectShading::Plain
                                               : EffectShading::Mixed);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values move the depth towards the eye: the first grows with the polygon's slope,
    // the second is a constant step. It is switched off after the draw so that later passes are
    // not shifted.
    glPolygonOffset(-1.f, -4.f);
    DrawVertices(frame, _groundVertices);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Appends the quads of all pending texts, or returns false as soon as a lookup has changed the
// atlas generation. Quads appended before that hold stale coordinates, so the caller must clear
// the list.
bool EffectsPass::BuildTextVertices(const FrameContext& frame) {
    const uint64_t generation = _text.generation();
    for (const PendingText& t : _texts) {
        const TextAtlas::Block* block =
            _text.Get(t.text, kWorldTextPixels, true, 0, TextAtlas::Align::Center);
        const bool outlined = t.outline.a > 0.f;
        const TextAtlas::Block* rim = outlined ? _text.Get(t.text, kWorldTextPixels, true,
                                                           kWorldTextOutlinePixels, TextAtlas::Align::Center)
                                               : nullptr;
        // Tested after both lookups and before either block is read, because the rim's lookup may
        // wipe the fill's block.
        if (_text.generation() != generation) return false;  // earlier blocks of this frame were wiped
        if (!block || block->lineHeight <= 0) continue;
        // Makes a line characterSize units tall. With characterSize 0.5 and a line of 80 pixels, a
        // pixel is 0.00625 units, so a block 320 pixels wide spans 2 units at scale 1. The rim
        // uses the same factor with its own pixel size, so the two stay in proportion.
        const float unitsPerPixel = t.characterSize / static_cast<float>(block->lineHeight);
        // The rim first, the fill over it, both centred on the word's place.
        auto place = [&](const TextAtlas::Block& b, Color color) {
            const glm::vec3 right =
                frame.cameraRight * (static_cast<float>(b.size.x) * unitsPerPixel * t.scale.x * 0.5f);
            const glm::vec3 up =
                frame.cameraUp * (static_cast<float>(b.size.y) * unitsPerPixel * t.scale.y * 0.5f);
            const Vertex quad[4] = {
                {t.position - right - up, {b.uvMin.x, b.uvMax.y}, color, kModeText},
                {t.position + right - up, {b.uvMax.x, b.uvMax.y}, color, kModeText},
                {t.position + right + up, {b.uvMax.x, b.uvMin.y}, color, kModeText},
                {t.position - right + up, {b.uvMin.x, b.uvMin.y}, color, kModeText},
            };
            PushQuad(_overlayVertices, quad);
        };
        if (rim) place(*rim, t.outline);
        place(*block, t.color);
    }
    return true;
}

void EffectsPass::DrawOverlays(const FrameContext& frame) {
    if (!_overlayVertices.empty()) {  // the trails; the floating text comes after the particles
        UseEffectProgram(frame, EffectShading::Ribbon);
        DrawVertices(frame, _overlayVertices);
    }

    if (!_particles.empty()) {
        std::stable_sort(_particles.begin(), _particles.end(),
                         [](const SortedParticle& a, const SortedParticle& b) { return a.depth > b.depth; });
        _particleUpload.clear();
        // The same two triangles as in PushQuad, around a centre at zero.
        constexpr glm::vec2 kCorners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                           {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
        for (const SortedParticle& p : _particles)
            for (const glm::vec2& corner : kCorners)
                _particleUpload.push_back({corner, p.instance});
        glUseProgram(_particleProgram.get());
        glUniformMatrix4fv(_uParticleViewProjection, 1, GL_FALSE, &frame.viewProjection[0][0]);
        glUniform3fv(_uRight, 1, &frame.cameraRight[0]);
        glUniform3fv(_uUp, 1, &frame.cameraUp[0]);
        _particleFog.Set(frame);
        glBindVertexArray(_particleVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, _particleVertices.get());
        StreamBuffer(GL_ARRAY_BUFFER, _particleUpload.data(),
                     _particleUpload.size() * sizeof(ParticleVertex));
        frame.counter->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_particleUpload.size()));
        glBindVertexArray(0);
    }

    if (!_texts.empty()) {
        // The trails have already been uploaded and drawn, so their list is free for the text.
        _overlayVertices.clear();
        // When the atlas is wiped midway, the second try looks every text up again under the new
        // generation.
        if (!BuildTextVertices(frame)) {
            _overlayVertices.clear();
            // A second wipe means this frame's text alone overflows the atlas: skip it rather than
            // draw regions that now hold other words.
            if (!BuildTextVertices(frame)) _overlayVertices.clear();
        }
        UseEffectProgram(frame, EffectShading::Text);
        DrawVertices(frame, _overlayVertices);
    }
}

}  // namespace mf::sdl
