#pragma once
// Mesh renderers: opaque ones instanced, one draw call per primitive kind whatever the object count;
// translucent ones (colour alpha < 1) expanded on the CPU into one buffer sorted back to front, so they
// blend correctly and still cost one draw call.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render.hpp"
#include "platform/sdl/gl_frame.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/meshes.hpp"

namespace mf::sdl {

class MeshPass {
public:
    MeshPass();  // needs the renderer's context current

    void Clear();
    void Add(const MeshRenderer& renderer, const glm::mat4& model, const FrameContext& frame);
    void DrawOpaque(const FrameContext& frame);
    void DrawTransparent(const FrameContext& frame);
    int instanceCount() const { return _instanceCount; }

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float emissive;
    };
    struct Sorted {
        float depth;
        int mesh;
        Instance instance;
    };
    struct TransparentVertex {
        glm::vec3 position;
        glm::vec4 color;
        float emissive;
    };
    void UseProgram(const FrameContext& frame);

    Program _program;
    GLint _uViewProjection = -1, _uLightDirection = -1, _uLightColor = -1, _uAmbient = -1;
    FogUniforms _fog;
    Buffer _meshVertices;
    Buffer _instances;
    VertexArray _instancedVao;
    Buffer _transparentVertices;
    VertexArray _transparentVao;
    std::array<GLint, kPrimitiveMeshCount> _first{};
    std::array<GLsizei, kPrimitiveMeshCount> _count{};
    std::vector<glm::vec3> _cpuVertices;  // the same triangles, for expanding translucent meshes

    std::vector<Sorted> _opaque;
    std::vector<Sorted> _transparent;
    std::vector<Instance> _upload;
    std::vector<TransparentVertex> _transparentUpload;
    int _instanceCount = 0;
};

}  // namespace mf::sdl
