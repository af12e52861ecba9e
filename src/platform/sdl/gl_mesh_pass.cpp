#include "platform/sdl/gl_mesh_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

#include "platform/sdl/gl_shaders.hpp"

namespace mf::sdl {

namespace {
int MeshIndex(PrimitiveMesh mesh) {
    const int i = static_cast<int>(mesh);
    return (i >= 0 && i < kPrimitiveMeshCount) ? i : 0;
}

// Below these on-screen half-sizes the fewer faces cannot be told from the full ones.
constexpr float kCoarseBelowPixels = 14.f;
constexpr float kTinyBelowPixels = 6.f;

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

glm::u8vec4 ToBytes(Color c) {
    return glm::u8vec4(glm::round(glm::clamp(c, 0.f, 1.f) * 255.f));
}

// Closed convex solids: a face looking away from the eye is hidden behind the front faces, and the
// outward side of a face is the one away from the solid's centre.
bool IsConvexSolid(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
        case PrimitiveMesh::Sphere:
        case PrimitiveMesh::Cylinder:
        case PrimitiveMesh::Cone:
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Pyramid:
        case PrimitiveMesh::Wedge:
            return true;
        case PrimitiveMesh::Plane:
        case PrimitiveMesh::Quad:
        case PrimitiveMesh::Torus:
            break;
    }
    return false;
}

// The planes of the view volume, inward, from the rows of the view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) {
        const float l = glm::length(glm::vec3(p));
        if (l > 0.f) p /= l;
    }
    return planes;
}
}  // namespace

namespace {
// The frame's light, worked out once rather than for every face.
struct Lighting {
    glm::vec3 light;  // unit, the way the light travels
    glm::vec3 ambient;
    glm::vec3 color;
    explicit Lighting(const RenderSettings& settings)
        : ambient(settings.ambientColor), color(settings.lightColor) {
        const float lightLength = glm::length(settings.lightDirection);
        light = lightLength > 1e-6f ? settings.lightDirection / lightLength : glm::vec3(0.f, -1.f, 0.f);
    }
};

// The colour of a face with normal `normal` (either side; it is turned towards the eye), seen from
// `toEye` (unit), under the frame's key light and ambient. Straight alpha, as `base` has it.
Color Shade(glm::vec3 normal, glm::vec3 toEye, Color base, const Lighting& lighting) {
    const float length = glm::length(normal);
    glm::vec3 n = length > 1e-12f ? normal / length : glm::vec3(0.f, 1.f, 0.f);
    if (glm::dot(n, toEye) < 0.f) n = -n;
    const glm::vec3 rgb(base);
    // Wrapped diffuse keeps the shadow side soft; a sky/ground ambient tells up from down.
    const float wrap = std::clamp((glm::dot(n, -lighting.light) + 0.35f) / 1.35f, 0.f, 1.f);
    const glm::vec3 ambient = lighting.ambient * (0.78f + 0.3f * (n.y * 0.5f + 0.5f));
    glm::vec3 lit = rgb * (ambient + lighting.color * (wrap * 0.62f));
    // A faint rim where a face turns away: silhouettes stay readable against the ground.
    const float away = 1.f - std::max(glm::dot(n, toEye), 0.f);
    lit += away * away * away * 0.07f * (lighting.color + rgb);
    return {glm::clamp(lit, 0.f, 1.f), base.a};
}

MeshPass::Shape MakeShape(PrimitiveMesh mesh, MeshDetail detail) {
    const std::vector<glm::vec3> tris = BuildPrimitiveMesh(mesh, detail);
    MeshPass::Shape shape;
    shape.closed = IsConvexSolid(mesh) || mesh == PrimitiveMesh::Torus;
    // The inside point that tells a face's outward side: the centre of the corners, since the origin
    // may lie on a face (a wedge's slope passes through it); for the ring, the middle of its tube.
    glm::vec3 sum(0.f);
    for (const glm::vec3& p : tris)
        sum += p;
    const glm::vec3 interior = tris.empty() ? glm::vec3(0.f) : sum / static_cast<float>(tris.size());
    std::map<std::array<float, 3>, uint16_t> index;
    for (size_t v = 0; v + 2 < tris.size(); v += 3) {
        std::array<uint16_t, 3> face{};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = tris[v + k];
            const auto [it, added] =
                index.try_emplace({p.x, p.y, p.z}, static_cast<uint16_t>(shape.corners.size()));
            if (added) shape.corners.push_back(p);
            face[k] = it->second;
        }
        const glm::vec3 a = tris[v], b = tris[v + 1], c = tris[v + 2];
        const glm::vec3 center = (a + b + c) * (1.f / 3.f);
        glm::vec3 inside = interior;
        if (mesh == PrimitiveMesh::Torus) {
            const glm::vec2 around(center.x, center.z);
            const float l = glm::length(around);
            const glm::vec2 ring = l > 0.f ? around * (0.35f / l) : glm::vec2(0.35f, 0.f);
            inside = {ring.x, 0.f, ring.y};
        }
        shape.faces.push_back(face);
        shape.outward.push_back(glm::dot(glm::cross(b - a, c - a), center - inside) < 0.f ? -1 : 1);
    }
    return shape;
}
}  // namespace

MeshPass::MeshPass() {
    _program = CompileProgram("mesh", shaders::MeshVertex().c_str(), shaders::MeshFragment().c_str());
    _uViewProjection = glGetUniformLocation(_program.get(), "uViewProjection");
    _fog.Find(_program.get());
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny})
        for (int i = 0; i < kPrimitiveMeshCount; ++i)
            _shapes[static_cast<int>(detail)][i] = MakeShape(kAllPrimitiveMeshes[i], detail);

    _vertices = MakeBuffer();
    _vao = MakeVertexArray();
    glBindVertexArray(_vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void MeshPass::Clear() {
    _opaque.clear();
    _transparent.clear();
    _skyCover.Clear();
    _instanceCount = 0;
    _triangleCount = 0;
}

void MeshPass::Add(const MeshRenderer& renderer, const glm::mat4& model, const FrameContext& frame) {
    const Color color = glm::clamp(renderer.color, 0.f, 1.f);
    if (!(color.a > 0.f) || !Finite(model)) return;  // NaN colours fail the first test too
    const Item item{frame.ViewDepth(glm::vec3(model[3])), MeshIndex(renderer.mesh), model, color,
                    renderer.emissive};
    // Alpha that rounds to a full byte blends as opaque anyway.
    const bool opaque = !(color.a < 254.5f / 255.f);
    (opaque ? _opaque : _transparent).push_back(item);
    if (opaque && frame.hasCamera &&
        (renderer.mesh == PrimitiveMesh::Plane || renderer.mesh == PrimitiveMesh::Quad)) {
        std::array<glm::vec3, 4> corners = FlatOutline(renderer.mesh);
        for (glm::vec3& c : corners)
            c = glm::vec3(model * glm::vec4(c, 1.f));
        _skyCover.AddFace(corners, frame.viewProjection);
    }
    ++_instanceCount;
}

void MeshPass::Draw(const FrameContext& frame, std::vector<Item>& items) {
    _upload.clear();
    const std::array<glm::vec4, 6> planes = FrustumPlanes(frame.viewProjection);
    // Pixels per world unit at unit depth: a shape's on-screen radius is its radius times this over depth.
    const float focal = frame.projection[1][1] * 0.5f * static_cast<float>(frame.screen.y);
    const Lighting lighting(frame.settings);
    for (const Item& item : items) {
        // Every primitive fits the unit box: a sphere of radius sqrt(3)/2 holds it.
        const glm::vec3 origin(item.model[3]);
        const float radius =
            0.8661f * std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                glm::length(glm::vec3(item.model[2]))});
        bool outside = false;
        for (const glm::vec4& p : planes)
            outside = outside || glm::dot(glm::vec3(p), origin) + p.w < -radius;
        if (outside) continue;
        // The detail follows the shape's own half-size, not the corner-to-corner bound that culling needs:
        // that bound is up to 1.7 times larger and kept the full faces on things a few pixels across.
        const float halfSize = radius * (0.5f / 0.8661f) * focal;
        MeshDetail detail = MeshDetail::Full;
        if (item.depth > 0.f && halfSize < kCoarseBelowPixels * item.depth)
            detail = halfSize < kTinyBelowPixels * item.depth ? MeshDetail::Tiny : MeshDetail::Coarse;
        const Shape& shape = _shapes[static_cast<int>(detail)][item.mesh];
        // A mirroring scale turns every winding inside out.
        const float mirrored = glm::determinant(glm::mat3(item.model)) < 0.f ? -1.f : 1.f;
        _world.resize(shape.corners.size());
        for (size_t v = 0; v < shape.corners.size(); ++v)
            _world[v] = glm::vec3(item.model * glm::vec4(shape.corners[v], 1.f));
        for (size_t f = 0; f < shape.faces.size(); ++f) {
            const std::array<uint16_t, 3>& face = shape.faces[f];
            const glm::vec3 a = _world[face[0]], b = _world[face[1]], c = _world[face[2]];
            const glm::vec3 normal = glm::cross(b - a, c - a);
            if (glm::dot(normal, normal) < 1e-20f) continue;  // squashed flat: nothing to see
            const glm::vec3 center = (a + b + c) * (1.f / 3.f);
            const glm::vec3 eye = frame.cameraPosition - center;
            // The rasteriser's cost is per triangle: faces turned away from the eye never reach it.
            if (shape.closed && glm::dot(normal, eye) * (mirrored * shape.outward[f]) <= 0.f) continue;
            glm::u8vec4 color;
            if (item.emissive) {
                color = ToBytes(item.color);
            } else {
                const float eyeLength = glm::length(eye);
                const glm::vec3 toEye = eyeLength > 1e-9f ? eye / eyeLength : -frame.cameraForward;
                color = ToBytes(Shade(normal, toEye, item.color, lighting));
            }
            _upload.push_back({a, color});
            _upload.push_back({b, color});
            _upload.push_back({c, color});
        }
    }
    if (_upload.empty()) return;
    _triangleCount += static_cast<int>(_upload.size() / 3);
    glUseProgram(_program.get());
    glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &frame.viewProjection[0][0]);
    _fog.Set(frame);
    glBindVertexArray(_vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.get());
    StreamBuffer(GL_ARRAY_BUFFER, _upload.data(), _upload.size() * sizeof(Vertex));
    frame.counter->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_upload.size()));
    glBindVertexArray(0);
}

void MeshPass::DrawOpaque(const FrameContext& frame) {
    if (_opaque.empty()) return;
    std::stable_sort(_opaque.begin(), _opaque.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    Draw(frame, _opaque);
}

void MeshPass::DrawTransparent(const FrameContext& frame) {
    if (_transparent.empty()) return;
    std::stable_sort(_transparent.begin(), _transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    Draw(frame, _transparent);
}

}  // namespace mf::sdl
