#include "platform/sdl/gl_shaders.hpp"

#include "platform/sdl/gl_api.hpp"

namespace mf::sdl::shaders {

namespace {

// The dialect of the context the program is built in: desktop and browser share every source.
std::string Header() {
    return GlslPrefix(CurrentGlVersion());
}

// Radial distance fog, the same for every world program so meshes, sprites and particles fade alike.
constexpr const char* kFog = R"(
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFogRange;  // start, end, enabled
float FogFactor(vec3 world) {
    if (uFogRange.z < 0.5) return 0.0;
    float d = length(world - uCameraPosition);
    return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
}
vec4 ApplyFog(vec4 premultiplied, vec3 world) {
    return vec4(mix(premultiplied.rgb, uFogColor * premultiplied.a, FogFactor(world)), premultiplied.a);
}
)";

// Texture modes of the effects program: 0 plain colour, 1 sprite atlas, 2 text atlas (coverage in
// red), 3 soft-edged ribbon (uv.y runs -1..1 across it). The derivatives are taken up front (they are
// only defined outside branches) so each mode samples just the texture it needs.
constexpr const char* kShade = R"(
uniform sampler2D uSprites;
uniform sampler2D uText;
vec4 Shade(vec4 color, vec2 uv, float mode) {
    vec2 dx = dFdx(uv), dy = dFdy(uv);
    vec4 c = vec4(color.rgb * color.a, color.a);
    if (mode > 2.5) c *= 1.0 - smoothstep(0.45, 1.0, abs(uv.y));
    else if (mode > 1.5) c *= textureGrad(uText, uv, dx, dy).r;
    else if (mode > 0.5) c = textureGrad(uSprites, uv, dx, dy) * vec4(color.rgb, 1.0) * color.a;
    return c;
}
)";

// What every UI fragment program reads, and the cover of a quad's rounded corners.
constexpr const char* kUiInputs = R"(
uniform sampler2D uSprites;
uniform sampler2D uText;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalfSize;
flat in vec2 vParams;
out vec4 oColor;
float RoundedCover() {
    float r = min(vParams.x, min(vHalfSize.x, vHalfSize.y));
    // Only the rounded corners need a distance: elsewhere in the rectangle the quad covers the pixel.
    vec2 q = abs(vLocal) - (vHalfSize - r);
    if (q.x > 0.0 && q.y > 0.0) return clamp(0.5 - (length(q) - r), 0.0, 1.0);
    return 1.0;
}
)";

}  // namespace

std::string SkyVertex() {
    return Header() + R"(
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aNdc, 1.0, 1.0);  // on the far plane: drawn only where the world left a gap
}
)";
}

std::string SkyFragment() {
    return Header() + R"(
in vec3 vColor;
out vec4 oColor;
void main() {
    // A touch of noise hides the banding of a slow gradient in 8 bits.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    oColor = vec4(vColor + (noise - 0.5) / 255.0, 1.0);
}
)";
}

std::string MeshVertex() {
    return Header() + kFog + R"(
layout(location = 0) in vec3 aPosition;  // world: meshes arrive transformed and lit
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
flat out vec4 vColor;
out float vFog;
void main() {
    vColor = aColor;
    vFog = FogFactor(aPosition);  // per corner: the faces are small next to the fog's range
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

std::string MeshFragment() {
    return Header() + R"(
flat in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    oColor = vec4(mix(vColor.rgb, uFogColor, vFog) * vColor.a, vColor.a);
}
)";
}

std::string EffectVertex() {
    return Header() + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

std::string EffectFragment(EffectShading shading) {
    // A batch of one kind gets a program without the others' branches: a software rasteriser would
    // run every one of them, texture lookups and all.
    std::string shade;
    switch (shading) {
        case EffectShading::Mixed:
            shade = "Shade(vColor, vUv, vMode)";
            break;
        case EffectShading::Plain:
            shade = "vec4(vColor.rgb * vColor.a, vColor.a)";
            break;
        case EffectShading::Sprite:
            shade = "texture(uSprites, vUv) * vec4(vColor.rgb, 1.0) * vColor.a";
            break;
        case EffectShading::Text:
            shade = "vec4(vColor.rgb * vColor.a, vColor.a) * texture(uText, vUv).r";
            break;
        case EffectShading::Ribbon:
            shade = "vec4(vColor.rgb * vColor.a, vColor.a) * (1.0 - smoothstep(0.45, 1.0, abs(vUv.y)))";
            break;
    }
    return Header() + kFog + kShade + R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
out vec4 oColor;
void main() {
)" + "    oColor = ApplyFog(" +
           shade + ", vWorld);\n}\n";
}

std::string ParticleVertex() {
    return Header() + R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vWorld;
out vec2 vCorner;
out vec4 vColor;
out float vGlow;
void main() {
    // A negative size marks a glowing (additive) particle.
    float size = abs(aSize);
    vec3 world = aCenter + (uRight * aCorner.x + uUp * aCorner.y) * size;
    vWorld = world;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    vGlow = aSize < 0.0 ? 1.0 : 0.0;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";
}

std::string ParticleFragment() {
    return Header() + kFog + R"(
in vec3 vWorld;
in vec2 vCorner;
in vec4 vColor;
in float vGlow;
out vec4 oColor;
void main() {
    float d = length(vCorner);
    // A soft puff: full in the middle, thinning out to nothing at the rim.
    float soft = 1.0 - smoothstep(0.15, 1.0, d);
    float a = vColor.a * soft * soft;
    vec4 c = ApplyFog(vec4(vColor.rgb * a, a), vWorld);
    // Premultiplied with no coverage adds light instead of covering: glows brighten what is behind.
    if (vGlow > 0.5) c = vec4(vColor.rgb * a * (1.0 - FogFactor(vWorld)), 0.0);
    oColor = c;
}
)";
}

std::string UiVertex() {
    return Header() + R"(
layout(location = 0) in vec2 aPosition;  // screen pixels from the bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;     // pixels from the quad's centre, before rotation
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in vec2 aParams;    // corner radius, sprite mip level
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalfSize;
flat out vec2 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

std::string UiFragment(UiShading shading) {
    // One program per kind of quad: a software rasteriser runs both sides of a branch, so a plain
    // quad in a shader that can also sample would pay for the lookups it never uses.
    std::string body;
    switch (shading) {
        case UiShading::Plain:
            body = "oColor = vec4(vColor.rgb * vColor.a, vColor.a) * RoundedCover();";
            break;
        case UiShading::Sprite:
            body =
                "oColor = textureLod(uSprites, vUv, vParams.y) * vec4(vColor.rgb, 1.0) * vColor.a *"
                " RoundedCover();";
            break;
        case UiShading::Text:  // coverage in red; text quads have no corners to round
            body = "oColor = vec4(vColor.rgb * vColor.a, vColor.a) * textureLod(uText, vUv, 0.0).r;";
            break;
    }
    return Header() + kUiInputs + "void main() {\n    " + body + "\n}\n";
}

}  // namespace mf::sdl::shaders
