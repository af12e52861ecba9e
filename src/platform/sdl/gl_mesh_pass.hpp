#pragma once
// Mesh renderers, batched: every visible mesh is transformed and lit on the CPU, one flat colour per
// face, into one shared vertex stream; opaque ones sorted near to far (hidden fragments then fail the
// depth test before shading) and translucent ones far to near (so they blend correctly). One draw call
// each, whatever the object count. On a software rasteriser this beats GPU instancing by far: it pays
// a fixed cost per instance and for every instruction of a fragment shader, and low-poly faces need
// their lighting only once; things a few pixels across are drawn with fewer faces.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render.hpp"
#include "platform/sdl/gl_frame.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/meshes.hpp"
#include "platform/sdl/sky_cover.hpp"

namespace mf::sdl {

class MeshPass {
public:
    // A primitive as shared corners and faces: each corner is transformed once per object, not once
    // per face that meets there.
    struct Shape {
        std::vector<glm::vec3> corners;
        std::vector<std::array<uint16_t, 3>> faces;
        std::vector<int8_t> outward;  // +1 when a face's winding already points out of the solid
        bool closed = false;          // closed solid: faces turned away from the eye are hidden
    };

    MeshPass();  // needs the renderer's context current

    void Clear();
    void Add(const MeshRenderer& renderer, const glm::mat4& model, const FrameContext& frame);
    void DrawOpaque(const FrameContext& frame);
    void DrawTransparent(const FrameContext& frame);
    // The screen behind this frame's opaque flat faces, known once every mesh has been added.
    const SkyCover& skyCover() const { return _skyCover; }
    int instanceCount() const { return _instanceCount; }
    int triangleCount() const { return _triangleCount; }

private:
    struct Item {
        float depth;
        int mesh;
        glm::mat4 model;
        Color color;
        bool emissive;
    };
    struct Vertex {
        glm::vec3 position;  // world
        glm::u8vec4 color;   // lit, straight alpha
    };
    void Draw(const FrameContext& frame, std::vector<Item>& items);

    Program _program;
    GLint _uViewProjection = -1;
    FogUniforms _fog;
    Buffer _vertices;
    VertexArray _vao;
    std::array<std::array<Shape, kPrimitiveMeshCount>, 3> _shapes;  // by MeshDetail

    std::vector<Item> _opaque;
    std::vector<Item> _transparent;
    std::vector<Vertex> _upload;
    std::vector<glm::vec3> _world;
    SkyCover _skyCover;
    int _instanceCount = 0;
    int _triangleCount = 0;
};

}  // namespace mf::sdl
