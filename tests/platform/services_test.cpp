// Services behind the engine: preferences on disk, random numbers, input latching, UI presses,
// trigger contacts and the punch tween.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

// The folder name carries the process id, so test processes running side by side do not share
// files. What an earlier run left under the same name is removed first. A second call with the
// same name in one process gives the same path and wipes what the first one held.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("mf_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string, because the stream iterator is at its end
// from the start. A search in the result then fails the test instead of throwing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Prefs, ValuesSurviveAReopenAndNoTempFileIsLeft) {
    const fs::path dir = FreshDir("prefs_roundtrip");
    // FreshDir makes only the outer folder. The "sub" folder does not exist yet, so writing the
    // preferences has to create it.
    const fs::path file = dir / "sub" / "prefs.json";
    {
        // The file is not there yet, and opening a missing one logs a warning, as the next test
        // counts. The capture is there for that warning.
        LogCapture quiet;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("coins"));
        EXPECT_FALSE(fs::exists(file)) << "nothing is written until a value is set";
        // Flush is not called here. Both values must be on disk by the time prefs leaves this
        // block, because the reopened object has only the file to read from.
        prefs.SetInt("coins", 155);
        prefs.SetInt("level", 3);
    }
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("coins"), 155);
    EXPECT_EQ(reopened.GetInt("level"), 3);
    EXPECT_EQ(reopened.GetInt("absent", 42), 42);
    for (const auto& entry : fs::directory_iterator(dir / "sub"))
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "stray file " << entry.path();
}

TEST(Prefs, ACorruptOrMissingFileGivesDefaultsAndOneWarning) {
    const fs::path dir = FreshDir("prefs_corrupt");
    // Nothing at all, broken JSON, sound JSON whose top level is not an object, raw bytes, and an
    // object whose two values are a string and a fraction instead of integers. The last one has
    // two bad entries and is still expected to give a single warning.
    const std::vector<std::string> contents = {"", "{not json", "[1,2,3]", "\x01\xff\xfe garbage",
                                               "{\"level\": \"x\", \"coins\": 2.5}"};
    for (const std::string& content : contents) {
        const fs::path file = dir / "prefs.json";
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // Prefs opens the file. Opening it also truncates what the round before repaired.
        std::ofstream(file, std::ios::binary) << content;
        LogCapture log;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("level")) << content;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << content;
        prefs.SetInt("level", 1);  // and the file is repaired on the first write
        prefs.Flush();
        // The search includes the space after the colon, so it depends on how the writer lays out
        // its JSON as well as on the value.
        EXPECT_NE(ReadFile(file).find("\"level\": 1"), std::string::npos);
    }
    LogCapture log;
    Prefs missing(dir / "nope.json");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(Random, RangesAreInBoundsAndSeedsReplay) {
    // a and b share a seed and must agree draw for draw; c has another seed and must part from
    // them somewhere.
    Random a(7), b(7), c(8);
    std::set<int> seen;
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(-2, 3);
        EXPECT_EQ(x, b.Range(-2, 3));
        // One difference in the whole run is enough. With only five possible values, streams from
        // different seeds agree now and then by chance.
        differs |= x != c.Range(-2, 3);
        ASSERT_GE(x, -2);
        ASSERT_LT(x, 3);
        seen.insert(x);
        const float f = a.Range(1.f, 2.f);
        // b and c draw a float too, though the result is dropped. Without it they would fall out
        // of step with a, and the next integer comparison would compare different places in the
        // stream.
        b.Range(1.f, 2.f);
        c.Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        // The float range may return its upper end, while the integer range above stops short of
        // it.
        ASSERT_LE(f, 2.f);
    }
    // The integers from -2 to 2 are five values, and each must have turned up: 3 is excluded, and
    // neither end may be missed.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_TRUE(differs);
    // An empty range, and a reversed one on the next line, give the lower argument back.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 1), 5);
}

TEST(Random, AStrideOfNumbersLeavesTheStateThatManyDrawsLeave) {
    // Zero must leave the state alone, and 77 is a sum of several powers of two (64 + 8 + 4 + 1),
    // which a jump built by repeated doubling has to combine correctly.
    for (const uint32_t count : {0u, 1u, 2u, 5u, 77u}) {
        Random drawn(11), strode(11);
        drawn.NextU32();
        strode.NextU32();
        // The stride is worked out once and used for three jumps, each from a different state. It
        // must therefore depend on the count alone and not on where the generator stood when it
        // was made.
        const Random::Stride stride = strode.StrideOf(count);
        for (int step = 0; step < 3; ++step) {
            for (uint32_t i = 0; i < count; ++i)
                drawn.Value();
            strode.Discard(stride);
            ASSERT_EQ(strode.state(), drawn.state()) << count << " numbers, step " << step;
        }
        EXPECT_EQ(strode.NextU32(), drawn.NextU32()) << count;
    }
}

TEST(Input, APressAndReleaseWithinOneFrameStillCounts) {
    Input input;
    // Both events arrive before the first Latch. The latched frame must report both edges, while
    // held reflects how the pointer ended up, which is released.
    input.PressPointer({10, 20});
    input.ReleasePointer();
    input.Latch();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());
    // No event came in since the last latch, so the edge must be gone: a press lasts exactly one
    // latched frame.
    input.Latch();
    EXPECT_FALSE(input.pointerDown());
}

struct Pressable : Behaviour, PointerDownHandler {
    int presses = 0;
    void OnPointerDown() override { ++presses; }
};

GameObject& MakeImage(Engine& e, const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = e.CreateObject(name, parent);
    auto& el = o.AddComponent<UIElement>();
    el.SetSize(size);
    el.SetAnchoredPosition(pos);
    o.AddComponent<Image>();
    return o;
}

TEST(Ui, APressGoesToTheTopmostElementAndBubblesToItsHandler) {
    Engine e;  // 540 x 960
    GameObject& canvasObject = e.CreateObject("canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<UIElement>().SetSize({540, 960});
    // Along x the back covers -100 to 100, the card 0 to 100 and the icon 10 to 90. A press at x =
    // 50 lies within all three, so only the drawing order decides who gets it.
    GameObject& back = MakeImage(e, "back", &canvasObject.transform(), {0, 0}, {200, 200});
    auto& backHandler = back.AddComponent<Pressable>();
    GameObject& card = MakeImage(e, "card", &canvasObject.transform(), {50, 0}, {100, 100});
    auto& cardHandler = card.AddComponent<Pressable>();
    MakeImage(e, "icon", &card.transform(), {0, 0}, {80, 80});  // no handler: bubbles to the card

    // Screen (320, 480) from the bottom-left is (50, 0) from the centre: over the icon.
    e.input().PressPointer({320, 480});
    e.Tick(1.f / 60);
    EXPECT_EQ(cardHandler.presses, 1);
    EXPECT_EQ(backHandler.presses, 0);
    e.Tick(1.f / 60);
    EXPECT_EQ(cardHandler.presses, 1) << "a held pointer is one press";
    // The release gets a frame of its own, so that the press after it counts as a new one.
    e.input().ReleasePointer();
    e.Tick(1.f / 60);
    e.input().PressPointer({190, 480});  // (-80, 0): only the back
    e.Tick(1.f / 60);
    EXPECT_EQ(backHandler.presses, 1);
}

TEST(Ui, AnchoredPositionsFollowAnchorsAndReparentingKeepsTheScreenPosition) {
    Engine e;
    GameObject& root = e.CreateObject("root");
    root.AddComponent<Canvas>();
    root.AddComponent<UIElement>().SetSize({540, 960});
    GameObject& corner = e.CreateObject("corner", &root.transform());
    auto& el = corner.AddComponent<UIElement>();
    el.anchor = {0.f, 1.f};  // top left
    // The top left corner of the 540 by 960 root is (-270, 480) from its centre. Adding (10, -10)
    // gives the (-260, 470) expected below.
    el.SetAnchoredPosition({10, -10});
    EXPECT_TRUE(Approximately(glm::vec2(corner.transform().position()), glm::vec2(-260, 470)));
    GameObject& slot = MakeImage(e, "slot", &root.transform(), {100, -300}, {90, 90});
    // The slot's own top left corner is at (100 - 45, -300 + 45) = (55, -255). To stay at (-260,
    // 470) the element's offset from its anchor has to become (-315, 725), so SetParent cannot
    // simply keep the old offset.
    corner.transform().SetParent(&slot.transform());
    EXPECT_TRUE(Approximately(glm::vec2(corner.transform().position()), glm::vec2(-260, 470)));
}

// Each enter adds the tag of the other side, so the length of hits is the number of enters this
// object was told of.
struct ContactLog : Behaviour {
    std::vector<std::string> hits;
    void OnTriggerEnter(Collider& other) override { hits.push_back(other.gameObject().tag); }
};

TEST(Physics, TriggersEnterOncePerOverlapAndIgnoredPairsStaySilent) {
    Engine e;
    auto make = [&](const std::string& tag, glm::vec3 pos) -> GameObject& {
        GameObject& o = e.CreateObject(tag);
        o.tag = tag;
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<Collider>();
        c.shape = Collider::Shape::Sphere;
        // Two such spheres overlap when their centres are less than 0.2 apart. The soldier and the
        // friendly one, 0.05 apart, overlap from the start, while the blade at 1 touches neither.
        c.radius = 0.1f;
        c.isTrigger = true;
        o.AddComponent<ContactLog>();
        return o;
    };
    GameObject& soldier = make("Entity", {0, 0, 0});
    GameObject& blade = make("Obstacle", {1, 0, 0});
    GameObject& friendly = make("Entity", {0.05f, 0, 0});
    // This has to come before the first frame runs, or the overlapping pair would already have
    // entered.
    e.physics().IgnoreCollision(*soldier.GetComponent<Collider>(), *friendly.GetComponent<Collider>());
    e.RunFrames(3);
    EXPECT_TRUE(soldier.GetComponent<ContactLog>()->hits.empty());
    // The blade is now 0.15 from the soldier and 0.10 from the friendly one, both under 0.2. It
    // stays there for ten frames, yet each contact may be reported only once.
    blade.transform().SetPosition({0.15f, 0, 0});
    e.RunFrames(10);
    EXPECT_EQ(soldier.GetComponent<ContactLog>()->hits, std::vector<std::string>{"Obstacle"});
    EXPECT_EQ(blade.GetComponent<ContactLog>()->hits.size(), 2u);  // the soldier and the friendly one
    blade.transform().SetPosition({3, 0, 0});
    // These frames let the physics see the pair apart. Moving the blade away and back between two
    // frames would leave nothing to notice.
    e.RunFrames(2);
    blade.transform().SetPosition({0, 0, 0});
    e.RunFrames(2);
    EXPECT_EQ(soldier.GetComponent<ContactLog>()->hits.size(), 2u) << "a new overlap is a new contact";
}

TEST(Physics, APairIgnoredWhileTouchingMeetsAsSoonAsItIsNoLongerIgnored) {
    Engine e;
    auto make = [&](glm::vec3 pos) -> GameObject& {
        GameObject& o = e.CreateObject("box");
        o.tag = "Entity";
        o.transform().SetPosition(pos);
        // Shape and size stay at their defaults. The test relies on such colliders overlapping at
        // 0.5 apart and not at 5.
        o.AddComponent<Collider>().isTrigger = true;
        o.AddComponent<ContactLog>();
        return o;
    };
    GameObject& a = make({0, 0, 0});
    GameObject& b = make({0, 0, 0.5f});
    GameObject& far = make({9, 0, 0});  // keeps one pair ignored throughout
    Collider& ca = *a.GetComponent<Collider>();
    Collider& cb = *b.GetComponent<Collider>();
    e.physics().IgnoreCollision(ca, cb);
    e.physics().IgnoreCollision(ca, *far.GetComponent<Collider>());
    e.RunFrames(3);
    // The pair trades places along the sweep while it stays ignored.
    b.transform().SetPosition({0, 0, -0.5f});
    e.RunFrames(3);
    EXPECT_TRUE(a.GetComponent<ContactLog>()->hits.empty());
    // Nothing moves here. The pair overlapped all the while it was ignored, so lifting the ignore
    // alone must bring the one enter on each side.
    e.physics().IgnoreCollision(ca, cb, false);
    e.RunFrames(2);
    EXPECT_EQ(a.GetComponent<ContactLog>()->hits.size(), 1u);
    EXPECT_EQ(b.GetComponent<ContactLog>()->hits.size(), 1u);
    e.physics().IgnoreCollision(ca, cb);
    // The pair is taken apart first, so that coming back would be a fresh overlap and would count
    // if the ignore were not respected.
    b.transform().SetPosition({0, 0, 5.f});
    e.RunFrames(2);
    b.transform().SetPosition({0, 0, 0.5f});
    e.RunFrames(2);
    EXPECT_EQ(a.GetComponent<ContactLog>()->hits.size(), 1u) << "ignored again after it was let go";
}

TEST(Physics, ACrowdEntersEveryOverlappingPairOnceAsTestingEveryPairWould) {
    // Boxes of many sizes on a coarse grid (equal starts, edges that only touch), spheres, solids and
    // one box across the whole field: enough to be cut into strips.
    struct Shape {
        Collider::Shape shape;
        // For a sphere only x is used, as its radius.
        glm::vec3 size;
        bool isTrigger;
    };
    const Shape shapes[] = {
        {Collider::Shape::Box, {0.5f, 1.f, 0.5f}, true},
        {Collider::Shape::Box, {0.2f, 1.f, 0.7f}, true},
        {Collider::Shape::Box, {1.5f, 0.3f, 0.25f}, true},
        {Collider::Shape::Sphere, {0.4f, 0.f, 0.f}, true},
        {Collider::Shape::Box, {0.5f, 1.f, 0.5f}, false},
        {Collider::Shape::Sphere, {0.25f, 0.f, 0.f}, false},
    };
    Engine e;
    std::vector<GameObject*> objects;
    uint32_t seed = 12345;
    // A small generator of its own keeps the field the same on every run, whatever Random does.
    // Unsigned arithmetic wraps by definition, and the lowest eight bits are dropped because in a
    // generator of this kind they repeat after short periods.
    const auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 240; ++i) {
        const Shape& shape = shapes[next(6)];
        GameObject& o = e.CreateObject("c" + std::to_string(i));
        // Steps of 0.25 are exact in a float, so edges can meet exactly: boxes 0.5 wide at x = 0
        // and x = 0.5 both have an edge at 0.25. The braces also fix the order of the two draws, x
        // before z.
        o.transform().SetPosition(
            {0.25f * static_cast<float>(next(24)), 0.f, 0.25f * static_cast<float>(next(48))});
        auto& c = o.AddComponent<Collider>();
        c.shape = shape.shape;
        c.size = shape.size;
        c.radius = shape.size.x;
        c.isTrigger = shape.isTrigger;
        o.AddComponent<ContactLog>();
        objects.push_back(&o);
    }
    GameObject& wide = e.CreateObject("wide");
    wide.transform().SetPosition({3.f, 0.f, 5.f});
    // Eight wide around x = 3, it reaches from -1 to 7, past both ends of the grid's 0 to 5.75.
    wide.AddComponent<Collider>().size = {8.f, 0.2f, 0.5f};
    wide.AddComponent<ContactLog>();
    objects.push_back(&wide);

    e.RunFrames(3);
    size_t pairs = 0;
    // The reference answer tests each object against every other with Overlap alone. Nothing moves
    // during the three frames, so the overlaps found now are the ones that should have entered.
    // Each pair is met from both sides, so pairs counts it twice.
    for (GameObject* o : objects) {
        const Collider& c = *o->GetComponent<Collider>();
        size_t expected = 0;
        for (GameObject* other : objects) {
            const Collider& d = *other->GetComponent<Collider>();
            // At least one of the two must be a trigger; two solids that overlap are not expected
            // to report anything.
            if (other != o && (c.isTrigger || d.isTrigger) && Physics::Overlap(c, d)) ++expected;
        }
        pairs += expected;
        EXPECT_EQ(o->GetComponent<ContactLog>()->hits.size(), expected) << o->name;
    }
    EXPECT_GT(pairs, 200u) << "the field is crowded enough to mean something";
}

TEST(Tweens, APunchComposesWithAScaleSetMeanwhileAndEndsWhereItStarted) {
    Engine e;
    GameObject& o = e.CreateObject("o");
    o.transform().SetLocalScale(glm::vec3(0.075f));
    e.tweens().PunchScale(o.transform(), glm::vec3(0.0375f), 1.f);
    e.RunFrames(10);
    EXPECT_FALSE(Approximately(o.transform().localScale(), glm::vec3(0.075f)));
    // The addition lands on a scale that already includes part of the bounce. The end is 0.075 +
    // 0.045 = 0.12 only if the punch takes back just what it added; writing back its starting
    // scale would lose the merge.
    o.transform().SetLocalScale(o.transform().localScale() + glm::vec3(0.045f));  // a merge mid-bounce
    e.RunFrames(60);
    EXPECT_TRUE(Approximately(o.transform().localScale(), glm::vec3(0.12f)));
    EXPECT_EQ(e.tweens().activeCount(), 0u);
    e.tweens().PunchScale(o.transform(), glm::vec3(1.f), 1.f);
    e.RunFrames(5);
    // Killed in mid-bounce, the punch must still remove its current offset, or the object would
    // keep a scale other than 0.12.
    e.tweens().KillAll();
    EXPECT_TRUE(Approximately(o.transform().localScale(), glm::vec3(0.12f)));
}

}  // namespace
}  // namespace mf
