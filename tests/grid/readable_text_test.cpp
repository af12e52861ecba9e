// Level tags a player can read: the contrast of two colours as the accessibility guidelines compute
// it, and the number on every tag colour the cards use passing level AA (4.5:1).

#include "grid/readable_text.hpp"

#include <gtest/gtest.h>

#include "grid_fixture.hpp"
#include "state/common.hpp"

namespace mf {
namespace {

TEST(ReadableText, ContrastRatiosMatchTheGuidelinesFigures) {
    const struct {
        const char* a;
        const char* b;
        float ratio;
    } cases[] = {
        {"ffffff", "000000", 21.f},
        {"000000", "ffffff", 21.f},  // order does not matter
        {"777777", "777777", 1.f},
        {"ffffff", "777777", 4.48f},  // the well-known grey that just fails on white
        {"ffffff", "767676", 4.54f},  // and the one that just passes
        {"ffffff", "0000ff", 8.59f},
        {"ffffff", "ff0000", 4.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(Common::ColorFromHex(c.a), Common::ColorFromHex(c.b)), c.ratio, 0.01f)
            << c.a << " on " << c.b;
}

class LevelTags : public testing::GridScene {};

TEST_F(LevelTags, EveryTagColourCarriesItsNumberAtAAContrast) {
    BuildGrid(nlohmann::json::array({nlohmann::json::array({testing::Card("warrior", 1)})}));
    ItemSlot& card = *CardAt(0);
    for (int level = 1; level <= 16; ++level) {
        card.SetLevel(level);
        Frames(1);
        const float ratio = ContrastRatio(card.levelText()->color, card.levelTag()->color);
        EXPECT_GE(ratio, kReadableContrast) << "level " << level << ": " << ratio << ":1";
        EXPECT_EQ(card.levelText()->color.a, 1.f) << "level " << level << ": the number is opaque";
    }
}

}  // namespace
}  // namespace mf
