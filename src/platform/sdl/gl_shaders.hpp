#pragma once
// GLSL 3.30 sources of the renderer's programs. Every fragment shader writes premultiplied alpha.

#include <string>

namespace mf::sdl::shaders {

std::string SkyVertex();
std::string SkyFragment();
std::string MeshVertex();
std::string MeshFragment();
std::string EffectVertex();
std::string EffectFragment();
std::string ParticleVertex();
std::string ParticleFragment();
std::string UiVertex();
std::string UiFragment();

}  // namespace mf::sdl::shaders
