// Under a parent whose world matrix is the identity, and for a point on an object's own y axis, world
// values are worked out without the full products, and a world turn written without the inverse. They must
// still be those products' to the bit, signed zeros included, and must follow a parent that moves off the
// identity and back.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace mf {
namespace {

template <typename T>
::testing::AssertionResult SameBitsAs(const T& got, const T& wanted) {
    if (std::memcmp(&got, &wanted, sizeof got) == 0) return ::testing::AssertionSuccess();
    const float* g = reinterpret_cast<const float*>(&got);
    const float* w = reinterpret_cast<const float*>(&wanted);
    std::string text;
    for (size_t i = 0; i < sizeof got / sizeof(float); ++i)
        text += std::to_string(g[i]) + (std::signbit(g[i]) ? "(-) " : " ") + "vs " + std::to_string(w[i]) +
                (std::signbit(w[i]) ? "(-)" : "") + "; ";
    return ::testing::AssertionFailure() << text;
}

// Values with zeros of both signs among them, where the shortcuts' sign rules are tested.
struct Values {
    std::mt19937 random{29};
    float operator()() {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                return 0.f;
            case 1:
                return -0.f;
            default:
                return std::uniform_real_distribution<float>(-3.f, 3.f)(random);
        }
    }
    glm::quat Unit() {
        const glm::quat q((*this)(), (*this)(), (*this)(), (*this)());
        const float len = std::sqrt(glm::dot(q, q));
        return len > 1e-12f ? q / len : glm::quat(1.f, 0.f, 0.f, 0.f);
    }
};

TEST(IdentityParent, ThePointProductsAndTheIdentityProductAsTheFullProducts) {
    Values value;
    const float h = 0.70710677f;
    const glm::quat turns[] = {{1.f, 0.f, 0.f, 0.f}, {1.f, -0.f, 0.f, -0.f}, {h, 0.f, h, 0.f},
                               {h, -0.f, -h, 0.f},   {0.f, 1.f, 0.f, 0.f},   {-0.f, 0.f, 0.f, -1.f}};
    for (int i = 0; i < 20000; ++i) {
        const glm::vec3 t(value(), value(), value()), s(value(), value(), value());
        const glm::quat q = i < 600 ? turns[i % 6] : value.Unit();
        const float y = value();
        const glm::mat4 local = TranslateRotateScale(t, q, s);
        for (const float zero : {0.f, -0.f})
            EXPECT_TRUE(SameBitsAs(TranslateRotateScaleAlongY(t, q, s, y),
                                   glm::vec3(local * glm::vec4(zero, y, -zero, 1.f))))
                << "y " << y;
        EXPECT_TRUE(SameBitsAs(IdentityTimes(local), glm::mat4(1.f) * local));
        // Any point, as a move under a parent or a world place above one is worked out.
        const glm::vec3 p(value(), value(), value());
        EXPECT_TRUE(SameBitsAs(TransformPointBy(local, p), glm::vec3(local * glm::vec4(p, 1.f))));
        const glm::mat4 inverse = glm::inverse(local);
        if (std::isfinite(glm::determinant(local)) && glm::determinant(local) != 0.f) {
            EXPECT_TRUE(SameBitsAs(TransformPointBy(inverse, p), glm::vec3(inverse * glm::vec4(p, 1.f))));
        }
    }
}

TEST(IdentityParent, ChildValuesFollowTheParentOnAndOffTheIdentity) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent").transform();
    Transform& child = engine.CreateObject("child", &parent).transform();
    Values value;
    // The parent's pose for each round: the identity, moved, turned, scaled, and the identity again
    // after each, so a kept answer from another round shows.
    const struct {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    } parents[] = {{glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)},
                   {glm::vec3(1.f, 0.f, -2.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)},
                   {glm::vec3(-0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)},
                   {glm::vec3(0.f), Euler(0.f, 30.f, 0.f), glm::vec3(1.f)},
                   {glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)},
                   {glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f, 2.f, 1.f)},
                   {glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)}};
    for (const auto& p : parents) {
        parent.SetLocalPosition(p.position);
        parent.SetLocalRotation(p.rotation);
        parent.SetLocalScale(p.scale);
        const glm::mat4 above = TranslateRotateScale(p.position, parent.localRotation(), p.scale);
        for (int i = 0; i < 300; ++i) {
            const glm::vec3 t(value(), value(), value()), s(value(), value(), value());
            const glm::quat q = value.Unit();
            child.SetLocalPosition(t);
            child.SetLocalRotation(q);
            child.SetLocalScale(s);
            // Read through the engine in each order: the point first while the matrix is stale, then
            // the position and matrix, and the point again from the kept matrix.
            const glm::mat4 world = above * TranslateRotateScale(t, child.localRotation(), s);
            const float y = value();
            const glm::vec3 point = glm::vec3(world * glm::vec4(0.f, y, 0.f, 1.f));
            EXPECT_TRUE(SameBitsAs(child.TransformPoint({0.f, y, -0.f}), point));
            EXPECT_TRUE(SameBitsAs(child.position(), glm::vec3(above * glm::vec4(t, 1.f))));
            EXPECT_TRUE(SameBitsAs(child.localToWorldMatrix(), world));
            EXPECT_TRUE(SameBitsAs(child.TransformPoint({-0.f, y, 0.f}), point));
            // A world turn written under the parent: the inverse of its turn times the one asked, to the bit.
            const glm::quat asked(value(), value(), value(), value());
            child.SetRotation(asked);
            const glm::quat local = glm::inverse(parent.rotation()) * asked;
            const float len = std::sqrt(glm::dot(local, local));
            EXPECT_TRUE(SameBitsAs(child.localRotation(),
                                   len > 1e-12f ? local / len : glm::quat(1.f, 0.f, 0.f, 0.f)));
        }
    }
}

}  // namespace
}  // namespace mf
