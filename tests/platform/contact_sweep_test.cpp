// Trigger enters of a crowd that keeps moving, step after step: what the sweep keeps from one step to
// the next (the order along the sweep, the ignored pairs that overlapped) must never change what it
// finds. Each step is held to the answer of testing every pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.hpp"

namespace mf {
namespace {

using NamePair = std::pair<std::string, std::string>;

struct EnterLog : Behaviour {
    std::vector<NamePair>* log = nullptr;
    // Lets go of every partner it meets, as soldiers do once they have touched.
    std::set<NamePair>* ignores = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->emplace_back(gameObject().name, other.gameObject().name);
        if (ignores) {
            engine().physics().IgnoreCollision(*gameObject().GetComponent<Collider>(), other);
            ignores->insert(std::minmax(gameObject().name, other.gameObject().name));
        }
    }
};

class Crowd {
public:
    explicit Crowd(uint32_t seed) : _seed(seed) {}

    uint32_t Next(uint32_t n) {
        _seed = _seed * 1664525u + 1013904223u;
        return (_seed >> 8) % n;
    }
    float Jitter(float amount) { return amount * (static_cast<float>(Next(2001)) / 1000.f - 1.f); }

    GameObject& Add(Engine& e, float width, float length) {
        const int number = _made++;
        GameObject& o = e.CreateObject("c" + std::to_string(number));
        o.transform().SetPosition({0.125f * static_cast<float>(Next(static_cast<uint32_t>(width * 8.f))), 0.f,
                                   0.125f * static_cast<float>(Next(static_cast<uint32_t>(length * 8.f)))});
        auto& c = o.AddComponent<Collider>();
        switch (Next(5)) {
            case 0:
                c.shape = Collider::Shape::Sphere;
                c.radius = 0.2f;
                break;
            case 1:
                c.size = {0.5f, 1.f, 1.5f};  // equal starts with its neighbours on the grid
                break;
            default:
                c.size = {0.25f + 0.125f * static_cast<float>(Next(3)), 1.f, 0.25f};
        }
        c.isTrigger = Next(6) != 0;
        if (!layers.empty()) o.layer = layers[Next(static_cast<uint32_t>(layers.size()))];
        auto& logger = o.AddComponent<EnterLog>();
        logger.log = &log;
        if (ignoreEvery != 0 && number % ignoreEvery == 0) {
            logger.ignores = &ignoredByHooks;
            ignorers.insert(o.name);
        }
        objects.push_back(&o);
        order[o.name] = number;
        return o;
    }

    int ignoreEvery = 0;      // 0: no enter hook ignores its partner
    std::vector<int> layers;  // empty: all on layer 0
    std::vector<GameObject*> objects;
    std::vector<NamePair> log;
    std::set<NamePair> ignoredByHooks;
    std::set<std::string> ignorers;
    std::map<std::string, int> order;  // creation order, which is the order the pairs are told in

private:
    uint32_t _seed;
    int _made = 0;
};

using LayerPair = std::pair<int, int>;
LayerPair LayersOf(const GameObject& a, const GameObject& b) {
    return std::minmax(a.layer, b.layer);
}

// Every active pair with a trigger in it that overlaps and is not ignored, by itself or by its layers.
std::set<NamePair> TouchingPairs(const Crowd& crowd, const std::set<NamePair>& ignored,
                                 const std::set<LayerPair>& ignoredLayers) {
    std::set<NamePair> touching;
    for (size_t i = 0; i < crowd.objects.size(); ++i)
        for (size_t j = i + 1; j < crowd.objects.size(); ++j) {
            const GameObject& a = *crowd.objects[i];
            const GameObject& b = *crowd.objects[j];
            const Collider& ca = *a.GetComponent<Collider>();
            const Collider& cb = *b.GetComponent<Collider>();
            if (!a.activeInHierarchy() || !b.activeInHierarchy() || !(ca.isTrigger || cb.isTrigger)) continue;
            const NamePair key = std::minmax(a.name, b.name);
            if (!ignored.count(key) && !ignoredLayers.count(LayersOf(a, b)) && Physics::Overlap(ca, cb))
                touching.insert(key);
        }
    return touching;
}

TEST(ContactSweep, AMovingCrowdEntersWhatTestingEveryPairFindsOnEveryStep) {
    struct Case {
        int count;
        float width, length;
        int ignoreEvery;
        std::vector<int> layers;  // picked from evenly; empty: all on layer 0
        const char* what;
    };
    const std::vector<int> four = {0, 1, 2, 31};
    // Layer 1 ignores itself: a crowd apart, and a few that meet it.
    const std::vector<int> mostlyApart = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    const Case cases[] = {
        {40, 3.f, 6.f, 0, {}, "a few colliders, swept in one strip"},
        {300, 6.f, 20.f, 0, {}, "a crowd cut into strips"},
        {300, 6.f, 20.f, 3, {}, "a crowd where a third ignore whoever they meet"},
        {40, 3.f, 6.f, 3, four, "a few on layers that ignore themselves or each other"},
        {400, 6.f, 20.f, 3, four, "a crowd on layers, the matrix and their layers changing as they move"},
        {60, 3.f, 8.f, 3, mostlyApart,
         "a crowd apart and a few that meet it, its own layers meeting now and then"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Crowd crowd(static_cast<uint32_t>(c.count));
        crowd.ignoreEvery = c.ignoreEvery;
        // Two layers that ignore themselves (the swept-apart kind), one that ignores another, and the
        // last layer there is.
        std::set<LayerPair> ignoredLayers, letGo;
        const auto setLayers = [&](int a, int b, bool ignore) {
            e.physics().IgnoreLayerCollision(a, b, ignore);
            const LayerPair layers = std::minmax(a, b);
            if (ignore) {
                ignoredLayers.insert(layers);
            } else if (ignoredLayers.erase(layers) != 0) {
                letGo.insert(layers);
            }
        };
        if (!c.layers.empty()) {
            crowd.layers = c.layers;
            setLayers(1, 1, true);
            setLayers(2, 2, true);
            setLayers(0, 31, true);
        }
        for (int i = 0; i < c.count; ++i)
            crowd.Add(e, c.width, c.length);
        std::set<NamePair> ignored, before;
        const auto pick = [&]() -> GameObject& {
            return *crowd.objects[crowd.Next(static_cast<uint32_t>(crowd.objects.size()))];
        };
        const auto collider = [&](const std::string& name) -> Collider& {
            return *(*std::find_if(crowd.objects.begin(), crowd.objects.end(), [&](GameObject* o) {
                        return o->name == name;
                    }))->GetComponent<Collider>();
        };
        size_t entered = 0;
        for (int step = 0; step < 60; ++step) {
            // Most shuffle a little, a few jump across the field, as a scene load or a respawn would.
            for (GameObject* o : crowd.objects) {
                glm::vec3 p = o->transform().position();
                if (crowd.Next(25) == 0)
                    p.z = crowd.Jitter(0.5f * c.length) + 0.5f * c.length;
                else
                    p += glm::vec3(crowd.Jitter(0.05f), 0.f, crowd.Jitter(0.1f));
                o->transform().SetPosition(p);
            }
            if (step % 3 == 0) pick().SetActive(false);
            if (step % 3 == 1) pick().SetActive(true);
            if (step % 7 == 3) {
                GameObject& gone = pick();
                std::erase(crowd.objects, &gone);
                const auto withGone = [&](const NamePair& p) {
                    return p.first == gone.name || p.second == gone.name;
                };
                std::erase_if(ignored, withGone);
                std::erase_if(before, withGone);
                std::erase_if(crowd.ignoredByHooks, withGone);
                e.Destroy(gone);
                e.Tick(0.f);
                crowd.Add(e, c.width, c.length);
            }
            // A touching pair starts ignoring each other; now and then one is let go again.
            if (!before.empty() && step % 2 == 0) {
                auto it = before.begin();
                std::advance(it, crowd.Next(static_cast<uint32_t>(before.size())));
                const NamePair pair = *it;
                e.physics().IgnoreCollision(collider(pair.first), collider(pair.second));
                ignored.insert(pair);
                before.erase(pair);
            }
            if (!ignored.empty() && step % 9 == 8) {
                const NamePair pair = *ignored.begin();
                e.physics().IgnoreCollision(collider(pair.first), collider(pair.second), false);
                ignored.erase(pair);
            }
            // Letting go of a pair that was never ignored changes nothing.
            if (!before.empty() && step % 4 == 1) {
                const NamePair pair = *before.begin();
                e.physics().IgnoreCollision(collider(pair.first), collider(pair.second), false);
            }
            EXPECT_EQ(e.physics().contactCount(), before.size()) << "step " << step;
            if (!c.layers.empty()) {
                const auto flip = [&](int a, int b) {
                    setLayers(a, b, !ignoredLayers.count(std::minmax(a, b)));
                };
                if (step % 5 == 0) flip(1, 2);
                if (step % 5 == 2) flip(2, 2);  // the layer leaves the apart ones, or joins them
                if (step % 6 == 4) flip(0, 31);
                // Ignored and let meet again between two steps: its touching pairs enter anew.
                if (step % 8 == 6) {
                    setLayers(0, 0, true);
                    setLayers(0, 0, false);
                }
                // One of a touching pair moves to a layer that ignores the other's, or anywhere.
                if (!before.empty() && step % 3 == 2) {
                    const NamePair pair =
                        *std::next(before.begin(), crowd.Next(static_cast<uint32_t>(before.size())));
                    GameObject& moved = collider(pair.first).gameObject();
                    const int other = collider(pair.second).gameObject().layer;
                    for (const int layer : crowd.layers)
                        if (ignoredLayers.count(std::minmax(layer, other))) moved.layer = layer;
                }
                pick().layer = crowd.layers[crowd.Next(static_cast<uint32_t>(crowd.layers.size()))];
            }

            crowd.log.clear();
            e.Tick(e.time().fixedDeltaTime());
            std::set<NamePair> touching = TouchingPairs(crowd, ignored, ignoredLayers);
            const auto layersOf = [&](const NamePair& p) {
                return LayersOf(collider(p.first).gameObject(), collider(p.second).gameObject());
            };
            std::vector<NamePair> expected;
            for (const NamePair& p : touching)
                if (!before.count(p) || letGo.count(layersOf(p))) {
                    // Told in creation order; one that ignores its partner leaves the partner untold.
                    const auto [first, second] =
                        crowd.order[p.first] < crowd.order[p.second] ? p : NamePair{p.second, p.first};
                    expected.emplace_back(first, second);
                    if (!crowd.ignorers.count(first)) expected.emplace_back(second, first);
                }
            ignored.insert(crowd.ignoredByHooks.begin(), crowd.ignoredByHooks.end());
            for (const NamePair& p : crowd.ignoredByHooks)
                touching.erase(p);
            crowd.ignoredByHooks.clear();
            EXPECT_EQ(e.physics().contactCount(), touching.size()) << "step " << step;
            std::sort(expected.begin(), expected.end());
            std::sort(crowd.log.begin(), crowd.log.end());
            ASSERT_EQ(crowd.log, expected) << "step " << step;
            entered += expected.size();
            before = touching;
            letGo.clear();
        }
        EXPECT_GT(entered, static_cast<size_t>(c.count)) << "the crowd meets often enough to mean something";
    }
}

// Who is told of an enter, in what order: every behaviour with the hook on the object, in the order they
// were added, the earlier-made collider's side first, pairs in creation order whatever their places
// along the sweep. A hook may add behaviours: those on the partner still hear this enter.
struct Told : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string label;
    GameObject* grow = nullptr;  // given a new listener by this one's first enter
    void OnTriggerEnter(Collider& other) override {
        log->push_back(label + "<" + other.gameObject().name);
        if (GameObject* target = std::exchange(grow, nullptr)) {
            auto& added = target->AddComponent<Told>();
            added.log = log;
            added.label = "added on " + target->name;
        }
    }
};
struct ToldToo : Told {};
struct Deaf : Behaviour {};

TEST(ContactSweep, EntersAreToldToEachListenerInOrderAndHooksMayAddListeners) {
    Engine e;
    std::vector<std::string> log;
    const auto make = [&](const std::string& name, float x) -> GameObject& {
        GameObject& o = e.CreateObject(name);
        o.transform().SetPosition({x, 0.f, 0.f});
        o.AddComponent<Collider>().isTrigger = true;
        return o;
    };
    const auto listen = [&](Told& told, const std::string& label) -> Told& {
        told.log = &log;
        told.label = label;
        return told;
    };
    // Made in the opposite order to their places along the sweep.
    GameObject& a = make("a", 0.4f);
    GameObject& b = make("b", 0.2f);
    GameObject& c = make("c", 0.f);
    a.AddComponent<Deaf>();
    listen(a.AddComponent<Told>(), "a1").grow = &b;
    a.AddComponent<Deaf>();
    listen(a.AddComponent<ToldToo>(), "a2").grow = &a;
    listen(b.AddComponent<Told>(), "b1");
    c.AddComponent<Deaf>();
    e.RunFrames(2);
    const std::vector<std::string> expected = {
        "a1<b",         "a2<b",         "b1<a",
        "added on b<a",                                  // a's second listener joins for the next enter
        "a1<c",         "a2<c",         "added on a<c",  // c has no listener
        "b1<c",         "added on b<c",
    };
    EXPECT_EQ(log, expected);
}

// Layers that stop meeting from an enter hook hear no more enters this step and stop touching from the
// next; layers let meet again, or an object moved back, enter again.
struct LayerHook : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::pair<int, int> ignoreOnEnter{-1, -1};
    void OnTriggerEnter(Collider& other) override {
        log->push_back(gameObject().name + "<" + other.gameObject().name);
        if (ignoreOnEnter.first >= 0)
            engine().physics().IgnoreLayerCollision(std::exchange(ignoreOnEnter, {-1, -1}).first, 3);
    }
};

TEST(ContactSweep, LayersThatStopMeetingMidStepTellNoMoreAndMeetAgainWithAnEnter) {
    Engine e;
    std::vector<std::string> log;
    const auto make = [&](const std::string& name, int layer) -> GameObject& {
        GameObject& o = e.CreateObject(name);
        o.layer = layer;
        o.AddComponent<Collider>().isTrigger = true;
        o.AddComponent<LayerHook>().log = &log;
        return o;
    };
    GameObject& a = make("a", 1);
    make("b", 2);
    GameObject& c = make("c", 3);
    a.GetComponent<LayerHook>()->ignoreOnEnter = {1, 3};
    const auto step = [&] {
        log.clear();
        e.Tick(e.time().fixedDeltaTime());
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(step(), (Log{"a<b", "b<a", "b<c", "c<b"})) << "a's first enter keeps it from c";
    EXPECT_TRUE(e.physics().GetIgnoreLayerCollision(3, 1));
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(e.physics().contactCount(), 2u);
    e.physics().IgnoreLayerCollision(1, 3, false);
    EXPECT_EQ(step(), (Log{"a<c", "c<a"}));
    EXPECT_EQ(e.physics().contactCount(), 3u);
    // c moves to a layer that ignores itself, then joins b there; then back.
    e.physics().IgnoreLayerCollision(2, 2);
    c.layer = 2;
    EXPECT_EQ(step(), Log{}) << "a meets c on either layer: no new enter";
    EXPECT_EQ(e.physics().contactCount(), 2u) << "b and c ignore each other";
    c.layer = 3;
    EXPECT_EQ(step(), (Log{"b<c", "c<b"}));
    EXPECT_EQ(e.physics().contactCount(), 3u);
    // A layer outside 0 to 31 counts as 0 on the object, and changes nothing in the matrix.
    e.physics().IgnoreLayerCollision(40, 1);
    e.physics().IgnoreLayerCollision(-1, 2);
    EXPECT_FALSE(e.physics().GetIgnoreLayerCollision(40, 40));
    e.physics().IgnoreLayerCollision(0, 2);
    a.layer = 40;
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(e.physics().contactCount(), 2u) << "a on 0 ignores b on 2";
}

// The world box kept from step to step must be the one a collider made on the spot gets, whatever
// changed: a move, a turn, a scale, its own size or shape, or a turn of the parent.
TEST(ContactSweep, KeptWorldBoundsAreThoseOfAFreshColliderAfterEveryChange) {
    struct Change {
        const char* what;
        void (*apply)(Transform& parent, GameObject& object, Collider& collider);
    };
    const Change changes[] = {
        {"a move",
         [](Transform&, GameObject& o, Collider&) {
             o.transform().SetPosition({1.5f, 0.f, -2.f});
         }},
        {"a turn",
         [](Transform&, GameObject& o, Collider&) {
             o.transform().SetEulerAngles({0.f, 37.f, 0.f});
         }},
        {"a scale",
         [](Transform&, GameObject& o, Collider&) {
             o.transform().SetLocalScale({2.f, 0.5f, 1.f});
         }},
        {"a size",
         [](Transform&, GameObject&, Collider& c) {
             c.size = {0.3f, 2.f, 0.7f};
         }},
        {"a sphere", [](Transform&, GameObject&, Collider& c) { c.shape = Collider::Shape::Sphere; }},
        {"a parent's turn",
         [](Transform& p, GameObject&, Collider&) {
             p.SetEulerAngles({10.f, -80.f, 5.f});
         }},
        {"a parent's scale",
         [](Transform& p, GameObject&, Collider&) {
             p.SetLocalScale({1.f, 3.f, 0.25f});
         }},
    };
    Engine e;
    Transform& parent = e.CreateObject("parent").transform();
    GameObject& kept = e.CreateObject("kept", &parent);
    kept.transform().SetEulerAngles({0.f, 20.f, 0.f});
    auto& collider = kept.AddComponent<Collider>();
    collider.size = {1.f, 0.5f, 2.f};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)collider.WorldBounds();
        change.apply(parent, kept, collider);
        GameObject& fresh = e.CreateObject("fresh", &parent);
        fresh.transform().SetLocalPosition(kept.transform().localPosition());
        fresh.transform().SetLocalRotation(kept.transform().localRotation());
        fresh.transform().SetLocalScale(kept.transform().localScale());
        auto& made = fresh.AddComponent<Collider>();
        made.shape = collider.shape;
        made.size = collider.size;
        const Collider::Bounds want = made.WorldBounds(), got = collider.WorldBounds();
        EXPECT_TRUE(SameBits(want.min, got.min) && SameBits(want.max, got.max));
        e.Destroy(fresh);
        e.Tick(0.f);
    }
}

}  // namespace
}  // namespace mf
