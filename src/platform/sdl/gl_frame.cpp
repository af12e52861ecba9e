/*
 * Finds a program's camera and fog uniforms and fills them from the frame. Set needs that same
 * program in use; fogRange's third component is 1 with fog, 0 without.
 */
#include "platform/sdl/gl_frame.hpp"

namespace mf::sdl {

void FogUniforms::Find(GLuint program) {
    cameraPosition = glGetUniformLocation(program, "uCameraPosition");
    fogColor = glGetUniformLocation(program, "uFogColor");
    fogRange = glGetUniformLocation(program, "uFogRange");
}

void FogUniforms::Set(const FrameContext& frame) const {
    glUniform3fv(cameraPosition, 1, &frame.cameraPosition[0]);
    const glm::vec3 color(frame.settings.fogColor);
    glUniform3fv(fogColor, 1, &color[0]);
    glUniform3f(fogRange, frame.settings.fogStart, frame.settings.fogEnd, frame.settings.fog ? 1.f : 0.f);
}

}  // namespace mf::sdl
