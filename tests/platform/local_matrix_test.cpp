// A transform's local matrix is built without the full translate-rotate-scale product; every element must
// still be that product's, to the bit: world positions and bounds are worked out from it, and a zero's
// sign shows in them.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math.hpp"

namespace mf {
namespace {

glm::mat4 FullProduct(glm::vec3 t, glm::quat q, glm::vec3 s) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), t);
    m *= glm::mat4_cast(q);
    return glm::scale(m, s);
}

void ExpectSameBits(glm::vec3 t, glm::quat q, glm::vec3 s) {
    const glm::mat4 fast = TranslateRotateScale(t, q, s), full = FullProduct(t, q, s);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(std::memcmp(&fast[c][r], &full[c][r], sizeof(float)), 0)
                << "column " << c << " row " << r << ": " << fast[c][r] << " vs " << full[c][r] << " for t ("
                << t.x << " " << t.y << " " << t.z << ") q (" << q.w << " " << q.x << " " << q.y << " " << q.z
                << ") s (" << s.x << " " << s.y << " " << s.z << ")";
}

TEST(LocalMatrix, SignedZerosAndAxisTurnsAsTheFullProduct) {
    // Zero elements are where the signs can go astray: identity and quarter or half turns, -0 in the
    // quaternion, the translation and the scale, negative scales and translations beside them.
    const glm::vec3 moves[] = {
        {0.f, 0.f, 0.f}, {-0.f, -0.f, -0.f}, {-1.f, -2.f, -3.f}, {0.5f, -0.f, 2.f}, {-0.f, 4.f, -7.5f}};
    const float h = 0.70710677f;
    const glm::quat turns[] = {
        {1.f, 0.f, 0.f, 0.f},  {1.f, -0.f, -0.f, -0.f},    {1.f, 0.f, -0.f, 0.f},
        {1.f, 0.f, 0.f, -0.f}, {-1.f, 0.f, -0.f, 0.f},     {h, 0.f, h, 0.f},
        {h, -0.f, -h, -0.f},   {0.f, 1.f, 0.f, 0.f},       {-0.f, 0.f, 0.f, -1.f},
        {h, h, 0.f, 0.f},      {0.5f, -0.5f, 0.5f, -0.5f}, {0.9238795f, 0.f, 0.f, 0.38268343f}};
    const glm::vec3 scales[] = {{1.f, 1.f, 1.f},    {-1.f, 1.f, -2.f},  {0.f, -0.f, 1.f},
                                {0.3f, 0.3f, 0.3f}, {-0.f, -0.f, -0.f}, {2.f, -0.f, -5.f}};
    for (const glm::vec3& t : moves)
        for (const glm::quat& q : turns)
            for (const glm::vec3& s : scales)
                ExpectSameBits(t, q, s);
}

TEST(LocalMatrix, AnyPoseAsTheFullProduct) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> any(-3.f, 3.f);
    // A part of each value is picked from zeros of both signs, so zero elements meet all sign mixes.
    std::uniform_int_distribution<int> pick(0, 3);
    const auto value = [&] {
        switch (pick(random)) {
            case 0:
                return 0.f;
            case 1:
                return -0.f;
            default:
                return any(random);
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const glm::vec3 t(value(), value(), value());
        glm::quat q(value(), value(), value(), value());
        const float len = std::sqrt(glm::dot(q, q));
        q = len > 1e-12f ? q / len : glm::quat(1.f, 0.f, 0.f, 0.f);
        ExpectSameBits(t, q, glm::vec3(value(), value(), value()));
    }
}

}  // namespace
}  // namespace mf
