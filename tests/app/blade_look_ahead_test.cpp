// The bot's look-ahead skips most of the work a plain step-by-step sweep does (bodies out of a blade's
// reach, steps before a body is level with a blade or after it has passed, blades nobody can meet). Its
// count must be the plain sweep's in every case, or the bot's decisions, and with them the game, change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/blade_look_ahead.hpp"
#include "platform/math.hpp"

namespace mf {
namespace {

using L = BladeLookAhead;

// Every blade and every body at every step of the horizon, in the same arithmetic, the blades moved
// one Step at a time.
int PlainSweep(std::vector<BladeCourse> blades, const std::vector<FormationBody>& bodies, float shift,
               bool walk, float delay) {
    if (blades.empty()) return 0;
    // The delay a frame at a time for all blades together; the horizon does not depend on it.
    for (int frame = 0; frame * (1.f / 60.f) < delay; ++frame)
        for (BladeCourse& b : blades)
            b.Step(1.f / 60.f);
    const int steps = L::Prepare(blades, walk, 0.f);
    constexpr float dt = L::kStep;
    std::vector<char> hit(bodies.size(), 0);
    for (int step = 0; step <= steps; ++step) {
        const float dz = walk ? L::kArmySpeed * (static_cast<float>(step) * dt) : 0.f;
        for (const BladeCourse& b : blades) {
            const float zLo = b.zMin - L::kMargin, zHi = b.zMax + L::kMargin;
            const float xLo = b.x - b.halfWidth - L::kMargin, xHi = b.x + b.halfWidth + L::kMargin;
            for (size_t i = 0; i < bodies.size(); ++i) {
                const FormationBody& body = bodies[i];
                if (body.z1 + dz > zLo && body.z0 + dz < zHi && body.x1 + shift > xLo &&
                    body.x0 + shift < xHi)
                    hit[i] = 1;
            }
        }
        for (BladeCourse& b : blades)
            b.Step(dt);
    }
    return static_cast<int>(std::count(hit.begin(), hit.end(), 1));
}

TEST(BladeLookAhead, CountsWhatAPlainSweepCounts) {
    std::mt19937 random(7);
    const auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const auto chance = [&](float p) { return uniform(0.f, 1.f) < p; };
    BladeLookAhead lookAhead;  // one for all cases, as the bot keeps it
    int withHits = 0, withoutHits = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::vector<FormationBody> bodies;
        const int bodyCount = std::uniform_int_distribution<int>(0, 9)(random);
        for (int i = 0; i < bodyCount; ++i) {
            const float x = uniform(-1.2f, 1.2f), z = uniform(-0.6f, 0.6f);
            // Some stretch back towards an anchor, some are a single soldier's box.
            const float w = chance(0.5f) ? 0.1f : uniform(0.1f, 0.8f),
                        d = chance(0.5f) ? 0.1f : uniform(0.1f, 0.8f);
            bodies.push_back({x, x + w, z, z + d});
        }
        std::vector<BladeCourse> blades;
        const int bladeCount = std::uniform_int_distribution<int>(0, 3)(random);
        for (int i = 0; i < bladeCount; ++i) {
            // Paths across the whole track or a part of it, slow, fast or standing, some already
            // level with the army.
            const float a = uniform(-1.5f, 1.5f), b = chance(0.3f) ? -a : uniform(-1.5f, 1.5f);
            const float speed = chance(0.1f) ? 0.f : uniform(0.2f, 3.f);
            const float z = chance(0.2f) ? uniform(-0.8f, 0.8f) : uniform(0.8f, 3.5f);
            const bool toFirst = chance(0.5f);
            blades.push_back({chance(0.2f) ? a : uniform(std::min(a, b), std::max(a, b)), toFirst ? b : a,
                              toFirst, speed, a, b, uniform(0.05f, 0.4f), z, z + uniform(0.05f, 0.3f)});
        }
        const float shift = chance(0.3f) ? 0.f : uniform(-1.f, 1.f);
        const bool walk = chance(0.6f);
        const float delay = chance(0.5f) ? 0.f : uniform(0.f, 0.6f);
        const int expected = PlainSweep(blades, bodies, shift, walk, delay);
        ASSERT_EQ(lookAhead.Hits(blades, bodies, shift, walk, delay), expected)
            << "trial " << trial << ": " << blades.size() << " blades, " << bodies.size() << " bodies, shift "
            << shift << (walk ? ", walking" : ", standing") << ", delay " << delay;
        (expected > 0 ? withHits : withoutHits) += 1;
    }
    // Both kinds of answer are asked for, or the comparison proves little.
    EXPECT_GT(withHits, 200);
    EXPECT_GT(withoutHits, 200);
}

// Moves one end of a blade's path; a blade heading for it heads for it still.
void MoveEnd(BladeCourse& blade, float& end, float by) {
    const bool heading = blade.target == end;
    end += by;
    if (heading) blade.target = end;
}

TEST(BladeLookAhead, AQuestionChangedInAnyOnePartIsCountedAfresh) {
    // The count of the question asked last is given again only while every part of it is the same to
    // the bit: a question that differs in one part, with a plain sweep's count that differs too, gets
    // its own count. Each blade heads for one of its ends, as in the game.
    struct Question {
        std::vector<BladeCourse> blades;
        std::vector<FormationBody> bodies;
        float shift = 0.f;
        bool walk = true;
        float delay = 0.f;
    };
    using Change = void (*)(Question&, float);
    const std::pair<const char*, Change> changes[] = {
        {"blade place", [](Question& q, float d) { q.blades[0].x += d; }},
        {"blade target",
         [](Question& q, float) {
             q.blades[0].target = q.blades[0].target == q.blades[0].x1 ? q.blades[0].x2 : q.blades[0].x1;
         }},
        {"blade turn", [](Question& q, float) { q.blades[0].toFirst = !q.blades[0].toFirst; }},
        {"blade speed", [](Question& q, float d) { q.blades[0].speed = std::fabs(q.blades[0].speed + d); }},
        {"blade first end", [](Question& q, float d) { MoveEnd(q.blades[0], q.blades[0].x1, d); }},
        {"blade second end", [](Question& q, float d) { MoveEnd(q.blades[0], q.blades[0].x2, d); }},
        {"blade width", [](Question& q, float d) { q.blades[0].halfWidth += std::fabs(d); }},
        {"blade near row", [](Question& q, float d) { q.blades[0].zMin -= std::fabs(d); }},
        {"blade far row", [](Question& q, float d) { q.blades[0].zMax += d; }},
        {"another blade",
         [](Question& q, float d) { q.blades.push_back(q.blades[0]), q.blades.back().x += d; }},
        {"body left", [](Question& q, float d) { q.bodies[0].x0 += d; }},
        {"body right", [](Question& q, float d) { q.bodies[0].x1 += d; }},
        {"body rear", [](Question& q, float d) { q.bodies[0].z0 += d; }},
        {"body front", [](Question& q, float d) { q.bodies[0].z1 += d; }},
        {"another body",
         [](Question& q, float d) { q.bodies.push_back(q.bodies[0]), q.bodies.back().x0 += d; }},
        {"shift", [](Question& q, float d) { q.shift += d; }},
        {"delay", [](Question& q, float d) { q.delay = std::fabs(q.delay + d); }},
        {"walk", [](Question& q, float) { q.walk = !q.walk; }},
    };
    std::mt19937 random(11);
    const auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const auto plain = [](const Question& q) {
        return PlainSweep(q.blades, q.bodies, q.shift, q.walk, q.delay);
    };
    BladeLookAhead lookAhead;
    for (const auto& [what, change] : changes) {
        int told = 0;  // changes whose plain count differs from the question's before
        for (int trial = 0; trial < 300 && told < 5; ++trial) {
            Question q;
            const float a = uniform(-1.2f, 1.2f), b = uniform(-1.2f, 1.2f), z = uniform(0.2f, 1.5f);
            const bool toSecond = trial % 4 < 2;
            q.blades.push_back({uniform(std::min(a, b), std::max(a, b)), toSecond ? b : a, toSecond,
                                uniform(0.3f, 2.f), a, b, uniform(0.05f, 0.3f), z, z + uniform(0.05f, 0.3f)});
            for (int i = 0; i < 4; ++i) {
                const float x = uniform(-1.f, 1.f), zb = uniform(-0.5f, 0.5f);
                q.bodies.push_back({x, x + 0.1f, zb, zb + 0.1f});
            }
            q.shift = uniform(-0.5f, 0.5f);
            q.walk = trial % 2 == 0;
            q.delay = trial % 3 == 0 ? 0.f : uniform(0.f, 0.3f);
            Question changed = q;
            change(changed, uniform(-0.4f, 0.4f));
            if (plain(changed) == plain(q)) continue;
            ++told;
            ASSERT_EQ(lookAhead.Hits(q.blades, q.bodies, q.shift, q.walk, q.delay), plain(q)) << what;
            ASSERT_EQ(
                lookAhead.Hits(changed.blades, changed.bodies, changed.shift, changed.walk, changed.delay),
                plain(changed))
                << what << " changed, trial " << trial;
        }
        EXPECT_GT(told, 0) << "no change of the " << what << " changed the count";
    }
}

TEST(BladeCourse, StepsGoWhereAsManyStepsGo) {
    // A blade on its way, arriving and turning, on a path of no length, standing, running away (a
    // negative speed), far from the origin where a step is below a rounding of the place (it may land
    // on a target a whole step cannot reach, or never move), and at places that are no numbers.
    const float inf = INFINITY, nan = NAN;
    const struct {
        float x, target;
        bool toFirst;
        float speed, x1, x2;
    } cases[] = {
        {0.f, 1.f, true, 1.3f, -1.f, 1.f},
        {1.f, 1.f, true, 0.7f, -1.f, 1.f},
        {0.3f, -0.9f, false, 2.9f, -0.9f, 0.9f},
        {0.25f, 0.25f, false, 1.f, 0.25f, 0.25f},
        {0.f, 1.f, true, 0.f, -1.f, 1.f},
        {0.f, 1.f, true, -0.5f, -1.f, 1.f},
        {3e5f, 3e5f + 0.0625f, true, 1.f, 3e5f - 0.03125f, 3e5f + 0.0625f},
        {1e6f, 1e6f + 0.0625f, true, 1.f, 1e6f - 0.0625f, 1e6f + 0.0625f},
        {-inf, 1.f, true, 1.f, -1.f, 1.f},
        {nan, 1.f, true, 1.f, -1.f, 1.f},
        {0.f, nan, true, 1.f, nan, 1.f},
        {0.f, 1.f, true, nan, -1.f, 1.f},
    };
    for (const auto& c : cases)
        for (const float dt : {L::kStep, 1.f / 60.f})
            for (int count = 0; count <= 160; ++count) {
                BladeCourse stepped{c.x, c.target, c.toFirst, c.speed, c.x1, c.x2, 0.1f, 0.f, 0.1f};
                BladeCourse walked = stepped;
                for (int i = 0; i < count; ++i)
                    stepped.Step(dt);
                walked.Steps(dt, count);
                ASSERT_TRUE(SameBits(walked.x, stepped.x) && SameBits(walked.target, stepped.target) &&
                            walked.toFirst == stepped.toFirst)
                    << "from " << c.x << " to " << c.target << " at " << c.speed << ", " << count
                    << " steps of " << dt << ": " << walked.x << " against " << stepped.x;
            }
}

}  // namespace
}  // namespace mf
