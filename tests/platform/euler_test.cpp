// Euler angles become the product of three turns, y then x then z; the zero turns it spares must leave
// every bit of the result as the full product gives it, signed zeros included.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/math.hpp"

namespace mf {
namespace {

glm::quat FullProduct(glm::vec3 d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

TEST(Euler, EveryBitAsTheFullProductOfThreeTurns) {
    const glm::vec3 cases[] = {
        {0.f, 0.f, 0.f},    {-0.f, 0.f, 0.f},  {0.f, -0.f, -0.f},   {-35.f, 0.f, 0.f},  {40.f, 0.f, 0.f},
        {0.f, -50.f, 0.f},  {0.f, 0.f, 160.f}, {-90.f, 0.f, -25.f}, {12.f, 25.f, 0.f},  {-0.f, 15.f, -0.f},
        {38.f, -12.f, 3.f}, {0.f, 180.f, 0.f}, {-95.f, 0.f, 0.f},   {1e-30f, 0.f, 0.f}, {360.f, -720.f, 90.f},
    };
    for (const glm::vec3& d : cases) {
        const glm::quat fast = Euler(d), full = FullProduct(d);
        EXPECT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(Euler, ATurnAboutYAloneIsEveryBitOfTheFullProduct) {
    // Facings are turns about y alone, given without the two identity products: every heading of a
    // sweep over two turns each way, the quarter and half turns, and angles that give no rotation.
    std::vector<float> headings = {0.f,   -0.f,   90.f,    -90.f, 180.f, -180.f, 270.f,    360.f,     -360.f,
                                   720.f, 1e-30f, -1e-30f, 1e-7f, 1e6f,  -3e7f,  INFINITY, -INFINITY, NAN};
    for (int i = -72000; i <= 72000; ++i)
        headings.push_back(static_cast<float>(i) * 0.01f);
    for (const float y : headings)
        for (const glm::vec3 d : {glm::vec3(0.f, y, 0.f), glm::vec3(-0.f, y, 0.f), glm::vec3(0.f, y, -0.f),
                                  glm::vec3(-0.f, y, -0.f)}) {
            const glm::quat fast = Euler(d), full = FullProduct(d);
            ASSERT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << d.x << " " << d.y << " " << d.z;
        }
}

TEST(Euler, AnglesComeBackWithinOneTurnAndGiveTheSameRotation) {
    const glm::vec3 cases[] = {
        {0.f, 0.f, 0.f},      {-0.f, -0.f, -0.f}, {-35.f, 0.f, 0.f},
        {40.f, -50.f, 160.f}, {0.f, 359.9f, 0.f}, {0.f, -180.f, 0.f},
        {89.99f, 10.f, 0.f},  {-90.f, 30.f, 0.f}, {720.f, -725.f, 3600.f},
    };
    for (const glm::vec3& d : cases) {
        const glm::vec3 e = EulerAngles(Euler(d));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(e[axis], 0.f) << d.x << " " << d.y << " " << d.z;
            EXPECT_LT(e[axis], 360.f) << d.x << " " << d.y << " " << d.z;
        }
        EXPECT_TRUE(Approximately(Euler(e), Euler(d))) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(Euler, TheYAngleAloneIsEveryBitOfTheFullDecomposition) {
    const glm::quat cases[] = {
        glm::quat(1, 0, 0, 0),
        glm::quat(-1, -0.f, 0, -0.f),
        Euler(40.f, -50.f, 160.f),
        Euler(89.999f, 10.f, 0.f),  // at the gimbal lock
        Euler(-90.f, 30.f, 5.f),
        Euler(0.f, 180.f, 0.f),
        LookRotation({0.3f, 0.f, -2.f}, {0, 1, 0}),
        LookRotation({0.f, 5.f, 1e-4f}, {0, 1, 0}),
        glm::quat(0.2f, 0.7f, -0.1f, 0.4f),  // not unit
    };
    for (const glm::quat& q : cases) {
        const float alone = EulerAngleY(q), full = EulerAngles(q).y;
        EXPECT_EQ(std::memcmp(&alone, &full, sizeof alone), 0)
            << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST(Euler, TheLookHeadingIsEveryBitOfTheYAngleOfTheLookRotation) {
    // Walkers look along the ground, but a goal can sit a hair above or below, straight overhead, at
    // no distance worth a turn, or far enough for the length to overflow.
    std::vector<glm::vec3> directions = {
        {0.f, 0.f, 0.f},    {-0.f, -0.f, -0.f},   {0.f, 1.f, 0.f},        {0.f, -3.f, -0.f},
        {1e-13f, 0.f, 0.f}, {0.f, 0.f, -1e-20f},  {1e-7f, 2.f, 0.f},      {3e19f, 0.f, -2e19f},
        {1e-40f, 0.f, 1.f}, {-1.f, 0.f, -1e-40f}, {2e38f, 1e38f, -3e38f}, {0.f, 1e-30f, 1e-38f},
    };
    for (int i = 0; i < 3600; ++i) {
        const float a = static_cast<float>(i) * 0.1f * 0.017453292f;
        const float c = std::cos(a), s = std::sin(a);
        for (const float scale : {1e-6f, 0.37f, 1.f, 25.f, 4e5f})
            for (const float y : {0.f, -0.f, 1e-4f, -0.5f, 30.f})
                directions.push_back(glm::vec3(c, y, s) * scale);
        directions.push_back({-0.f, 0.f, s});
        directions.push_back({c, 0.f, -0.f});
    }
    // Along the ground a hair off an axis: where the look quaternion's largest term changes hands (a
    // quarter turn either way) and where its product w * y shrinks towards a whole or a half turn.
    for (float off = 1e-38f; off < 1.f; off *= 3.7f)
        for (const float sign : {1.f, -1.f})
            for (const float along : {1.f, -1.f}) {
                directions.push_back({along, 0.f, sign * off});
                directions.push_back({sign * off, 0.f, along});
                directions.push_back({along, 0.f, along * (1.f + sign * off)});
            }
    for (const glm::vec3& d : directions) {
        const float fused = LookHeadingY(d), composed = EulerAngleY(LookRotation(d, {0, 1, 0}));
        ASSERT_EQ(std::memcmp(&fused, &composed, sizeof fused), 0) << d.x << " " << d.y << " " << d.z;
        if (const float length = glm::length(d); length >= 1e-12f) {
            const float along = LookHeadingAlongY(d / length);
            ASSERT_EQ(std::memcmp(&along, &composed, sizeof along), 0) << d.x << " " << d.y << " " << d.z;
        }
    }
}

}  // namespace
}  // namespace mf
