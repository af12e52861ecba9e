// Registries and the world values the engine keeps between asks: a registry holds exactly the enabled
// members on active objects, in scene order, whatever turned them on or off; a cached world position or
// active flag, inverse or collider bounds follows every change above it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics.hpp"

namespace mf {
namespace {

// Checks that values the engine keeps between calls agree with the same values worked out afresh.
// One half changes enabled flags, active flags, parents and lifetimes, then compares the registry
// of this small behaviour with an expected list or a full scene scan. The other half reads world
// poses, collider bounds or active flags, changes something above or beside them, and reads them
// again. The order matters in the pose and bounds tests: without the first read there would be
// nothing kept that could go stale. Engines are built fresh per test or per table case, so no
// scene state carries over.
class Listed : public Behaviour {
public:
    // Joining in the constructor ties the member to the list before any test changes it. The id is
    // the one later passed to engine.Registered, so both ways of reading see the same list.
    Listed() { JoinRegistry(registry::Of<Listed>()); }
};

std::vector<const Component*> Members(Engine& engine) {
    // The result keeps the order of the engine's own walk, so comparing two of these vectors
    // checks order as well as membership. The addresses are only compared, never followed.
    std::vector<const Component*> out;
    engine.ForEachRegistered<Listed>([&](Listed& l) { out.push_back(&l); });
    return out;
}

TEST(Registry, HoldsTheEnabledMembersOnActiveObjectsWhateverChangedThem) {
    const struct {
        std::string name;
        std::function<void(Engine&, GameObject& parent, GameObject& child, Listed&)> change;
        bool listed;
    } cases[] = {
        {"untouched", [](Engine&, GameObject&, GameObject&, Listed&) {}, true},
        {"disabled", [](Engine&, GameObject&, GameObject&, Listed& l) { l.SetEnabled(false); }, false},
        {"disabled and enabled again",
         [](Engine&, GameObject&, GameObject&, Listed& l) {
             l.SetEnabled(false);
             l.SetEnabled(true);
         },
         true},
        {"its parent switched off", [](Engine&, GameObject& p, GameObject&, Listed&) { p.SetActive(false); },
         false},
        {"moved under an inactive object",
         [](Engine& e, GameObject&, GameObject& c, Listed&) {
             // Nothing is called on the member or its own object's active flag here; the new
             // parent alone must take it off the list.
             GameObject& off = e.CreateObject("off");
             off.SetActive(false);
             c.transform().SetParent(&off.transform());
         },
         false},
        {"moved out from under its switched-off parent",
         [](Engine&, GameObject& p, GameObject& c, Listed&) {
             // The reverse path: the parent's switch takes the member out, and becoming a root
             // object must bring it back without any call on the member itself.
             p.SetActive(false);
             c.transform().SetParent(nullptr);
         },
         true},
        {"destroyed", [](Engine& e, GameObject&, GameObject&, Listed& l) { e.Destroy(l); }, false},
        {"its parent destroyed", [](Engine& e, GameObject& p, GameObject&, Listed&) { e.Destroy(p); }, false},
    };
    for (const auto& c : cases) {
        Engine engine;
        GameObject& parent = engine.CreateObject("parent");
        GameObject& child = engine.CreateObject("child", &parent.transform());
        Listed& listed = child.AddComponent<Listed>();
        c.change(engine, parent, child, listed);
        // No frame runs between the change and this count, so a destroyed member has to be gone as
        // soon as Destroy returns, not at some later clean-up.
        EXPECT_EQ(Members(engine).size(), c.listed ? 1u : 0u) << c.name;
        // The member joined one registry, so another must stay empty; a join filed under the wrong
        // id would show up here.
        EXPECT_EQ(engine.Registered(registry::kPresentation).size(), 0u) << c.name;
    }
}

TEST(Registry, KeepsSceneOrderAndSkipsWhatAWalkDisables) {
    Engine engine;
    GameObject& first = engine.CreateObject("first");
    GameObject& second = engine.CreateObject("second");
    // The components are created in the order b, a, a2 but must be walked as a, a2, b: first by
    // the place of the object in the scene, then by the place of the component on its object.
    Listed& b = second.AddComponent<Listed>();
    Listed& a = first.AddComponent<Listed>();  // added later, on the earlier object: walked first
    Listed& a2 = first.AddComponent<Listed>();
    EXPECT_EQ(Members(engine), (std::vector<const Component*>{&a, &a2, &b}));

    std::vector<const Component*> seen;
    engine.ForEachRegistered<Listed>([&](Listed& l) {
        seen.push_back(&l);
        // The switch happens while a is being visited, so b leaves the list before its turn and
        // must not be seen, while a2 on the same object as a still is.
        if (&l == &a) second.SetActive(false);
    });
    EXPECT_EQ(seen, (std::vector<const Component*>{&a, &a2}));
    second.SetActive(true);
    EXPECT_EQ(Members(engine), (std::vector<const Component*>{&a, &a2, &b}));
}

// What a walk over the whole scene would list: the Listed members that are enabled on active objects.
std::vector<const Component*> SceneWalk(const Engine& engine) {
    std::vector<const Component*> out;
    // Works from the objects and components alone and never asks the registry, which is what makes
    // it a fair yardstick. Objects are taken in scene order and components in their order on the
    // object, giving the order the registry must match.
    for (const auto& o : engine.objects()) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->alive() && c->enabled() && dynamic_cast<const Listed*>(c.get())) out.push_back(c.get());
    }
    return out;
}

TEST(Registry, ManyLeavesAndReturnsInAnyOrderKeepTheSceneOrder) {
    Engine engine;
    // Held by Ref because entries are not removed when their object is destroyed. A later draw may
    // land on such an entry, and the null test after get() then skips the step.
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 120; ++i) {
        GameObject& o = engine.CreateObject("o" + std::to_string(i));
        o.AddComponent<Listed>();
        objects.emplace_back(o);
    }
    // A fixed seed makes the run repeatable, so the step number in a failure message leads to the
    // same sequence of changes again.
    uint32_t state = 12345;
    const auto next = [&state](uint32_t n) {
        // Unsigned overflow wraps, which gives the generator its modulus of 2^32. The low bits of
        // such a generator repeat quickly, so eight are dropped before the remainder. The first
        // draw turns 12345 into 87628868, shifts it to 342300, and with n = 120 picks index 60. n
        // must not be zero.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        GameObject* o = objects[next(static_cast<uint32_t>(objects.size()))].get();
        if (!o) continue;
        std::vector<Listed*> listed = o->GetComponents<Listed>();
        // The draw is made only when there is something to pick, since a remainder by zero is
        // undefined. An object whose members were all destroyed gives null, which the cases below
        // test for.
        Listed* l = listed.empty() ? nullptr : listed[next(static_cast<uint32_t>(listed.size()))];
        // Draws run from 0 to 7, so the default branch stands for 7 alone.
        switch (next(8)) {
            case 0:
                if (l) l->SetEnabled(!l->enabled());
                break;
            case 1:
                o->SetActive(!o->activeSelf());
                break;
            case 2:
                o->AddComponent<Listed>();  // joins ahead of the members of later objects
                break;
            case 3:
                if (l) engine.Destroy(*l);
                break;
            case 4:
                // The second draw makes this about one step in 32, against one in eight that
                // creates an object, so the scene does not run empty over 3000 steps.
                if (next(4) == 0) engine.Destroy(*o);
                break;
            case 5: {
                GameObject& made = engine.CreateObject("made");
                made.AddComponent<Listed>();
                objects.emplace_back(made);
                break;
            }
            case 6:
                // Frames run on some steps only, so the comparison below is made both straight
                // after a change and after the engine has had a frame to settle.
                engine.RunFrames(1);
                break;
            default:
                // Leaves and comes back: in the place it had, not at the end.
                if (l) {
                    l->SetEnabled(false);
                    l->SetEnabled(true);
                }
                break;
        }
        // Compared after each step that found a live object, so a failure names the step that
        // broke the list. The callback walk, the iterators and size() are checked separately
        // because each could disagree with the others, for instance by counting a member that has
        // left.
        const std::vector<const Component*> expected = SceneWalk(engine);
        ASSERT_EQ(Members(engine), expected) << "step " << step;
        const Registry& registered = engine.Registered(registry::Of<Listed>());
        ASSERT_EQ(std::vector<const Component*>(registered.begin(), registered.end()), expected)
            << "step " << step;
        ASSERT_EQ(registered.size(), expected.size()) << "step " << step;
    }
}

TEST(Registry, AWalkSkipsWhatLeftBeforeItsTurnAndLeavesNewcomersForTheNextWalk) {
    Engine engine;
    std::vector<Listed*> l;
    for (int i = 0; i < 6; ++i)
        l.push_back(&engine.CreateObject("o" + std::to_string(i)).AddComponent<Listed>());
    // Off before the walk begins, so the list starts as l[0] to l[4] and l[5] can play the
    // newcomer.
    l[5]->SetEnabled(false);
    std::vector<const Component*> seen;
    engine.ForEachRegistered<Listed>([&](Listed& member) {
        seen.push_back(&member);
        // All the changes happen during the visit to l[0], when the rest are still waiting for
        // their turn.
        if (&member != l[0]) return;
        engine.Destroy(*l[1]);
        engine.Destroy(l[2]->gameObject());
        l[3]->SetEnabled(false);
        l[3]->SetEnabled(true);  // back before its turn: still walked
        l[5]->SetEnabled(true);  // joined during the walk
        engine.CreateObject("late").AddComponent<Listed>();
    });
    EXPECT_EQ(seen, (std::vector<const Component*>{l[0], l[3], l[4]}));
    // The five are l[0], l[3], l[4], l[5] and the one on the late object; l[1] and l[2] were
    // destroyed.
    EXPECT_EQ(Members(engine).size(), 5u) << "the newcomers are there for the next walk";
}

TEST(WorldCache, ACachedWorldValueFollowsEveryChangeAbove) {
    const struct {
        std::string name;
        std::function<void(Transform& root, Transform& middle, Transform& other)> change;
    } cases[] = {
        {"root moved",
         [](Transform& r, Transform&, Transform&) {
             r.SetLocalPosition({1.f, 2.f, 3.f});
         }},
        {"root turned",
         [](Transform& r, Transform&, Transform&) {
             r.SetLocalEulerAngles({0.f, 90.f, 0.f});
         }},
        {"middle scaled", [](Transform&, Transform& m, Transform&) { m.SetLocalScale(glm::vec3(2.f)); }},
        {"middle placed in world",
         [](Transform&, Transform& m, Transform&) {
             m.SetPosition({5.f, 0.f, 0.f});
         }},
        {"middle moved to another parent",
         [](Transform&, Transform& m, Transform& o) { m.SetParent(&o, false); }},
    };
    for (const auto& c : cases) {
        Engine engine;
        Transform& root = engine.CreateObject("root").transform();
        Transform& middle = engine.CreateObject("middle", &root).transform();
        Transform& leaf = engine.CreateObject("leaf", &middle).transform();
        Transform& other = engine.CreateObject("other").transform();
        // Set away from the origin on purpose. If it stood where root does, moving middle beneath
        // it would leave the leaf's world pose unchanged and a stale value would pass.
        other.SetLocalPosition({0.f, 0.f, 7.f});
        middle.SetLocalPosition({0.f, 1.f, 0.f});
        leaf.SetLocalPosition({1.f, 0.f, 0.f});
        (void)leaf.position();  // cached
        (void)leaf.rotation();
        (void)leaf.lossyScale();
        (void)leaf.worldToLocalMatrix();
        // The leaf itself is never touched, so news of the change has to reach it from above. It
        // starts at (1, 1, 0) in the world; with root moved to (1, 2, 3) it must read (2, 3, 3).
        c.change(root, middle, other);
        // The same product, walked up the chain afresh.
        glm::mat4 expected = leaf.localMatrix();
        // Parents multiply from the left, so the product grows outwards from the leaf to the root.
        // The comparisons below are exact, so the engine's result must round the same way as this
        // one.
        for (const Transform* t = leaf.parent(); t; t = t->parent())
            expected = t->localMatrix() * expected;
        EXPECT_EQ(leaf.localToWorldMatrix(), expected) << c.name;
        EXPECT_EQ(leaf.position(), glm::vec3(expected[3])) << c.name;
        EXPECT_EQ(leaf.worldToLocalMatrix(), glm::inverse(expected)) << c.name;
        // Built from the local quaternions, outermost on the left, rather than taken from the
        // matrix, which also carries scale.
        const glm::quat rotation = leaf.parent()->parent()
                                       ? leaf.parent()->parent()->localRotation() *
                                             leaf.parent()->localRotation() * leaf.localRotation()
                                       : leaf.parent()->localRotation() * leaf.localRotation();
        EXPECT_EQ(leaf.rotation(), rotation) << c.name;
    }
}

TEST(WorldCache, KeptColliderBoundsFollowThePoseAboveAndTheShape) {
    const struct {
        std::string name;
        std::function<void(Transform& parent, Transform& own, Collider&)> change;
    } cases[] = {
        {"nothing", [](Transform&, Transform&, Collider&) {}},
        {"parent moved",
         [](Transform& p, Transform&, Collider&) {
             p.SetLocalPosition({0.f, 0.f, 3.f});
         }},
        {"parent turned",
         [](Transform& p, Transform&, Collider&) {
             p.SetLocalEulerAngles({0.f, 40.f, 0.f});
         }},
        {"own scale",
         [](Transform&, Transform& o, Collider&) {
             o.SetLocalScale({2.f, 1.f, 1.f});
         }},
        {"own place set in world",
         [](Transform&, Transform& o, Collider&) {
             o.SetPosition({-1.f, 0.f, 0.f});
         }},
        {"size",
         [](Transform&, Transform&, Collider& c) {
             // The shape is changed by writing to a member, with no call on the collider, so
             // WorldBounds has to notice the new value when it is next asked.
             c.size = {3.f, 1.f, 1.f};
         }},
        {"centre",
         [](Transform&, Transform&, Collider& c) {
             c.center = {0.f, 1.f, 0.f};
         }},
        {"made a sphere", [](Transform&, Transform&, Collider& c) { c.shape = Collider::Shape::Sphere; }},
    };
    for (const auto& c : cases) {
        Engine engine;
        Transform& parent = engine.CreateObject("parent").transform();
        GameObject& object = engine.CreateObject("own", &parent);
        object.transform().SetLocalPosition({1.f, 0.f, 0.f});
        object.transform().SetLocalEulerAngles({0.f, 30.f, 0.f});
        auto& kept = object.AddComponent<Collider>();
        (void)kept.WorldBounds();
        // WorldBounds was called just before this, so the kept collider has an answer from the old
        // pose and shape that it must now give up.
        c.change(parent, object.transform(), kept);
        // A collider that has kept nothing works its bounds out afresh.
        auto& fresh = object.AddComponent<Collider>();
        // It sits on the same object and so shares the pose; copying the four shape fields leaves
        // what was kept earlier as the only possible difference.
        fresh.shape = kept.shape;
        fresh.center = kept.center;
        fresh.size = kept.size;
        fresh.radius = kept.radius;
        const Collider::Bounds a = kept.WorldBounds(), b = fresh.WorldBounds();
        EXPECT_EQ(a.min, b.min) << c.name;
        EXPECT_EQ(a.max, b.max) << c.name;
    }
}

TEST(WorldCache, ActiveInHierarchyFollowsTheParents) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& middle = engine.CreateObject("middle", &root.transform());
    GameObject& leaf = engine.CreateObject("leaf", &middle.transform());
    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    middle.SetActive(false);
    root.SetActive(true);
    EXPECT_FALSE(leaf.activeInHierarchy()) << "its own parent is still off";
    // Skips over middle, which is still off, to sit directly under root, which is on. The flag
    // must follow the new chain of parents rather than the old one.
    leaf.transform().SetParent(&root.transform());
    EXPECT_TRUE(leaf.activeInHierarchy());
    middle.SetActive(true);
    leaf.transform().SetParent(&middle.transform());
    // The switch is two levels above the leaf while middle and leaf stay on, so the change must
    // travel through an object whose own flag did not move.
    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
}

// Checks every component of the scene from its hooks: the kept answer to isActiveAndEnabled must agree
// with the three things it stands for whenever other code can ask.
int g_mismatches = 0;
// The same scan runs from four hooks, so it also looks at the scene part-way through a change,
// when some objects may be updated and others not. It only reads, and it counts instead of
// asserting, so a case reports its total once at the end.
class Auditor : public Behaviour {
public:
    void Audit() {
        for (const auto& o : engine().objects())
            for (const auto& c : o->components())
                if (c->isActiveAndEnabled() != (c->enabled() && c->alive() && o->activeInHierarchy()))
                    ++g_mismatches;
    }
    void OnEnable() override { Audit(); }
    void OnDisable() override { Audit(); }
    void OnDestroy() override { Audit(); }
    void Update() override { Audit(); }
};

TEST(WorldCache, ActiveAndEnabledAgreesWithItsPartsWheneverAHookOrTheLoopAsks) {
    using Change = std::function<void(Engine&, GameObject & root, GameObject & middle, Auditor & leaf)>;
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"disabled", [](Engine&, GameObject&, GameObject&, Auditor& l) { l.SetEnabled(false); }},
        {"disabled and enabled",
         [](Engine&, GameObject&, GameObject&, Auditor& l) {
             l.SetEnabled(false);
             l.SetEnabled(true);
         }},
        {"the root switched off and on",
         [](Engine&, GameObject& r, GameObject&, Auditor&) {
             r.SetActive(false);
             r.SetActive(true);
         }},
        {"the middle moved under an inactive object",
         [](Engine& e, GameObject&, GameObject& m, Auditor&) {
             GameObject& off = e.CreateObject("off");
             off.SetActive(false);
             m.transform().SetParent(&off.transform());
         }},
        {"the middle moved out from under the switched-off root",
         [](Engine&, GameObject& r, GameObject& m, Auditor&) {
             r.SetActive(false);
             m.transform().SetParent(nullptr);
         }},
        {"the leaf destroyed", [](Engine& e, GameObject&, GameObject&, Auditor& l) { e.Destroy(l); }},
        {"the middle destroyed", [](Engine& e, GameObject&, GameObject& m, Auditor&) { e.Destroy(m); }},
        {"a newcomer under the switched-off root",
         [](Engine& e, GameObject& r, GameObject&, Auditor&) {
             r.SetActive(false);
             // The component is added when its root is already off, so its kept answer must be no
             // from the start, without any later switch to correct it.
             e.CreateObject("late", &r.transform()).AddComponent<Auditor>();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // Reset before any component is added, because hooks may audit from that moment on, and so
        // that nothing counted while the previous case's engine was torn down is carried over.
        g_mismatches = 0;
        GameObject& root = engine.CreateObject("root");
        GameObject& middle = engine.CreateObject("middle", &root.transform());
        GameObject& leaf = engine.CreateObject("leaf", &middle.transform());
        // Index 2 is the leaf handed to the change. Index 3 stands outside root's tree, so no case
        // disables or destroys it and it can go on auditing afterwards; the others may be gone by
        // then.
        Auditor* auditors[] = {&root.AddComponent<Auditor>(), &middle.AddComponent<Auditor>(),
                               &leaf.AddComponent<Auditor>(),
                               &engine.CreateObject("apart").AddComponent<Auditor>()};
        engine.RunFrames(1);
        c.change(engine, root, middle, *auditors[2]);
        engine.RunFrames(2);
        // A direct call guarantees one scan of the final scene, whichever hooks ran during the
        // frames.
        auditors[3]->Audit();
        EXPECT_EQ(g_mismatches, 0);
    }
}

}  // namespace
}  // namespace mf
