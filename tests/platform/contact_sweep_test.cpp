// Trigger enters of a crowd that keeps moving, step after step: what the sweep keeps from one step to
// the next (the order along the sweep, the ignored pairs that overlapped) must never change what it
// finds. Each step is held to the answer of testing every pair.

#include <gtest/gtest.h>

#include <algorithm>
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
    void OnTriggerEnter(Collider& other) override {
        log->emplace_back(gameObject().name, other.gameObject().name);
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
        GameObject& o = e.CreateObject("c" + std::to_string(_made++));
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
        o.AddComponent<EnterLog>().log = &log;
        objects.push_back(&o);
        return o;
    }

    std::vector<GameObject*> objects;
    std::vector<NamePair> log;

private:
    uint32_t _seed;
    int _made = 0;
};

// Every active pair with a trigger in it that overlaps and is not ignored.
std::set<NamePair> TouchingPairs(const Crowd& crowd, const std::set<NamePair>& ignored) {
    std::set<NamePair> touching;
    for (size_t i = 0; i < crowd.objects.size(); ++i)
        for (size_t j = i + 1; j < crowd.objects.size(); ++j) {
            const GameObject& a = *crowd.objects[i];
            const GameObject& b = *crowd.objects[j];
            const Collider& ca = *a.GetComponent<Collider>();
            const Collider& cb = *b.GetComponent<Collider>();
            if (!a.activeInHierarchy() || !b.activeInHierarchy() || !(ca.isTrigger || cb.isTrigger)) continue;
            const NamePair key = std::minmax(a.name, b.name);
            if (!ignored.count(key) && Physics::Overlap(ca, cb)) touching.insert(key);
        }
    return touching;
}

TEST(ContactSweep, AMovingCrowdEntersWhatTestingEveryPairFindsOnEveryStep) {
    struct Case {
        int count;
        float width, length;
        const char* what;
    };
    const Case cases[] = {
        {40, 3.f, 6.f, "a few colliders, swept in one strip"},
        {300, 6.f, 20.f, "a crowd cut into strips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Crowd crowd(static_cast<uint32_t>(c.count));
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

            crowd.log.clear();
            e.Tick(e.time().fixedDeltaTime());
            const std::set<NamePair> touching = TouchingPairs(crowd, ignored);
            std::vector<NamePair> expected;
            for (const NamePair& p : touching)
                if (!before.count(p)) {
                    expected.push_back(p);
                    expected.emplace_back(p.second, p.first);
                }
            std::sort(expected.begin(), expected.end());
            std::sort(crowd.log.begin(), crowd.log.end());
            ASSERT_EQ(crowd.log, expected) << "step " << step;
            entered += expected.size();
            before = touching;
        }
        EXPECT_GT(entered, static_cast<size_t>(c.count)) << "the crowd meets often enough to mean something";
    }
}

}  // namespace
}  // namespace mf
