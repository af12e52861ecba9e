// The game's pictures as a backend takes them: each key paints a real, premultiplied picture.

#include <gtest/gtest.h>

#include <set>

#include "content/sprites.hpp"

namespace mf {
namespace {

// Walks through the sprite names the game lists, paints each and checks its pixels one by one,
// then checks that a name outside the list gives an empty image and is reported as absent.
TEST(GameSprites, EveryKeyPaintsAPremultipliedPictureWithShapeAndBackground) {
    const std::vector<std::string> names = GameSprites().Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const SpriteImage image = GameSprites().Paint(name);
        ASSERT_FALSE(image.empty());
        ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4);
        int opaque = 0, clear = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            const uint8_t a = image.rgba[i + 3];
            // Premultiplied colour cannot exceed its alpha: at alpha 128 a channel of 129 fails.
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(image.rgba[i + c], a) << "colour above its alpha at pixel " << i / 4;
            // Soft edge pixels, alpha 1 to 200, count for neither side, so a picture of nothing
            // but faint haze still fails.
            opaque += a > 200;
            clear += a == 0;
        }
        EXPECT_GT(opaque, 0) << "nothing painted";
        EXPECT_GT(clear, 0) << "no transparent surround";
    }
}

TEST(GameSprites, AnUnknownKeyPaintsNothing) {
    EXPECT_TRUE(GameSprites().Paint("no such picture").empty());
    EXPECT_FALSE(HasSprite("no such picture"));
    EXPECT_TRUE(HasSprite("coin"));
}

}  // namespace
}  // namespace mf
