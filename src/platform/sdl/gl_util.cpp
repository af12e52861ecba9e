/*
 * Thin wrappers over the OpenGL calls that create, free, fill and draw, plus the compiler of
 * shader programs. New objects come back in handles that free themselves, and CompileProgram
 * throws with the driver's log instead of returning a program that failed to build. Draws made
 * through DrawCounter are counted as they are submitted.
 */
#include "platform/sdl/gl_util.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mf::sdl {

void DrawCounter::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    // An empty draw is neither sent nor counted, so callers needn't check for one; a negative
    // count would be an OpenGL error.
    if (count <= 0) return;
    glDrawArrays(mode, first, count);
    ++drawCalls;
}

void DrawCounter::DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    if (count <= 0 || instances <= 0) return;
    glDrawArraysInstanced(mode, first, count, instances);
    ++drawCalls;
}

void DrawCounter::DrawElements(GLenum mode, GLsizei count, GLenum type, size_t byteOffset) {
    if (count <= 0) return;
    // With an index buffer bound, OpenGL reads this pointer argument as a byte offset into it.
    glDrawElements(mode, count, type, reinterpret_cast<const void*>(byteOffset));
    ++drawCalls;
}

void DrawCounter::DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, size_t byteOffset,
                                        GLsizei instances) {
    if (count <= 0 || instances <= 0) return;
    glDrawElementsInstanced(mode, count, type, reinterpret_cast<const void*>(byteOffset), instances);
    ++drawCalls;
}

void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}
void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

Texture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}

namespace {
GLuint CompileStage(GLenum stage, const char* source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so the message has a terminator even when the driver gives no
        // log.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log.data());
    }
    return shader;
}
}  // namespace

Program CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = 0;
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        // The vertex stage is still a bare id that no handle frees.
        glDeleteShader(vs);
        throw;
    }
    // Held by a handle from here on, so a failed link frees the program as the exception leaves.
    Program program(glCreateProgram());
    glAttachShader(program.get(), vs);
    glAttachShader(program.get(), fs);
    glLinkProgram(program.get());
    // An attached shader is only marked for deletion and lives until the program goes, so neither
    // outcome of the link leaves a stage to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program.get(), length, nullptr, log.data());
        throw std::runtime_error(std::string("shader '") + name + "' (link): " + log.data());
    }
    return program;
}

void StreamBuffer(GLenum target, const void* data, size_t bytes) {
    // The old contents are dropped whole, and the new size is exactly `bytes`, even if smaller.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace mf::sdl
