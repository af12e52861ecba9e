#pragma once
// Geometry of the low-poly primitives, generated in code (no model files). Every primitive fits the unit
// box centred on the origin, so an object's scale is its size in world units:
//   Cube, Sphere (diameter 1), Cylinder and Capsule (diameter 1, height 1; the capsule's caps take a
//   quarter of the height each), Cone and Pyramid (base at y = -0.5, apex at +0.5), Torus (ring in the
//   x-z plane, outer diameter 1, tube diameter 0.3), Wedge (a ramp rising towards +z), Plane (1 x 1 in
//   the x-z plane, facing +y) and Quad (1 x 1 in the x-y plane, facing -z, towards a default camera).
// Triangles are listed without indices: the renderer shades flat from screen-space derivatives, so no
// normals are needed and shared corners would gain nothing.

#include <array>
#include <iterator>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render.hpp"

namespace mf::sdl {

inline constexpr PrimitiveMesh kAllPrimitiveMeshes[] = {
    PrimitiveMesh::Cube,    PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder, PrimitiveMesh::Cone,
    PrimitiveMesh::Plane,   PrimitiveMesh::Quad,   PrimitiveMesh::Capsule,  PrimitiveMesh::Torus,
    PrimitiveMesh::Pyramid, PrimitiveMesh::Wedge,
};
inline constexpr int kPrimitiveMeshCount = static_cast<int>(std::size(kAllPrimitiveMeshes));

// Fewer faces for things small on the screen, where the full count would only cost time: Coarse for a
// dozen pixels or so, Tiny (square sections, an octahedron for a ball) for a few.
enum class MeshDetail { Full, Coarse, Tiny };

// The corners of the Plane or the Quad, in order around it (any other primitive: the Plane's).
std::array<glm::vec3, 4> FlatOutline(PrimitiveMesh mesh);

// Triangle list: every three positions form one triangle.
std::vector<glm::vec3> BuildPrimitiveMesh(PrimitiveMesh mesh, MeshDetail detail = MeshDetail::Full);

}  // namespace mf::sdl
