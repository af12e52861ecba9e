#pragma once
// Where the sky cannot show: the screen areas hidden behind one opaque flat face (the ground planes a
// camera looks down on). The sky is drawn after the opaque world on the far plane, so on a software
// rasteriser every pixel it is tested on costs time even when the world hides it; the parts of its grid
// found here to lie wholly behind a face are left out.

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace mf::sdl {

class SkyCover {
public:
    void Clear() { _faces.clear(); }
    // A convex flat face of the opaque world, corners in world space, in order around it.
    void AddFace(const std::array<glm::vec3, 4>& corners, const glm::mat4& viewProjection);
    // True when every point of the rectangle (normalised device coordinates) lies behind one face.
    bool Hides(glm::vec2 lo, glm::vec2 hi) const;
    int faceCount() const { return static_cast<int>(_faces.size()); }

    // Only this many faces, the largest on screen, are kept: small ones rarely hide a whole part.
    static constexpr int kMaxFaces = 12;

    // A face's outline on the screen: four corners, and one more for each plane that cuts it.
    struct Polygon {
        std::array<glm::vec2, 6> points;
        int count = 0;
    };
    // The face clipped to the view volume's near and far planes, in device coordinates; fewer than
    // three corners when nothing of it is between them.
    static Polygon ScreenPolygon(const std::array<glm::vec3, 4>& corners, const glm::mat4& viewProjection);

private:
    struct Face {
        Polygon polygon;  // convex, counter-clockwise
        glm::vec2 lo, hi;
        float area;
    };
    std::vector<Face> _faces;
};

}  // namespace mf::sdl
