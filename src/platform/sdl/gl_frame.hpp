#pragma once
// What every pass of a frame needs to know: the camera, the look settings and the draw counter.

#include <glm/glm.hpp>

#include "platform/render.hpp"
#include "platform/sdl/gl_util.hpp"

namespace mf::sdl {

struct FrameContext {
    glm::ivec2 screen{1, 1};
    bool hasCamera = false;
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::mat4 viewProjection{1.f};
    glm::vec3 cameraPosition{0.f};
    glm::vec3 cameraRight{1.f, 0.f, 0.f};  // world directions of the screen's right and up
    glm::vec3 cameraUp{0.f, 1.f, 0.f};
    glm::vec3 cameraForward{0.f, 0.f, 1.f};
    RenderSettings settings;
    double time = 0.0;  // the game clock: trail points are aged by it
    DrawCounter* counter = nullptr;

    // Distance along the view direction: what back-to-front sorting compares.
    float ViewDepth(glm::vec3 world) const { return glm::dot(world - cameraPosition, cameraForward); }
};

// Uniform locations shared by the lit and fogged world programs.
struct FogUniforms {
    GLint cameraPosition = -1, fogColor = -1, fogRange = -1;
    void Find(GLuint program);
    void Set(const FrameContext& frame) const;
};

}  // namespace mf::sdl
