// An owner that keeps what it wrote to a transform skips writing it again until it hears of a change.
// Every way the local place or turn can change must be heard; reads, scale and moves of the parent
// must not be, or the skip would never happen.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine.hpp"

namespace mf {
namespace {

// Both transforms belong to the engine that made them, so these pointers are good only while it
// lives.
struct Watched {
    Transform* parent;
    Transform* bone;
};

// The parent is moved and turned, so the bone's world place and turn differ from its local ones.
// The bone's angles (10, 0, 0) and place (0, 0.5, 0) are repeated in the cases that write a value
// it already holds.
Watched MakeBone(Engine& engine) {
    Transform& parent = engine.CreateObject("parent").transform();
    Transform& bone = engine.CreateObject("bone", &parent).transform();
    parent.SetLocalPosition({1.f, 2.f, 3.f});
    parent.SetLocalEulerAngles({0.f, 30.f, 0.f});
    bone.SetLocalPosition({0.f, 0.5f, 0.f});
    bone.SetLocalEulerAngles({10.f, 0.f, 0.f});
    return {&parent, &bone};
}

TEST(TransformWatch, EveryChangeOfTheLocalPlaceOrTurnIsHeardAndNothingElse) {
    const struct {
        const char* what;
        std::function<void(const Watched&)> op;
        bool heard;
    } cases[] = {
        {"new angles",
         [](const Watched& w) {
             w.bone->SetLocalEulerAngles({20.f, 0.f, 0.f});
         },
         true},
        {"the angles it holds",
         [](const Watched& w) {
             w.bone->SetLocalEulerAngles({10.f, 0.f, 0.f});
         },
         false},
        {"angles after a quaternion",
         [](const Watched& w) {
             // The bone ends on the angles it started with, but it was turned in between. The bit
             // set by the quaternion must not be taken back when the old angles return.
             w.bone->SetLocalRotation(glm::quat(0.9f, 0.1f, 0.f, 0.f));
             w.bone->SetLocalEulerAngles({10.f, 0.f, 0.f});
         },
         true},
        {"a quaternion", [](const Watched& w) { w.bone->SetLocalRotation(Euler(0.f, 45.f, 0.f)); }, true},
        {"a world rotation", [](const Watched& w) { w.bone->SetRotation(Euler(0.f, 0.f, 5.f)); }, true},
        {"a turn",
         [](const Watched& w) {
             w.bone->Rotate({0.f, 1.f, 0.f}, 15.f);
         },
         true},
        {"a look",
         [](const Watched& w) {
             w.bone->LookAt({5.f, 0.f, 9.f});
         },
         true},
        {"a new place",
         [](const Watched& w) {
             w.bone->SetLocalPosition({0.f, 0.6f, 0.f});
         },
         true},
        {"the place it holds",
         [](const Watched& w) {
             w.bone->SetLocalPosition({0.f, 0.5f, 0.f});
         },
         false},
        {"a world place",
         [](const Watched& w) {
             w.bone->SetPosition({4.f, 4.f, 4.f});
         },
         true},
        {"a step",
         [](const Watched& w) {
             w.bone->Translate({0.f, 0.f, 0.25f});
         },
         true},
        {"a scale", [](const Watched& w) { w.bone->SetLocalScale(glm::vec3(2.f)); }, false},
        {"the parent moving",
         [](const Watched& w) {
             // This changes where the bone is in the world but not its local place, and only the
             // local values are watched.
             w.parent->SetLocalPosition({7.f, 0.f, 0.f});
         },
         false},
        {"the parent turning",
         [](const Watched& w) {
             w.parent->SetLocalEulerAngles({0.f, 90.f, 0.f});
         },
         false},
        {"reads",
         [](const Watched& w) {
             (void)w.bone->localRotation();
             (void)w.bone->position();
             (void)w.bone->localToWorldMatrix();
             (void)w.bone->eulerAngles();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so that the values a bone holds are those of MakeBone and
        // not what the previous case left.
        Engine engine;
        const Watched w = MakeBone(engine);
        uint32_t word = 0;
        // The second argument is the mask set in the word when a change is heard. The word starts
        // at 0 and must end as exactly 4 or 0, so touching any other bit fails too.
        ASSERT_TRUE(w.bone->Watch(&word, 4u));
        c.op(w);
        EXPECT_EQ(word, c.heard ? 4u : 0u);
        // Not heard once unwatched.
        word = 0;
        // The word is a local that dies before the engine does, so the transform must let go of
        // its address before the round ends.
        w.bone->Unwatch(&word);
        // No case leaves these angles or the place below on the bone, so both writes are real
        // changes and would be heard if the watch were still on.
        w.bone->SetLocalEulerAngles({70.f, 0.f, 1.f});
        w.bone->SetLocalPosition({9.f, 9.f, 9.f});
        EXPECT_EQ(word, 0u);
    }
}

TEST(TransformWatch, OneOwnerAtATime) {
    Engine engine;
    const Watched w = MakeBone(engine);
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(w.bone->Watch(&first, 1u));
    // Asking again with the same word replaces the mask. The change further down then gives
    // exactly 2; had the masks been combined, it would give 3.
    EXPECT_TRUE(w.bone->Watch(&first, 2u)) << "the owner may change its bit";
    EXPECT_FALSE(w.bone->Watch(&second, 1u));
    w.bone->Unwatch(&second);  // not the owner: changes nothing
    w.bone->SetLocalPosition({0.f, 1.f, 0.f});
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(second, 0u);
    // Once the owner lets go, the word that was refused before can take its place.
    w.bone->Unwatch(&first);
    EXPECT_TRUE(w.bone->Watch(&second, 1u));
}

}  // namespace
}  // namespace mf
