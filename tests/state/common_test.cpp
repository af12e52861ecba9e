// Shared helpers: geometry, colours, number text, random picks, resources.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/data_error.hpp"
#include "platform/math.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "state/jlib.hpp"

namespace mf {
namespace {

// Checks the shared helpers in two ways: against results worked out by hand, and against a slower
// road to the same answer. The second way serves the turning memo, the tilt angles and the colour
// parser, where both roads get the same input and have to agree to the last bit, so a shortcut may
// not even change the sign of a zero. Helpers that pick at random or load resources are called
// inside an Engine::Scope, because no engine is passed to them. The tests share no state and can
// run in any order.
TEST(Common, GroundDistanceIgnoresHeight) {
    // The steps along x and z are 3 and 4, giving 5; the height difference of 7 drops out.
    EXPECT_FLOAT_EQ(Common::Distance2D({0, 5, 0}, {3, -2, 4}), 5.f);
    // With height counted, 4 + 9 + 36 = 49, whose root is 7.
    EXPECT_FLOAT_EQ(Common::Distance3D({0, 0, 0}, {2, 3, 6}), 7.f);
}

// The angle belongs to the step from a to b, in degrees counter-clockwise from +x, so swapping the
// arguments turns it by half a circle. From (2,2) to (1,1) the step is (-1,-1), hence -135. Equal
// points give 0 rather than an error.
TEST(Common, AngleBetweenVector2IsTheStepDirection) {
    struct Case {
        glm::vec2 a, b;
        float degrees;
    };
    for (const Case& c :
         {Case{{0, 0}, {0, -1}, -90.f}, Case{{0, 0}, {-1, 0}, 180.f}, Case{{1, 1}, {1, 1}, 0.f},
          Case{{0, 0}, {1, 1}, 45.f}, Case{{2, 2}, {1, 1}, -135.f}})
        EXPECT_NEAR(Common::AngleBetweenVector2(c.a, c.b), c.degrees, 1e-4) << c.b.x << "," << c.b.y;
}

// The result keeps the x and z angles the transform has now and replaces y with the heading to the
// target, whose height plays no part. On the spot there is no heading, and the answer is the
// identity, not the current rotation: a caller that assigns it loses its turn and tilt.
TEST(Common, LookRotationYTurnsTheHeadingOnlyAndIsIdentityOnTheSpot) {
    Engine e;
    Transform& t = e.CreateObject("t").transform();
    t.SetPosition({1, 0, 1});
    t.SetRotation(Euler(10, 30, 5));
    EXPECT_TRUE(Approximately(Common::LookRotationY(t, {1, 0, 1}), glm::quat(1, 0, 0, 0)));
    const glm::vec3 e1 = EulerAngles(Common::LookRotationY(t, {2, 7, 1}));  // +x: heading 90
    EXPECT_NEAR(e1.x, 10.f, 1e-3);
    EXPECT_NEAR(e1.y, 90.f, 1e-3);
    EXPECT_NEAR(e1.z, 5.f, 1e-3);
}

TEST(Common, LookRotationYMemoAnswersAsTheFullWorkAfterEveryChange) {
    Engine engine;
    Transform& parent = engine.CreateObject("army").transform();
    Transform& t = engine.CreateObject("soldier", &parent).transform();
    Common::LookRotationYMemo memo;
    glm::vec3 goal{3.f, 0.f, 4.f};
    // The changes build on each other and must run in this order. Each touches an input the memo
    // could have remembered, be it the walker's place or turn, the parent above it or the goal,
    // and the single memo is carried through them all so that a stale answer would show.
    const std::function<void()> changes[] = {
        [] {},  // asked again as it is
        [&] {
            t.SetLocalPosition({1.f, 0.f, 2.f});
        },
        [&] { t.SetLocalRotation(Euler(0.f, 30.f, 0.f)); },
        [&] { parent.SetLocalRotation(Euler(0.f, -50.f, 5.f)); },
        [&] {
            goal = {-2.f, 1.f, 7.f};
        },
        [&] { goal = t.position(); },  // on the spot
        [&] {
            goal = {3.f, 0.f, 4.f};
        },
        [&] { t.SetLocalRotation(Euler(10.f, 30.f, 5.f)); },  // tilted
        [&] {
            t.SetLocalPosition({1.5f, 0.f, 2.5f});  // walks on: the turn, and so its tilt, stays
        },
        [&] { parent.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f)); },
        [&] {
            // Goal and walker moved alike: the same step to the goal from another place.
            t.SetLocalPosition({2.5f, 0.f, 3.5f});
            // The walker went from (1.5, 2.5) to (2.5, 3.5) and the goal from (3, 4) to (4, 5), so
            // the step stays (1.5, 1.5) while both positions differ.
            goal += glm::vec3(1.f, 0.f, 1.f);
        },
        [&] { t.SetLocalRotation(Euler(-8.f, 100.f, 2.f)); },  // turns on the spot
        [&] { t.SetLocalRotation(Euler(10.f, 30.f, 5.f)); },   // and back
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const glm::quat kept = memo(t, goal), full = Common::LookRotationY(t, goal);
        // Comparing bytes is stricter than ==, which takes 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&kept, &full, sizeof kept), 0) << "change " << i;
    }
}

// TiltAngles returns the x and z of EulerAngles without y. Its results must match for upright
// turns, where a zero's sign can come out either way, as well as for odd quaternions.
TEST(Common, TiltAnglesAreThoseOfTheFullDecomposition) {
    std::vector<glm::quat> cases;
    // Upright turns with every sign of their zeros, half and whole turns, and the identity's negative.
    for (float w : {1.f, -1.f, 0.f, -0.f, 0.7071068f, -0.7071068f, 0.3f})
        for (float y : {0.f, -0.f, 0.7071068f, -0.7071068f, 1.f, -0.9539392f})
            for (float x : {0.f, -0.f})
                for (float z : {0.f, -0.f})
                    cases.emplace_back(w, x, y, z);
    // Tilted a little, near the poles, unnormalised and arbitrary.
    cases.push_back(Euler(1e-30f, 40.f, 0.f));
    // So small that it vanishes beside 1, yet not zero: a test for exact zeros must not take it
    // for upright.
    cases.push_back(Euler(0.f, 40.f, -1e-30f));
    cases.push_back(Euler(89.99f, 10.f, 3.f));
    cases.push_back(Euler(-90.f, 0.f, 0.f));
    // Length 5 instead of 1, so the decomposition cannot count on unit input.
    cases.push_back(glm::quat(3.f, 0.f, -4.f, 0.f));
    // The squares are about 1e-40, below the smallest normal float, where precision is lost.
    cases.push_back(glm::quat(1e-20f, 0.f, 1e-20f, 0.f));
    for (const float size : {1e-15f, 1e-14f, 1e14f, 1e15f})
        for (const float zero : {0.f, -0.f})
            cases.emplace_back(-size, zero, 0.5f * size, -zero);
    // Has no direction at all; both functions still have to give the same bits.
    cases.push_back(glm::quat(0.f, 0.f, 0.f, 0.f));
    uint32_t state = 12345;
    // A generator with a fixed seed repeats the same cases on every run. The upper 24 bits divided
    // by 2^24 fit a float exactly and give [0, 1), which is then stretched to [-1, 1).
    const auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.f * 2.f - 1.f;
    };
    for (int i = 0; i < 2000; ++i) {
        const float yaw = 360.f * uniform();
        // Odd rounds are upright, even ones tilt by up to 20 degrees either way.
        cases.push_back(i % 2 ? Euler(0.f, yaw, 0.f) : Euler(20.f * uniform(), yaw, 20.f * uniform()));
    }
    for (const glm::quat& q : cases) {
        const glm::vec3 full = EulerAngles(q);
        const glm::vec2 tilt = Common::TiltAngles(q), want(full.x, full.z);
        EXPECT_TRUE(SameBits(tilt, want)) << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST(Common, LookRotationYMemoFollowsWalkersBitForBit) {
    // Walkers as the soldiers walk: straight at a fixed goal, behind a goal that runs ahead, round one
    // that circles, easing the turn or taking it at once, tilted or upright.
    Engine engine;
    Transform& parent = engine.CreateObject("army").transform();
    uint32_t state = 99;
    const auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.f;
    };
    // The goal's behaviour depends on walk % 4 and the tilt on walk % 3, so twelve walks meet each
    // pairing once. Walk 5, for example, chases a goal that runs ahead (5 % 4 = 1), is tilted (5 %
    // 3 = 2) and eases its turn because it is odd.
    for (int walk = 0; walk < 12; ++walk) {
        Transform& t = engine.CreateObject("soldier", &parent).transform();
        Common::LookRotationYMemo memo;
        t.SetLocalPosition({4.f * uniform(), 0.f, 4.f * uniform()});
        if (walk % 3 == 2) t.SetLocalRotation(Euler(5.f * uniform(), 90.f, 3.f));
        glm::vec3 goal{4.f * uniform(), 0.f, 10.f + 4.f * uniform()};
        for (int step = 0; step < 400; ++step) {
            if (walk % 4 == 1) goal.z += 0.02f;
            if (walk % 4 == 2) goal += glm::vec3(std::cos(0.05f * step), 0.f, std::sin(0.05f * step)) * 0.03f;
            // The parent is shared, so the turn given here stays in force for the walks that
            // follow.
            if (walk % 4 == 3 && step % 50 == 0) parent.SetLocalRotation(Euler(0.f, 30.f * uniform(), 0.f));
            const glm::quat kept = memo(t, goal), full = Common::LookRotationY(t, goal);
            // Stops at the first difference, because the next position and rotation build on this
            // step.
            ASSERT_TRUE(SameBits(kept, full)) << "walk " << walk << " step " << step;
            // The goal is brought to the walker's height so that the steps stay level. At 0.05 a
            // step, 400 steps cover 20 units, enough for walk 0 to reach its fixed goal and go on
            // asking from there.
            const glm::vec3 here = t.position(), flat(goal.x, here.y, goal.z);
            t.SetPosition(MoveTowards(here, flat, 0.05f));
            // The memo's answer is fed back as the walker's rotation, at once on even walks and by
            // a tenth per step on odd ones, so its input keeps changing as in play.
            t.SetRotation(walk % 2 ? Lerp(t.rotation(), kept, 0.1f) : kept);
        }
    }
}

TEST(Common, ColorFromHexAcceptsSixOrEightDigitsAndRejectsTheRest) {
    // A leading '#' is optional, case does not matter, and a missing alpha counts as FF.
    EXPECT_TRUE(Approximately(Common::ColorFromHex("#ff5499"), Common::ColorFromHex("FF5499FF")));
    EXPECT_TRUE(Approximately(Common::ColorFromHex("ff5499"), Color(1.f, 84 / 255.f, 153 / 255.f, 1.f)));
    EXPECT_TRUE(Approximately(Common::ColorFromHex("FFFFFF00"), Color(1, 1, 1, 0)));
    EXPECT_TRUE(Approximately(Common::ColorFromHex("2ec4b6ffEXTRA"), Common::ColorFromHex("2ec4b6")));
    EXPECT_EQ(Common::ColorFromHex("2ec4b6ffEXTRA"), Common::ColorFromHex("#2EC4B6"));  // both roads agree
    // Fewer than six digits or exactly seven leave a channel without its pair, which is reported
    // as out of range.
    for (const char* bad : {"fff", "1234567", ""})
        EXPECT_THROW(Common::ColorFromHex(bad), std::out_of_range) << bad;
    // The length is right but the digits are not, so the exception is of another type; a caller
    // that wants to catch both needs both.
    EXPECT_THROW(Common::ColorFromHex("zz0000"), std::invalid_argument);
}

TEST(Common, ColorFromHexReadsEveryByteToTheBitOnBothRoads) {
    // The plain form is read in place; a '#' inside sends the same digits down the careful road.
    for (int v = 0; v < 256; ++v) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", v);
        // Both spellings of the byte, such as "ab" and "AB" for 171, go into one colour string.
        const std::string lower = pair, upper = {static_cast<char>(std::toupper(pair[0])),
                                                 static_cast<char>(std::toupper(pair[1]))};
        const float expected = static_cast<float>(v) / 255.f;
        const Color plain = Common::ColorFromHex(lower + upper + lower + upper);
        const Color careful =
            Common::ColorFromHex(lower.substr(0, 1) + "#" + lower.substr(1) + upper + lower);
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(SameBits(plain[c], expected)) << lower << " channel " << c;
        // For 171 the careful string is "a#bABab": six digits once the '#' is gone, so it carries
        // no alpha to compare.
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(SameBits(careful[c], expected)) << lower << " channel " << c;
    }
}

// A space goes before each full group of three, even at the very start: "150" becomes " 150" and
// "123456" becomes " 123 456", while "12" has no full group and stays as it is.
TEST(Common, StringNumberSpacerGroupsByThreeFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1 234 567"}, {"1000", "1 000"}, {"150", " 150"}, {"12", "12"}, {"", ""},
        {"123456", " 123 456"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Common::StringNumberSpacer(in), out) << in;
}

TEST(Common, DecimalAndIntegerParts) {
    EXPECT_FLOAT_EQ(Common::GetDecimalPart(3.75f), 0.75f);
    EXPECT_EQ(Common::GetIntegerPart(3.75f), 3);
    // The decimal part loses its sign while the integer part keeps it and is cut towards zero, so
    // for negative numbers the two do not add up to the input.
    EXPECT_FLOAT_EQ(Common::GetDecimalPart(-1.25f), 0.25f);
    EXPECT_EQ(Common::GetIntegerPart(-1.25f), -1);
    EXPECT_FLOAT_EQ(Common::GetDecimalPart(3.f), 0.f);
    // A tiny value throws instead of giving 0, so callers must be ready for it near zero.
    EXPECT_THROW(Common::GetIntegerPart(1e-5f), std::invalid_argument);
    EXPECT_TRUE(Common::BoolToInt(true) == 1 && Common::BoolToInt(false) == 0);
    EXPECT_TRUE(Common::IntToBool(2) && Common::IntToBool(-1) && !Common::IntToBool(0));
}

TEST(Common, RandomChoiceOfOneElementAndOfNothing) {
    Engine e;
    Engine::Scope scope(e);
    const std::vector<int> one{4};
    const std::array<int, 1> arr{5};
    OrderedMap<int> map;
    map.Add("only", 6);
    // With one element there is one right answer; repeating it gives an index beyond the end the
    // chance to show.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Common::RandomChoice(one), 4);
        EXPECT_EQ(Common::RandomChoice(arr), 5);
        EXPECT_EQ(Common::RandomChoice(map), 6);
    }
    EXPECT_THROW(Common::RandomChoice(std::vector<int>{}), std::out_of_range);
    EXPECT_THROW(Common::RandomChoice(OrderedMap<int>{}), std::out_of_range);
    std::vector<int> deck{1, 2, 3, 4, 5};
    // The new order is random and not checked. Sorting afterwards shows that no card was lost or
    // doubled.
    Common::Shuffle(deck);
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(deck, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Common, ScreenPointsMeetPlanesOrNothing) {
    Engine e;  // 540 x 960
    GameObject& camObject = e.CreateObject("cam");
    auto& cam = camObject.AddComponent<Camera>();
    camObject.transform().SetPosition({0, 2, -3});
    // Looking along +z: the screen centre meets z = 5 straight ahead.
    const glm::vec3 hit = Common::Pos2DTo3DZ(cam, {270, 480}, 5.f);
    EXPECT_TRUE(Approximately(hit, glm::vec3(0, 2, 5))) << hit.x << " " << hit.y << " " << hit.z;
    // No meeting point is reported as the zero vector, which a caller cannot tell from a real hit
    // at the origin.
    EXPECT_EQ(Common::Pos2DTo3DZ(cam, {270, 480}, -10.f), glm::vec3(0.f)) << "plane behind the camera";
    camObject.transform().SetRotation(Euler(0, 90, 0));  // looking along +x: parallel to z = const
    EXPECT_EQ(Common::Pos2DTo3DZ(cam, {270, 480}, 5.f), glm::vec3(0.f));
    camObject.transform().SetRotation(Euler(90, 0, 0));  // looking down: meets y = -constY
    // The plane's sign is flipped: passing 1 means y = -1, three units below the camera at height
    // 2.
    EXPECT_NEAR(Common::Pos2DTo3DY(cam, {270, 480}, 1.f).y, -1.f, 1e-4);
}

TEST(JLib, MissingResourcesAndWrongShapesNameTheResource) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's files.
    const fs::path root = fs::temp_directory_path() / ("mf_jlib_" + std::to_string(::getpid()));
    fs::create_directories(root / "Json");
    std::ofstream(root / "Json" / "obj.json") << R"({"a": 1})";
    std::ofstream(root / "Json" / "arr.json") << "[1, 2]";
    std::ofstream(root / "Json" / "bad.json") << "{oops";
    EngineConfig config;
    config.dataRoot = root;
    Engine e(config);
    Engine::Scope scope(e);
    // Resources are named without their extension; the file is obj.json.
    EXPECT_EQ(JLib::LoadJObject("Json/obj")["a"], 1);
    EXPECT_EQ(JLib::LoadJArray("Json/arr").size(), 2u);
    // Missing text is an empty optional here, while the JLib loaders below throw for the same
    // path.
    EXPECT_FALSE(Common::GetTextRes("Json/none").has_value());
    EXPECT_FALSE(Common::GetTextRes("../etc/passwd").has_value()) << "resource paths stay below the root";
    // The flag picks the loader, true for an object. The cases are a missing file, an array where
    // an object is wanted, and broken JSON.
    const std::pair<const char*, bool> cases[] = {
        {"Json/none", true}, {"Json/arr", true}, {"Json/bad", true}};
    for (auto [path, object] : cases) {
        try {
            object ? JLib::LoadJObject(path) : JLib::LoadJArray(path);
            // Reached when nothing was thrown, which is itself the failure.
            ADD_FAILURE() << path;
        } catch (const DataError& err) {
            EXPECT_EQ(err.resource(), path);
        }
    }
    EXPECT_THROW(JLib::LoadJArray("Json/obj"), DataError);
}

}  // namespace
}  // namespace mf
