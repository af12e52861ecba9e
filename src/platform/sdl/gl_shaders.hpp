#pragma once
// GLSL sources (3.30 core, or 3.00 es in the browser) of the renderer's programs. Every fragment shader
// writes premultiplied alpha.

#include <string>

namespace mf::sdl {

// What a UI quad shows: a flat colour, a picture from the sprite atlas, or text from the text atlas.
enum class UiShading { Plain, Sprite, Text };
inline constexpr int kUiShadingCount = 3;

// What a batch of the world's flat effects holds: one kind, or a mix that picks per vertex.
enum class EffectShading { Mixed, Plain, Sprite, Text, Ribbon };
inline constexpr int kEffectShadingCount = 5;

}  // namespace mf::sdl

namespace mf::sdl::shaders {

std::string SkyVertex();
std::string SkyFragment();
std::string MeshVertex();
std::string MeshFragment();
std::string EffectVertex();
std::string EffectFragment(EffectShading shading);
std::string ParticleVertex();
std::string ParticleFragment();
std::string UiVertex();
std::string UiFragment(UiShading shading);

}  // namespace mf::sdl::shaders
