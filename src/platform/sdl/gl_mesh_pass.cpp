#include "platform/sdl/gl_mesh_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/sdl/gl_shaders.hpp"

namespace mf::sdl {

namespace {
int MeshIndex(PrimitiveMesh mesh) {
    const int i = static_cast<int>(mesh);
    return (i >= 0 && i < kPrimitiveMeshCount) ? i : 0;
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}
}  // namespace

MeshPass::MeshPass() {
    _program = CompileProgram("mesh", shaders::MeshVertex().c_str(), shaders::MeshFragment().c_str());
    _uViewProjection = glGetUniformLocation(_program.get(), "uViewProjection");
    _uLightDirection = glGetUniformLocation(_program.get(), "uLightDirection");
    _uLightColor = glGetUniformLocation(_program.get(), "uLightColor");
    _uAmbient = glGetUniformLocation(_program.get(), "uAmbient");
    _fog.Find(_program.get());

    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        const auto triangles = BuildPrimitiveMesh(kAllPrimitiveMeshes[i]);
        _first[i] = static_cast<GLint>(_cpuVertices.size());
        _count[i] = static_cast<GLsizei>(triangles.size());
        _cpuVertices.insert(_cpuVertices.end(), triangles.begin(), triangles.end());
    }
    _meshVertices = MakeBuffer();
    _instances = MakeBuffer();
    _instancedVao = MakeVertexArray();
    glBindVertexArray(_instancedVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _meshVertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_cpuVertices.size() * sizeof(glm::vec3)),
                 _cpuVertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    for (GLuint a = 1; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    _transparentVertices = MakeBuffer();
    _transparentVao = MakeVertexArray();
    glBindVertexArray(_transparentVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _transparentVertices.get());
    const auto stride = static_cast<GLsizei>(sizeof(TransparentVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TransparentVertex, position)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TransparentVertex, color)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TransparentVertex, emissive)));
    glBindVertexArray(0);
}

void MeshPass::Clear() {
    _opaque.clear();
    _transparent.clear();
    _instanceCount = 0;
}

void MeshPass::Add(const MeshRenderer& renderer, const glm::mat4& model, const FrameContext& frame) {
    const Color color = glm::clamp(renderer.color, 0.f, 1.f);
    if (!(color.a > 0.f) || !Finite(model)) return;  // NaN colours fail the first test too
    const Sorted item{frame.ViewDepth(glm::vec3(model[3])), MeshIndex(renderer.mesh),
                      Instance{model, color, renderer.emissive ? 1.f : 0.f}};
    (color.a < 1.f ? _transparent : _opaque).push_back(item);
    ++_instanceCount;
}

void MeshPass::UseProgram(const FrameContext& frame) {
    glUseProgram(_program.get());
    glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &frame.viewProjection[0][0]);
    const glm::vec3 light = glm::length(frame.settings.lightDirection) > 1e-6f ? glm::normalize(frame.settings.lightDirection)
                                                                            : glm::vec3(0.f, -1.f, 0.f);
    glUniform3fv(_uLightDirection, 1, &light[0]);
    const glm::vec3 lightColor(frame.settings.lightColor);
    glUniform3fv(_uLightColor, 1, &lightColor[0]);
    const glm::vec3 ambient(frame.settings.ambientColor);
    glUniform3fv(_uAmbient, 1, &ambient[0]);
    _fog.Set(frame);
}

void MeshPass::DrawOpaque(const FrameContext& frame) {
    if (_opaque.empty()) return;
    // Grouped by mesh; near to far within a group, so hidden fragments fail the depth test early.
    std::sort(_opaque.begin(), _opaque.end(), [](const Sorted& a, const Sorted& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
    });
    _upload.clear();
    for (const Sorted& s : _opaque) _upload.push_back(s.instance);

    UseProgram(frame);
    glBindVertexArray(_instancedVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    StreamBuffer(GL_ARRAY_BUFFER, _upload.data(), _upload.size() * sizeof(Instance));
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    size_t begin = 0;
    while (begin < _opaque.size()) {
        size_t end = begin;
        while (end < _opaque.size() && _opaque[end].mesh == _opaque[begin].mesh) ++end;
        // GL 3.3 has no base instance: the per-instance attributes start at the group instead.
        const size_t base = begin * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
        const int mesh = _opaque[begin].mesh;
        frame.counter->DrawArraysInstanced(GL_TRIANGLES, _first[mesh], _count[mesh], static_cast<GLsizei>(end - begin));
        begin = end;
    }
    glBindVertexArray(0);
}

void MeshPass::DrawTransparent(const FrameContext& frame) {
    if (_transparent.empty()) return;
    std::stable_sort(_transparent.begin(), _transparent.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    _transparentUpload.clear();
    for (const Sorted& s : _transparent) {
        const GLint first = _first[s.mesh];
        for (GLsizei v = 0; v < _count[s.mesh]; ++v)
            _transparentUpload.push_back({glm::vec3(s.instance.model * glm::vec4(_cpuVertices[first + v], 1.f)),
                                          s.instance.color, s.instance.emissive});
    }
    UseProgram(frame);
    glBindVertexArray(_transparentVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _transparentVertices.get());
    StreamBuffer(GL_ARRAY_BUFFER, _transparentUpload.data(), _transparentUpload.size() * sizeof(TransparentVertex));
    // The vertices are already in the world: the model matrix attributes hold the identity.
    glVertexAttrib4f(1, 1.f, 0.f, 0.f, 0.f);
    glVertexAttrib4f(2, 0.f, 1.f, 0.f, 0.f);
    glVertexAttrib4f(3, 0.f, 0.f, 1.f, 0.f);
    glVertexAttrib4f(4, 0.f, 0.f, 0.f, 1.f);
    frame.counter->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_transparentUpload.size()));
    glBindVertexArray(0);
}

}  // namespace mf::sdl
