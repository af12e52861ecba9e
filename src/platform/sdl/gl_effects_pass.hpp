#pragma once
// The world's flat things: ground sprites, trails, particles and floating text. Sprites, trails and
// text are built on the CPU into one vertex stream each frame; particles are quads that face the
// camera, each corner carrying its particle (a software rasteriser pays a fixed cost per instance).
// Everything here blends over the meshes without writing depth.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "platform/sdl/gl_frame.hpp"
#include "platform/sdl/gl_shaders.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/sprite_atlas.hpp"
#include "platform/sdl/text_atlas.hpp"
#include "platform/trail.hpp"

namespace mf::sdl {

class EffectsPass {
public:
    EffectsPass(const SpriteAtlas& sprites, TextAtlas& text);  // needs the renderer's context current

    void Clear();
    void AddSprite(const SpriteRenderer& sprite, const glm::mat4& model, const FrameContext& frame);
    void AddTrail(const TrailRenderer& trail, const FrameContext& frame);
    void AddParticles(const ParticleSystem& system, const FrameContext& frame);
    void AddText(const TextMesh& text, const glm::mat4& model);

    // Ground sprites: after the opaque meshes, pulled towards the eye so they never fight the ground.
    void DrawGround(const FrameContext& frame);
    // Trails, particles and floating text: after every mesh.
    void DrawOverlays(const FrameContext& frame);

    int particleCount() const { return static_cast<int>(_particles.size()); }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
        float mode;
    };
    struct SpriteQuad {
        float depth;
        Vertex corners[4];
    };
    struct ParticleInstance {
        glm::vec3 center;
        float size;
        glm::vec4 color;
    };
    struct ParticleVertex {
        glm::vec2 corner;
        ParticleInstance instance;
    };
    struct SortedParticle {
        float depth;
        ParticleInstance instance;
    };
    struct PendingText {
        std::string text;
        Color color;
        glm::vec3 position;
        glm::vec2 scale;
        float characterSize;
        Color outline;
    };
    void PushQuad(std::vector<Vertex>& out, const Vertex (&corners)[4]);
    void UseEffectProgram(const FrameContext& frame, EffectShading shading);
    void DrawVertices(const FrameContext& frame, const std::vector<Vertex>& vertices);
    bool BuildTextVertices(const FrameContext& frame);

    const SpriteAtlas& _sprites;
    TextAtlas& _text;
    struct EffectProgram {
        Program program;
        GLint viewProjection = -1;
        FogUniforms fog;
    };
    std::array<EffectProgram, kEffectShadingCount> _effectPrograms;
    Buffer _effectVertices;
    VertexArray _effectVao;

    Program _particleProgram;
    GLint _uParticleViewProjection = -1, _uRight = -1, _uUp = -1;
    FogUniforms _particleFog;
    Buffer _particleVertices;
    VertexArray _particleVao;

    std::vector<SpriteQuad> _spriteQuads;
    int _plainSprites = 0;  // ground sprites whose picture the atlas lacks: drawn as flat colour
    std::vector<Vertex> _groundVertices;
    std::vector<Vertex> _overlayVertices;
    std::vector<SortedParticle> _particles;
    std::vector<ParticleVertex> _particleUpload;
    std::vector<PendingText> _texts;
};

}  // namespace mf::sdl
