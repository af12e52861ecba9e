// The player a seed draws: the same seed is the same player making the same moves, different seeds
// are different players, and a finger's landing spreads with the size of what it aims at.

#include "app/bot_persona.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace mf {
namespace {

// Both personas are asked for the same draws in the same order, so every round compares the next
// value of two equal sequences. The test says nothing about personas asked in different orders;
// keep the calls paired when adding one.
TEST(BotPersona, ASeedIsOnePlayerMakingTheSameMovesEveryTime) {
    BotPersona a(7), b(7);
    EXPECT_EQ(a.reactionFrames(), b.reactionFrames());
    EXPECT_EQ(a.aimError(), b.aimError());
    EXPECT_EQ(a.hesitation(), b.hesitation());
    EXPECT_EQ(a.pauseFrames(), b.pauseFrames());
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(a.Reaction(), b.Reaction()) << "draw " << i;
        ASSERT_EQ(a.Land({100.f, 200.f}, 80.f), b.Land({100.f, 200.f}, 80.f)) << "draw " << i;
        ASSERT_EQ(a.Hesitates(), b.Hesitates()) << "draw " << i;
        ASSERT_EQ(a.Pause(), b.Pause()) << "draw " << i;
    }
}

// The traits are fixed for a persona and checked once, while Reaction() is drawn afresh, so its
// range is sampled a hundred times per seed.
TEST(BotPersona, TwelveSeedsAreTwelveDifferentPlayersWithinHumanBounds) {
    std::set<std::tuple<int, float, float>> players;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        BotPersona p(seed);
        SCOPED_TRACE(seed);
        players.insert({p.reactionFrames(), p.aimError(), p.hesitation()});
        EXPECT_GE(p.reactionFrames(), 9);  // 150 ms: nobody reacts faster
        EXPECT_LE(p.reactionFrames(), 24);
        EXPECT_GT(p.hesitation(), 0.f);
        EXPECT_LT(p.hesitation(), 0.5f);
        for (int i = 0; i < 100; ++i) {
            const int r = p.Reaction();
            // A single draw may be quicker than the persona's own figure, but not below 4 frames,
            // and slower up to three times it: a player of 9 frames stays within 4 to 27, one of
            // 24 within 4 to 72.
            ASSERT_GE(r, 4);
            ASSERT_LE(r, 3 * p.reactionFrames());
        }
    }
    // The set drops equal triples, so twelve entries mean no two seeds share all three traits;
    // sharing one or two is allowed.
    EXPECT_EQ(players.size(), 12u);
}

TEST(BotPersona, AFingerLandsAroundItsTargetWithASpreadThatGrowsWithTheTargetsSize) {
    BotPersona p(3);
    const glm::vec2 target(270.f, 700.f);
    for (const float size : {40.f, 160.f}) {
        SCOPED_TRACE(size);
        glm::vec2 sum(0.f);
        float sumSquares = 0.f;
        constexpr int kDraws = 4000;
        for (int i = 0; i < kDraws; ++i) {
            const glm::vec2 d = p.Land(target, size) - target;
            sum += d;
            // Squares are taken of the offset from the target, not from the mean, and along x
            // alone; y is checked only for its mean.
            sumSquares += d.x * d.x;
        }
        const float spread = std::sqrt(sumSquares / kDraws);
        // The tolerance is a tenth of the expected spread, so it scales with the target: an aim
        // error of 0.1 would ask for 4 within 0.4 at size 40, and 16 within 1.6 at size 160.
        EXPECT_NEAR(spread, p.aimError() * size, 0.1f * p.aimError() * size);
        EXPECT_LT(std::fabs(sum.x / kDraws), 0.1f * p.aimError() * size) << "no side is favoured";
        EXPECT_LT(std::fabs(sum.y / kDraws), 0.1f * p.aimError() * size);
    }
}

}  // namespace
}  // namespace mf
