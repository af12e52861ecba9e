#pragma once
// Small owners of OpenGL objects and the shader compiler. Every object is created and destroyed with the
// renderer's context current.

#include "platform/sdl/gl_api.hpp"

#include <string>
#include <utility>

namespace mf::sdl {

// Counts the draw calls of a frame: the figure the benchmark reports and the tests bound.
struct DrawCounter {
    int drawCalls = 0;
    void DrawArrays(GLenum mode, GLint first, GLsizei count);
    void DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances);
    void DrawElements(GLenum mode, GLsizei count, GLenum type, size_t byteOffset);
    void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, size_t byteOffset, GLsizei instances);
};

// A handle that frees itself; `Deleter` frees one name.
template <void (*Deleter)(GLuint)>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint id) : _id(id) {}
    ~GlHandle() { Reset(); }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    GlHandle(GlHandle&& o) noexcept : _id(std::exchange(o._id, 0)) {}
    GlHandle& operator=(GlHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            _id = std::exchange(o._id, 0);
        }
        return *this;
    }
    GLuint get() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    void Reset() {
        if (_id) Deleter(_id);
        _id = 0;
    }

private:
    GLuint _id = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);

using Buffer = GlHandle<DeleteBuffer>;
using VertexArray = GlHandle<DeleteVertexArray>;
using Texture = GlHandle<DeleteTexture>;
using Program = GlHandle<DeleteProgram>;
using Framebuffer = GlHandle<DeleteFramebuffer>;
using Renderbuffer = GlHandle<DeleteRenderbuffer>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();

// Compiles and links; throws std::runtime_error with the driver's log on failure.
Program CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// Uploads `bytes` to the buffer bound at `target`, growing it when needed (a fresh store each frame
// spares the driver from waiting on the previous frame's draws).
void StreamBuffer(GLenum target, const void* data, size_t bytes);

}  // namespace mf::sdl
