// The primitives every model is built of: sized to the unit box, and the solids closed, which is what
// lets the renderer skip the faces turned away from the eye.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/sdl/meshes.hpp"

namespace mf::sdl {
namespace {

using Corner = std::tuple<long, long, long>;
Corner Key(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(PrimitiveMeshes, FitTheUnitBoxAndSolidsAreClosed) {
    struct Case {
        PrimitiveMesh mesh;
        bool solid;
    };
    const Case cases[] = {
        {PrimitiveMesh::Cube, true},    {PrimitiveMesh::Sphere, true},  {PrimitiveMesh::Cylinder, true},
        {PrimitiveMesh::Cone, true},    {PrimitiveMesh::Capsule, true}, {PrimitiveMesh::Torus, true},
        {PrimitiveMesh::Pyramid, true}, {PrimitiveMesh::Wedge, true},   {PrimitiveMesh::Plane, false},
        {PrimitiveMesh::Quad, false},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kPrimitiveMeshCount));
    for (const Case& c : cases)
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny}) {
            SCOPED_TRACE(static_cast<int>(c.mesh) * 10 + static_cast<int>(detail));
            const std::vector<glm::vec3> tris = BuildPrimitiveMesh(c.mesh, detail);
            ASSERT_FALSE(tris.empty());
            ASSERT_EQ(tris.size() % 3, 0u);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const glm::vec3& p : tris) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            EXPECT_GE(lo.x, -0.5f - 1e-5f);
            EXPECT_LE(hi.x, 0.5f + 1e-5f);
            EXPECT_GE(lo.y, -0.5f - 1e-5f);
            EXPECT_LE(hi.y, 0.5f + 1e-5f);
            EXPECT_GE(lo.z, -0.5f - 1e-5f);
            EXPECT_LE(hi.z, 0.5f + 1e-5f);
            // Fills the box along each axis it spans (a plane is flat in y, a quad in z; the torus'
            // tube is thinner than it is wide).
            EXPECT_NEAR(hi.x - lo.x, 1.f, 0.05f);
            if (!c.solid) continue;
            // Closed: every edge is shared by exactly two faces, so no face can be seen from inside.
            std::map<std::pair<Corner, Corner>, int> edges;
            for (size_t t = 0; t < tris.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    Corner a = Key(tris[t + e]), b = Key(tris[t + (e + 1) % 3]);
                    if (b < a) std::swap(a, b);
                    if (a != b) ++edges[{a, b}];
                }
            for (const auto& [edge, faces] : edges)
                EXPECT_EQ(faces, 2);
        }
    for (const PrimitiveMesh round :
         {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
        EXPECT_LE(BuildPrimitiveMesh(round, MeshDetail::Coarse).size() * 3,
                  BuildPrimitiveMesh(round, MeshDetail::Full).size() * 2);
        EXPECT_LE(BuildPrimitiveMesh(round, MeshDetail::Tiny).size() * 3,
                  BuildPrimitiveMesh(round, MeshDetail::Coarse).size() * 2);
    }
}

}  // namespace
}  // namespace mf::sdl
