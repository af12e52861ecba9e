// Lifetimes the hooks cannot break: a destroy flush whose OnDestroy hooks create and destroy objects, and
// ids that a newcomer in a dead object's slot (or at its address) does not inherit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics.hpp"

namespace mf {
namespace {

// On its destroy: builds a crowd (the object list grows under the flush), puts a child under its own
// object, adds a behaviour to it when it lives on, destroys a living object and one it just made.
class Spawner : public Behaviour {
public:
    // Points at a counter on the test's stack that the victim's Counter shares, so the number
    // outlives both components: 1 means only the spawner's hook has run, 2 that the victim's has
    // run as well.
    int* destroys = nullptr;
    Ref<GameObject> victim;
    std::vector<Ref<GameObject>>* made = nullptr;
    Ref<GameObject>* orphan = nullptr;  // the spawner is gone when the test looks

    // The order matters to the test: made is filled first, so its last entry, spawn299, is a
    // living object when the final line destroys it. The vector keeps all 300 entries, and only
    // that entry's Ref turns false.
    void OnDestroy() override {
        ++*destroys;
        for (int i = 0; i < 300; ++i)
            made->emplace_back(engine().CreateObject("spawn" + std::to_string(i)));
        *orphan = engine().CreateObject("orphan", &transform());
        // False when the spawner dies along with its object, true when only the component was
        // destroyed; a dying object is thus given no new component.
        if (gameObject().alive()) gameObject().AddComponent<Counter>();
        if (victim) engine().Destroy(*victim);
        engine().Destroy(*made->back());
    }
    class Counter : public Behaviour {
    public:
        int* destroys = nullptr;
        void OnDestroy() override { ++*destroys; }
    };
};

class Killer : public Behaviour {
public:
    Ref<GameObject> target;
    // Calls Destroy from inside a frame. The Ref reads false once the target is dead, so later
    // frames do nothing.
    void Update() override {
        if (target) engine().Destroy(*target);
    }
};

// Runs the same hook from three kinds of flush. In each, the hook's own destroys must mark their
// targets dead at once yet leave their OnDestroy to the next flush, which the Tick near the end
// provides.
TEST(DestroyFlush, HooksThatCreateAndDestroyAreQueuedForTheNextFlush) {
    enum class From { AFrame, OutsideAFrame, AComponentDestroy };
    for (From from : {From::AFrame, From::OutsideAFrame, From::AComponentDestroy}) {
        SCOPED_TRACE(static_cast<int>(from));
        Engine engine;
        int destroys = 0;
        std::vector<Ref<GameObject>> made;
        Ref<GameObject> orphan;
        GameObject& doomed = engine.CreateObject("doomed");
        GameObject& child = engine.CreateObject("child", &doomed.transform());
        GameObject& victim = engine.CreateObject("victim");
        victim.AddComponent<Spawner::Counter>().destroys = &destroys;
        GameObject& bystander = engine.CreateObject("bystander");
        // On the child, the spawner dies because the parent doomed is destroyed, so its object is
        // dying when the hook runs. On bystander, the component is destroyed alone and its object
        // stays.
        auto& spawner = (from == From::AComponentDestroy ? bystander : child).AddComponent<Spawner>();
        spawner.destroys = &destroys;
        spawner.victim = victim;
        spawner.made = &made;
        spawner.orphan = &orphan;
        Ref<GameObject> refDoomed(doomed), refChild(child), refVictim(victim);

        switch (from) {
            case From::AFrame:
                engine.CreateObject("killer").AddComponent<Killer>().target = doomed;
                engine.Tick(1.f / 60.f);
                break;
            case From::OutsideAFrame:
                engine.Destroy(doomed);
                break;
            case From::AComponentDestroy:
                engine.Destroy(spawner);
                break;
        }
        // The 1 is the spawner's own count; the victim's Counter would have made it 2 had its hook
        // run in this flush.
        EXPECT_EQ(destroys, 1) << "the hooks' destroys wait for the next flush";
        EXPECT_FALSE(refVictim) << "but are visible at once";
        ASSERT_EQ(made.size(), 300u);
        EXPECT_TRUE(made.front());
        EXPECT_FALSE(made.back());
        if (from != From::AComponentDestroy) {
            EXPECT_FALSE(refDoomed);
            EXPECT_FALSE(refChild);
            EXPECT_FALSE(orphan) << "a child put under a dying object dies with it";
        } else {
            EXPECT_TRUE(refDoomed);
            EXPECT_TRUE(orphan) << "its object lives on: only the component died";
            EXPECT_NE(bystander.GetComponent<Spawner::Counter>(), nullptr);
            EXPECT_EQ(bystander.GetComponent<Spawner>(), nullptr);
        }

        engine.Tick(1.f / 60.f);
        EXPECT_EQ(destroys, 2) << "the victim's OnDestroy ran in the next flush";
        for (const auto& o : engine.objects())
            EXPECT_TRUE(o->alive()) << o->name << " was left in the list";
        EXPECT_EQ(engine.FindObject("spawn0"), made.front().get());
    }
}

class MassKiller : public Behaviour {
public:
    std::vector<Ref<GameObject>> targets;
    void Update() override {
        for (const Ref<GameObject>& t : targets)
            if (t) engine().Destroy(*t);
        targets.clear();
    }
};

TEST(DestroyFlush, TheObjectListKeepsExactlyTheLivingInCreationOrder) {
    struct Case {
        const char* name;
        std::vector<int> doomed;  // by creation index; o5 is a child of o33
    };
    // o5 is left out because it goes with its parent o33. The list then names 38 objects, 39 die
    // with the child, and o20 is the one of the forty that stays.
    std::vector<int> allButOne;
    for (int i = 0; i < 40; ++i)
        if (i != 20 && i != 5) allButOne.push_back(i);
    const Case cases[] = {
        {"the oldest", {0}},
        {"the newest", {39}},
        {"scattered", {3, 4, 17, 30, 38}},
        {"a late parent takes its early child", {33}},
        {"nearly all at once", allButOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < 40; ++i)
            made.emplace_back(engine.CreateObject("o" + std::to_string(i)));
        made[5]->transform().SetParent(&made[33]->transform(), false);
        auto& killer = engine.CreateObject("killer").AddComponent<MassKiller>();
        for (int i : c.doomed)
            killer.targets.push_back(made[static_cast<size_t>(i)]);
        engine.Tick(1.f / 60.f);

        // What should remain is read from the Refs, not from the case, so a child taken by its
        // parent is left out too. The killer comes last since it was created after the forty.
        std::vector<std::string> expected, listed;
        for (const Ref<GameObject>& o : made)
            if (o) expected.push_back(o->name);
        expected.push_back("killer");
        for (const auto& o : engine.objects())
            listed.push_back(o->name);
        EXPECT_EQ(listed, expected);
        const bool childWent = std::find(c.doomed.begin(), c.doomed.end(), 33) != c.doomed.end();
        EXPECT_EQ(static_cast<bool>(made[5]), !childWent);
        EXPECT_EQ(std::count_if(made.begin(), made.end(), [](const auto& o) { return !o; }),
                  static_cast<long>(c.doomed.size() + (childWent ? 1 : 0)));
    }
}

// A trigger that counts the enters it is told of.
class Sensor : public Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// The tests move none of these objects, so the unit boxes share one place and two of them touch
// unless the pair is ignored.
Collider& AddTrigger(GameObject& o) {
    auto& c = o.AddComponent<Collider>();
    c.isTrigger = true;
    c.size = glm::vec3(1.f);
    return c;
}

TEST(Ids, AColliderInADeadOnesSlotOrPlaceInheritsNoneOfItsPairs) {
    // Pairs the dead collider had with a survivor: ignored, or touching (no enter expected again).
    enum class Pair { Ignored, Touching };
    for (Pair pair : {Pair::Ignored, Pair::Touching}) {
        SCOPED_TRACE(static_cast<int>(pair));
        Engine engine;
        GameObject& keeper = engine.CreateObject("keeper");
        auto& keeperSensor = keeper.AddComponent<Sensor>();
        Collider& survivor = AddTrigger(keeper);
        GameObject& old = engine.CreateObject("old");
        Collider& dead = AddTrigger(old);
        if (pair == Pair::Ignored) engine.physics().IgnoreCollision(dead, survivor);
        engine.RunFrames(3);
        EXPECT_EQ(keeperSensor.enters, pair == Pair::Ignored ? 0 : 1);
        // Taken while the collider is alive. The address is kept as a number so that it can be
        // compared after the memory is gone without using a dead pointer.
        const ObjectId deadId = dead.id();
        const auto deadAddress = reinterpret_cast<uintptr_t>(&dead);
        Ref<Collider> refDead(dead);

        // Destroyed outside any fixed step, so physics never sees it die.
        engine.Destroy(old);
        EXPECT_FALSE(refDead);

        bool slotReused = false, addressReused = false;
        // Goes on until a newcomer has had the dead slot and one, perhaps another, the dead
        // address, giving up after 64. Each turn destroys its object, so the slot and memory can
        // be handed out again and the keeper touches just one newcomer at a time.
        for (int i = 0; i < 64 && !(slotReused && addressReused); ++i) {
            GameObject& fresh = engine.CreateObject("fresh" + std::to_string(i));
            Collider& newcomer = AddTrigger(fresh);
            slotReused |= newcomer.id().index == deadId.index;
            addressReused |= reinterpret_cast<uintptr_t>(&newcomer) == deadAddress;
            // The index may be the same as the dead one's, so the rest of the id has to differ, or
            // old Refs would come alive.
            EXPECT_NE(newcomer.id(), deadId);
            EXPECT_FALSE(refDead) << "an old Ref never names the newcomer";
            EXPECT_FALSE(engine.physics().IsIgnored(newcomer, survivor)) << "fresh " << i;
            const int before = keeperSensor.enters;
            engine.Tick(0.02f);
            EXPECT_EQ(keeperSensor.enters, before + 1)
                << "fresh " << i << " touches the keeper for the first time";
            engine.Destroy(fresh);
        }
        EXPECT_TRUE(slotReused) << "the dead collider's slot was handed out again";
#if !defined(__SANITIZE_ADDRESS__)
        // Left out under AddressSanitizer, which holds freed memory back for a while, so a quick
        // reuse of the address cannot be counted on.
        EXPECT_TRUE(addressReused) << "the allocator gave a newcomer the dead collider's memory";
#endif
    }
}

TEST(Ids, ARefTakenBeforeTheTableGrewStillTellsItsTargetsDeath) {
    // Thousands of ids after the first: the table that keeps their generations grows many times over.
    Engine engine;
    GameObject& first = engine.CreateObject("first");
    const Ref<GameObject> refFirst(first);
    std::vector<Ref<GameObject>> crowd;
    for (int i = 0; i < 5000; ++i)
        crowd.emplace_back(engine.CreateObject("crowd" + std::to_string(i)));
    EXPECT_TRUE(refFirst);
    engine.Destroy(first);
    EXPECT_FALSE(refFirst);
    // The first, one from the middle and the last, so ids from different sizes of the table are
    // tried. The check on crowd[1] then shows that a death leaves its neighbour's Ref alone.
    for (size_t i : {size_t{0}, size_t{1500}, crowd.size() - 1}) {
        ASSERT_TRUE(crowd[i]) << i;
        engine.Destroy(*crowd[i]);
        EXPECT_FALSE(crowd[i]) << i;
    }
    EXPECT_TRUE(crowd[1]);
}

TEST(Ids, ASceneLoadDropsTheOldScenesContacts) {
    Engine engine;
    engine.RegisterScene("field", [](Engine& e) {
        AddTrigger(e.CreateObject("a"));
        AddTrigger(e.CreateObject("b"));
    });
    engine.LoadSceneNow("field");
    engine.RunFrames(2);
    EXPECT_EQ(engine.physics().contactCount(), 1u);
    // Loading the same scene again gives objects just like the old ones in the same places. The
    // count must be 0 before a frame has run, then 1 once the new pair is found.
    engine.LoadSceneNow("field");
    EXPECT_EQ(engine.physics().contactCount(), 0u);
    engine.RunFrames(2);
    EXPECT_EQ(engine.physics().contactCount(), 1u) << "the new pair is a new contact";
}

}  // namespace
}  // namespace mf
