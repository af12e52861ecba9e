#pragma once
// Presentation components: plain data that a backend draws and the headless backend only computes.
// Tests read them to check positions, colours and visibility.

#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"
#include "platform/object.hpp"

namespace mf {

// The low-poly primitives every model of the game is composed of.
enum class PrimitiveMesh { Cube, Sphere, Cylinder, Cone, Plane, Quad, Capsule, Torus, Pyramid, Wedge };

class MeshRenderer : public Component {
public:
    MeshRenderer() : Component(ComponentKind::Mesh) {}
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    Color color{1.f};       // the material colour; alpha < 1 draws blended
    bool emissive = false;  // unlit: drawn in its own colour (glows, flashes)
    // Visibility is the component's enabled flag.
    bool visible() const { return enabled(); }
    void SetVisible(bool v) { SetEnabled(v); }
    // Shown and inside some enabled camera's view volume.
    bool isVisible() const;
};

// A flat picture lying in the object's x-z plane (ground splashes).
class SpriteRenderer : public Component {
public:
    SpriteRenderer() : Component(ComponentKind::Sprite) {}
    std::string sprite;  // picture key, drawn by the backend
    Color color{1.f};
    // Enabled and inside some enabled camera's view volume.
    bool isVisible() const;
};

// Text floating in the world (praise words). Faces the camera.
class TextMesh : public Component {
public:
    TextMesh() : Component(ComponentKind::Text3D) {}
    std::string text;
    Color color{1.f};
    float characterSize = 0.1f;              // world units per line height
    Color outlineColor{0.f, 0.f, 0.f, 0.f};  // transparent: no outline; its alpha follows `color`'s
};

class Camera : public Component {
public:
    Camera() : Component(ComponentKind::Camera) {}
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 200.f;
    Color backgroundColor{0.53f, 0.75f, 0.9f, 1.f};
    int depth = 0;  // the main camera is the enabled one of highest depth
    // -1: an ordinary camera. Otherwise, while enabled, it draws the objects of this layer (and their
    // children) on their own, after the UI canvases of sort order 0 and below and before the others, with
    // the main camera's view: the presented chest over its dimming layer, under the coin counter.
    int overlayLayer = -1;

    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction;  // unit length
    };
    // Ray through a screen point in pixels from the bottom-left corner.
    Ray ScreenPointToRay(glm::vec2 screenPx) const;
    // Pixels from the bottom-left corner; z is the depth along the view direction.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::mat4 ViewMatrix() const;        // world to view, OpenGL convention (view looks down −z)
    glm::mat4 ProjectionMatrix() const;  // OpenGL clip space
};

struct RenderSettings {
    bool fog = true;
    Color fogColor{0.8f, 0.85f, 0.95f, 1.f};
    float fogStart = 8.f;
    float fogEnd = 30.f;
    Color ambientColor{0.55f, 0.55f, 0.6f, 1.f};
    glm::vec3 lightDirection = glm::normalize(glm::vec3(-0.4f, -1.f, 0.35f));  // towards which light shines
    Color lightColor{0.9f, 0.88f, 0.82f, 1.f};
};

}  // namespace mf
