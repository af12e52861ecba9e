// Which parts of the screen the sky may skip: only those wholly behind one opaque flat face.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/sdl/sky_cover.hpp"

namespace mf::sdl {
namespace {

// A camera at the origin looking along -z, 90 degrees each way, near 0.1, far 100.
const glm::mat4 kViewProjection = glm::perspective(glm::radians(90.f), 1.f, 0.1f, 100.f);

// A square facing the camera at distance `z`, half as wide as `half`.
std::array<glm::vec3, 4> Wall(float z, float half) {
    return {glm::vec3(-half, -half, -z), {half, -half, -z}, {half, half, -z}, {-half, half, -z}};
}

// A floor one unit below the eye, from `nearZ` to `farZ` ahead of it, `half` to either side.
std::array<glm::vec3, 4> Floor(float nearZ, float farZ, float half) {
    return {glm::vec3(-half, -1.f, -nearZ), {half, -1.f, -nearZ}, {half, -1.f, -farZ}, {-half, -1.f, -farZ}};
}

TEST(SkyCover, HidesOnlyWhatLiesWhollyBehindOneFace) {
    struct Case {
        const char* what;
        std::array<glm::vec3, 4> face;
        glm::vec2 lo, hi;
        bool hidden;
    };
    const Case cases[] = {
        {"a wall filling the view", Wall(5.f, 10.f), {-1.f, -1.f}, {1.f, 1.f}, true},
        {"a rectangle past the wall's edge", Wall(5.f, 2.5f), {0.f, 0.f}, {0.6f, 0.2f}, false},
        {"a rectangle inside the wall", Wall(5.f, 2.5f), {-0.4f, -0.4f}, {0.4f, 0.4f}, true},
        {"a wall beyond the far plane", Wall(150.f, 1000.f), {-0.1f, -0.1f}, {0.1f, 0.1f}, false},
        {"a wall behind the eye", Wall(-5.f, 10.f), {-0.1f, -0.1f}, {0.1f, 0.1f}, false},
        // The floor passes under the eye: cut at the near plane, it still hides the bottom of the view.
        {"the bottom of a floor under the eye", Floor(-10.f, 50.f, 100.f), {-1.f, -1.f}, {1.f, -0.5f}, true},
        // Cut at the far plane, 100 ahead: at 1 below the eye its edge lies 1/100 under the horizon.
        {"the sky strip past the floor's far edge",
         Floor(-10.f, 1000.f, 1000.f),
         {-0.5f, -0.008f},
         {0.5f, -0.002f},
         false},
        {"just below the floor's far edge",
         Floor(-10.f, 1000.f, 1000.f),
         {-0.5f, -0.5f},
         {0.5f, -0.012f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkyCover cover;
        cover.AddFace(c.face, kViewProjection);
        EXPECT_EQ(cover.Hides(c.lo, c.hi), c.hidden);
        // Wound the other way round, the face hides the same.
        SkyCover reversed;
        reversed.AddFace({c.face[3], c.face[2], c.face[1], c.face[0]}, kViewProjection);
        EXPECT_EQ(reversed.Hides(c.lo, c.hi), c.hidden);
    }
}

TEST(SkyCover, TwoFacesSideBySideHideOnlyWhatOneOfThemHolds) {
    SkyCover cover;
    cover.AddFace({glm::vec3(-2.f, -2.f, -1.f), {0.f, -2.f, -1.f}, {0.f, 2.f, -1.f}, {-2.f, 2.f, -1.f}},
                  kViewProjection);
    cover.AddFace({glm::vec3(0.f, -2.f, -1.f), {2.f, -2.f, -1.f}, {2.f, 2.f, -1.f}, {0.f, 2.f, -1.f}},
                  kViewProjection);
    EXPECT_TRUE(cover.Hides({-0.9f, -0.5f}, {-0.1f, 0.5f}));
    EXPECT_TRUE(cover.Hides({0.1f, -0.5f}, {0.9f, 0.5f}));
    EXPECT_FALSE(cover.Hides({-0.1f, -0.5f}, {0.1f, 0.5f})) << "across the seam: kept, to be safe";
}

TEST(SkyCover, KeepsTheLargestFaces) {
    SkyCover cover;
    cover.AddFace(Wall(5.f, 100.f), kViewProjection);  // hides everything
    for (int i = 0; i < SkyCover::kMaxFaces * 2; ++i)
        cover.AddFace(Wall(5.f, 0.1f + 0.01f * static_cast<float>(i)), kViewProjection);
    EXPECT_EQ(cover.faceCount(), SkyCover::kMaxFaces);
    EXPECT_TRUE(cover.Hides({-1.f, -1.f}, {1.f, 1.f}));
}

}  // namespace
}  // namespace mf::sdl
