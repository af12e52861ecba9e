#pragma once
// The OpenGL entry points the renderer draws with: desktop OpenGL 3.3 core through libepoxy, or OpenGL ES
// 3.0 (WebGL 2) in the browser. The renderer keeps to what both offer.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace mf::sdl {

// The GL dialect of the context: what its GL_VERSION string says.
struct GlContextVersion {
    bool es = false;
    int major = 0, minor = 0;
};
GlContextVersion ParseGlVersion(const char* versionString);
// Of the current context.
GlContextVersion CurrentGlVersion();
// Empty when the context can run the renderer (3.3 core or ES 3.0 and newer), else what it offers.
std::string GlVersionProblem(const GlContextVersion& version);

// Depth clears to the far plane, in the current context's dialect.
void ClearDepthToFar();

// The first lines of every shader for that dialect: the same sources build as GLSL 330 core and 300 es.
std::string GlslPrefix(const GlContextVersion& version);

}  // namespace mf::sdl
