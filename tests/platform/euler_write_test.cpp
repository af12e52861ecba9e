// A transform given Euler angles works the quaternion out only when it is read. Every value read from it
// and from what hangs below it must be the very bits the rotation written at once gives, and a kept
// collider bound must never outlive a change.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics.hpp"

namespace mf {
namespace {

// One chain written through Euler angles and its twin written through the quaternion they stand for.
struct Chain {
    Transform* parent;
    Transform* bone;
    Transform* leaf;
    Collider* kept;  // on the leaf, asked at every read so it keeps its bounds in between
};

Chain MakeChain(Engine& engine, const std::string& name) {
    Transform& parent = engine.CreateObject(name + "-parent").transform();
    Transform& bone = engine.CreateObject(name + "-bone", &parent).transform();
    GameObject& leaf = engine.CreateObject(name + "-leaf", &bone);
    parent.SetLocalPosition({0.5f, 1.f, -2.f});
    bone.SetLocalPosition({0.f, 0.7f, 0.f});
    leaf.transform().SetLocalPosition({0.3f, 0.f, 0.1f});
    Collider& collider = leaf.AddComponent<Collider>();
    collider.size = {0.4f, 1.f, 0.2f};
    return {&parent, &bone, &leaf.transform(), &collider};
}

enum class Op { Euler, ParentEuler, ParentMove, Quat, RotateSelf, WorldRotation, Read };
struct Step {
    Op op;
    glm::vec3 v{0.f};
};

void Do(const Chain& c, const Step& s, bool throughEuler) {
    switch (s.op) {
        case Op::Euler:
            if (throughEuler)
                c.bone->SetLocalEulerAngles(s.v);
            else
                c.bone->SetLocalRotation(Euler(s.v));
            break;
        case Op::ParentEuler:
            c.parent->SetLocalEulerAngles(s.v);
            break;
        case Op::ParentMove:
            c.parent->SetLocalPosition(s.v);
            break;
        case Op::Quat:
            c.bone->SetLocalRotation(glm::quat(0.9f, s.v.x, s.v.y, s.v.z));
            break;
        case Op::RotateSelf:
            c.bone->Rotate(s.v);
            break;
        case Op::WorldRotation:
            c.bone->SetRotation(Euler(s.v));
            break;
        case Op::Read:
            break;
    }
}

template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything read off the bone and the leaf, each read asked of the lazy chain first.
void ExpectSameReads(const Chain& lazy, const Chain& eager, const std::string& where) {
    EXPECT_TRUE(Same(lazy.leaf->position(), eager.leaf->position())) << where;
    EXPECT_TRUE(Same(lazy.leaf->rotation(), eager.leaf->rotation())) << where;
    EXPECT_TRUE(Same(lazy.leaf->localToWorldMatrix(), eager.leaf->localToWorldMatrix())) << where;
    EXPECT_TRUE(Same(lazy.leaf->worldToLocalMatrix(), eager.leaf->worldToLocalMatrix())) << where;
    EXPECT_TRUE(Same(lazy.bone->localRotation(), eager.bone->localRotation())) << where;
    EXPECT_TRUE(Same(lazy.bone->localMatrix(), eager.bone->localMatrix())) << where;
    EXPECT_TRUE(Same(lazy.bone->rotation(), eager.bone->rotation())) << where;
    EXPECT_TRUE(Same(lazy.bone->localEulerAngles(), eager.bone->localEulerAngles())) << where;
    // Bounds kept from an earlier pose must have been let go.
    const Collider::Bounds a = lazy.kept->WorldBounds(), b = eager.kept->WorldBounds();
    EXPECT_TRUE(Same(a.min, b.min) && Same(a.max, b.max)) << where;
}

TEST(EulerWrite, ReadsAsTheRotationWrittenAtOnce) {
    const glm::vec3 a{40.f, 0.f, 0.f}, b{-35.f, 0.f, -25.f}, c{12.f, 25.f, 0.f};
    const struct {
        std::string name;
        std::vector<Step> steps;
    } cases[] = {
        {"repeated equal writes",
         {{Op::Euler, a},
          {Op::Read},
          {Op::Euler, a},
          {Op::Read},
          {Op::Euler, a},
          {Op::Euler, b},
          {Op::Euler, a},
          {Op::Read}}},
        {"signed zeros",
         {{Op::Euler, {0.f, 0.f, 0.f}},
          {Op::Read},
          {Op::Euler, {-0.f, 0.f, 0.f}},
          {Op::Read},
          {Op::Euler, {0.f, -0.f, -0.f}},
          {Op::Euler, {0.f, 0.f, 0.f}},
          {Op::Read},
          {Op::Euler, {-0.f, -0.f, -0.f}},
          {Op::Read}}},
        {"unread writes, then the world below is read",
         {{Op::Read},
          {Op::Euler, a},
          {Op::Euler, b},
          {Op::Euler, c},
          {Op::Read},
          {Op::Euler, b},
          {Op::Read}}},
        {"written, then the parent moves and turns",
         {{Op::Read},
          {Op::Euler, a},
          {Op::ParentMove, {2.f, 0.f, 1.f}},
          {Op::Read},
          {Op::Euler, b},
          {Op::ParentEuler, c},
          {Op::Read},
          {Op::ParentEuler, a},
          {Op::Euler, c},
          {Op::Read}}},
        // The same angles after another kind of write must be put on again, read in between or not.
        {"other rotation writes in between",
         {{Op::Euler, a},
          {Op::Quat, {0.1f, 0.2f, 0.3f}},
          {Op::Euler, a},
          {Op::Read},
          {Op::Euler, a},
          {Op::Read},
          {Op::Quat, {0.3f, 0.f, 0.1f}},
          {Op::Read},
          {Op::Euler, a},
          {Op::Read},
          {Op::Euler, b},
          {Op::RotateSelf, {0.f, 30.f, 0.f}},
          {Op::Euler, b},
          {Op::Read},
          {Op::Euler, c},
          {Op::WorldRotation, {0.f, 0.f, 80.f}},
          {Op::Read},
          {Op::Euler, c},
          {Op::Read}}},
        {"turned about itself while a write waits",
         {{Op::Euler, b}, {Op::RotateSelf, {10.f, 0.f, 0.f}}, {Op::Read}, {Op::Euler, b}, {Op::Read}}},
        {"a whole turn apart",
         {{Op::Euler, {0.f, 360.f, 0.f}}, {Op::Read}, {Op::Euler, {0.f, 0.f, 0.f}}, {Op::Read}}},
    };
    for (const auto& test : cases) {
        Engine engine;
        const Chain lazy = MakeChain(engine, "lazy"), eager = MakeChain(engine, "eager");
        for (size_t i = 0; i < test.steps.size(); ++i) {
            Do(lazy, test.steps[i], true);
            Do(eager, test.steps[i], false);
            if (test.steps[i].op == Op::Read)
                ExpectSameReads(lazy, eager, test.name + ", step " + std::to_string(i));
        }
        ExpectSameReads(lazy, eager, test.name + ", at the end");
    }
}

TEST(EulerWrite, ANonFiniteAngleIsRefusedAndChangesNothing) {
    Engine engine;
    Transform& t = engine.CreateObject("bone").transform();
    Transform& twin = engine.CreateObject("twin").transform();
    t.SetLocalEulerAngles({30.f, 0.f, 0.f});
    twin.SetLocalRotation(Euler(30.f, 0.f, 0.f));
    for (const glm::vec3 bad :
         {glm::vec3(NAN, 0.f, 0.f), glm::vec3(0.f, INFINITY, 0.f), glm::vec3(0.f, 0.f, -INFINITY)})
        EXPECT_THROW(t.SetLocalEulerAngles(bad), std::domain_error);
    EXPECT_TRUE(Same(t.localRotation(), twin.localRotation()));
}

}  // namespace
}  // namespace mf
