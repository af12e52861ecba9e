#include "platform/sdl/gl_api.hpp"

#include <cstdio>
#include <cstring>

namespace mf::sdl {

GlContextVersion ParseGlVersion(const char* versionString) {
    GlContextVersion version;
    if (!versionString) return version;
    const char* text = versionString;
    // ES contexts say "OpenGL ES 3.0 ..." (WebGL 2: "OpenGL ES 3.0 (WebGL 2.0)"); desktop ones start with
    // the number ("4.5 (Core Profile) Mesa ...").
    if (const char* es = std::strstr(text, "OpenGL ES"); es) {
        version.es = true;
        text = es + std::strlen("OpenGL ES");
        while (*text == ' ' || *text == '-' || (*text >= 'A' && *text <= 'Z'))
            ++text;
    }
    int major = 0, minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) == 2) {
        version.major = major;
        version.minor = minor;
    }
    return version;
}

GlContextVersion CurrentGlVersion() {
    return ParseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

std::string GlVersionProblem(const GlContextVersion& version) {
    const int number = version.major * 10 + version.minor;
    if (number >= (version.es ? 30 : 33)) return {};
    return std::string("OpenGL 3.3 or OpenGL ES 3.0 is needed, the context offers ") +
           (version.es ? "ES " : "") + std::to_string(version.major) + "." + std::to_string(version.minor);
}

void ClearDepthToFar() {
#ifdef __EMSCRIPTEN__
    glClearDepthf(1.f);
#else
    // Each dialect has only its own name for it: calling the other aborts inside libepoxy.
    if (epoxy_is_desktop_gl())
        glClearDepth(1.0);
    else
        glClearDepthf(1.f);
#endif
}

std::string GlslPrefix(const GlContextVersion& version) {
    // ES has no default float precision in fragment shaders; high precision keeps the fog and the
    // rounded corners as smooth as on the desktop.
    if (version.es)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n";
    return "#version 330 core\n";
}

}  // namespace mf::sdl
