// A box's world bounds are worked out without the world matrix where they can be, and kept from the
// terms of the last one. Whatever a transform went through, they must be to the bit what the world
// matrix's centre and the world turn's extent give: the signs of zeros included, which the shortcuts
// follow by rule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine.hpp"

namespace mf {
namespace {

// The world box as the definition has it, read off a transform of its own.
Collider::Bounds Reference(const Transform& t, const Collider& c) {
    const glm::vec3 centre = t.TransformPoint(c.center);
    const glm::vec3 half = 0.5f * c.size * glm::abs(t.lossyScale());
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    glm::vec3 extent(0.f);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            extent[axis] += std::fabs(r[k][axis]) * half[k];
    return {centre - extent, centre + extent};
}

// Two alike hierarchies, each with a box under one of two parents: one box is only ever asked for its
// bounds, so nothing else reads its transforms, and its twin is read for the answer.
struct Hierarchy {
    Transform* parent;
    Transform* other;
    Transform* box;
    Collider* collider;
};

Hierarchy Build(Engine& e, const std::string& name) {
    Transform& parent = e.CreateObject(name + "Parent").transform();
    Transform& other = e.CreateObject(name + "Other").transform();
    GameObject& box = e.CreateObject(name + "Box", &parent);
    auto& collider = box.AddComponent<Collider>();
    collider.center = {0.f, 1.25f, 0.f};
    collider.size = {1.f, 2.5f, 1.f};
    return {&parent, &other, &box.transform(), &collider};
}

TEST(ColliderBounds, AreTheWorldMatrixsCentreAndTheWorldTurnsExtentAfterEveryChange) {
    struct Change {
        const char* what;
        void (*apply)(Hierarchy& h);
    };
    const Change changes[] = {
        {"a move",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({1.5f, 0.f, 2.f});
         }},
        {"a move of the same signs",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({1.75f, 0.5f, 2.25f});
         }},
        {"two moves unread between",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({1.f, 0.5f, 2.f});
             h.box->SetLocalPosition({1.25f, 0.5f, 3.f});
         }},
        {"a move across zero",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({-1.5f, 0.5f, 2.f});
         }},
        {"a move to -0",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({-0.f, -0.f, -2.f});
         }},
        {"a turn about y",
         [](Hierarchy& h) {
             h.box->SetLocalEulerAngles({0.f, 37.f, 0.f});
         }},
        {"a move after the turn",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({-3.f, 0.f, 4.f});
         }},
        {"a half turn",
         [](Hierarchy& h) {
             h.box->SetLocalEulerAngles({180.f, 0.f, 0.f});
         }},
        {"a turn with -0 in it",
         [](Hierarchy& h) { h.box->SetLocalRotation(glm::quat(1.f, -0.f, 0.f, -0.f)); }},
        {"a quarter turn of exact zeros",
         [](Hierarchy& h) { h.box->SetLocalRotation(glm::quat(0.f, 0.f, 1.f, 0.f)); }},
        {"a turn of every axis",
         [](Hierarchy& h) {
             h.box->SetLocalEulerAngles({10.f, -80.f, 5.f});
         }},
        {"a negative scale",
         [](Hierarchy& h) {
             h.box->SetLocalScale({-2.f, 0.5f, 1.f});
         }},
        {"a centre of zeros",
         [](Hierarchy& h) {
             h.collider->center = {-0.f, 0.f, -0.f};
         }},
        {"a centre off every axis",
         [](Hierarchy& h) {
             h.collider->center = {0.3f, -1.f, 0.7f};
         }},
        {"a size",
         [](Hierarchy& h) {
             h.collider->size = {0.3f, 2.f, 0.7f};
         }},
        {"the parent's move",
         [](Hierarchy& h) {
             h.parent->SetLocalPosition({5.f, 0.f, -7.f});
         }},
        {"a move under the moved parent",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({-1.f, 2.f, -0.5f});
         }},
        {"the parent's turn",
         [](Hierarchy& h) {
             h.parent->SetLocalEulerAngles({0.f, 90.f, 0.f});
         }},
        {"the parent's scale",
         [](Hierarchy& h) {
             h.parent->SetLocalScale({1.f, 3.f, 0.25f});
         }},
        {"the parent back at the identity",
         [](Hierarchy& h) {
             h.parent->SetLocalPosition(glm::vec3(0.f));
             h.parent->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
             h.parent->SetLocalScale(glm::vec3(1.f));
         }},
        {"the parent unturned with -0",
         [](Hierarchy& h) { h.parent->SetLocalRotation(glm::quat(1.f, -0.f, -0.f, -0.f)); }},
        {"a turn under it",
         [](Hierarchy& h) {
             h.box->SetLocalEulerAngles({0.f, -120.f, 0.f});
         }},
        {"no parent", [](Hierarchy& h) { h.box->SetParent(nullptr, false); }},
        {"a move at the root",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({0.f, -4.f, 0.f});
         }},
        {"another parent",
         [](Hierarchy& h) {
             h.other->SetLocalPosition({-2.f, 1.f, 0.f});
             h.box->SetParent(h.other, false);
         }},
        {"a move under it",
         [](Hierarchy& h) {
             h.box->SetLocalPosition({2.f, 1.f, -0.f});
         }},
    };
    Engine e;
    Hierarchy asked = Build(e, "asked"), read = Build(e, "read");
    (void)asked.collider->WorldBounds();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(asked);
        change.apply(read);
        const Collider::Bounds want = Reference(*read.box, *read.collider),
                               got = asked.collider->WorldBounds();
        EXPECT_TRUE(SameBits(want.min, got.min) && SameBits(want.max, got.max))
            << "want " << want.min.x << " " << want.min.y << " " << want.min.z << " / got " << got.min.x
            << " " << got.min.y << " " << got.min.z;
    }
}

}  // namespace
}  // namespace mf
