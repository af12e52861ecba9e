// Four floats at once must give each lane the bits glm's scalar arithmetic gives: the operand order of
// the machine's min and max and the abs that keeps -0 are where a lane would differ.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/four_floats.hpp"
#include "platform/math.hpp"

namespace mf {
namespace {

TEST(FourFloats, EachLaneHasTheBitsOfGlmsScalarArithmetic) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equal values of two signs, the infinities and a NaN, on either side.
    const float values[] = {0.f, -0.f, 1.f, -1.f, 2.5f, inf, -inf, nan, -nan};
    for (const float x : values)
        for (const float y : values) {
            SCOPED_TRACE(testing::Message()
                         << x << " (" << BitsOf(x) << ") and " << y << " (" << BitsOf(y) << ")");
            const glm::vec3 a(x, y, -x), b(y, x, x);
            const FourFloats fa = FourFloats::Of(a), fb = FourFloats::Of(b);
            EXPECT_TRUE(SameBits(GlmMin(fa, fb).xyz(), glm::min(a, b)));
            EXPECT_TRUE(SameBits(GlmMax(fa, fb).xyz(), glm::max(a, b)));
            EXPECT_TRUE(SameBits(GlmAbs(fa).xyz(), glm::abs(a)));
            EXPECT_TRUE(SameBits(fa.Spread<1>().xyz(), glm::vec3(y)));
            EXPECT_TRUE(SameBits((fa - fb).xyz(), a - b));
            // Of two NaNs, which one a sum or a product gives back is the compiler's pick of operand
            // order even in scalar code: nothing to hold the lanes to.
            if (std::isnan(x) && std::isnan(y)) continue;
            EXPECT_TRUE(SameBits((fa + fb).xyz(), a + b));
            EXPECT_TRUE(SameBits((fa * fb).xyz(), a * b));
        }
    const float corners[6] = {1.f, -0.f, 3.f, 4.f, 5.f, 6.f};
    EXPECT_TRUE(SameBits(FourFloats::AtFour(&corners[0]).xyz(), glm::vec3(1.f, -0.f, 3.f)));
}

}  // namespace
}  // namespace mf
