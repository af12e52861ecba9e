// Costs of the engine core's hot paths: a frame with many behaviours, trigger contacts among many
// colliders, world transforms of deep hierarchies (soldier bones), the visibility reports of many
// ground splashes seen by two cameras, and the churn of objects made and destroyed (arrows, merge
// balls) with the Refs that follow them.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/visibility.hpp"

namespace mf {
namespace {

class Walker : public Behaviour {
public:
    float speed = 0.5f;
    void FixedUpdate() override {
        const glm::vec3 p = transform().position();
        transform().SetPosition(
            MoveTowards(p, glm::vec3(0.f, 0.f, 10.f), speed * engine().time().deltaTime()));
    }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.CreateObject("walker");
        o.transform().SetPosition(
            {static_cast<float>(i % 10) * 0.1f, 0.f, static_cast<float>(i / 10) * 0.1f});
        o.AddComponent<Walker>();
    }
    for (auto _ : state)
        engine.Tick(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000);

void BM_TriggerContacts(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.CreateObject("soldier");
        o.transform().SetPosition(
            {static_cast<float>(i % 8) * 0.12f - 0.4f, 0.f, static_cast<float>(i / 8) * 0.12f});
        auto& c = o.AddComponent<Collider>();
        c.shape = Collider::Shape::Sphere;
        c.radius = 0.08f;
        c.isTrigger = true;
    }
    for (auto _ : state)
        engine.physics().Step(engine, 0.02f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TriggerContacts)->Arg(64)->Arg(256);

void BM_DeepWorldPosition(benchmark::State& state) {
    Engine engine;
    Transform* t = &engine.CreateObject("root").transform();
    for (int i = 0; i < 12; ++i) {
        GameObject& child = engine.CreateObject("bone", t);
        child.transform().SetLocalPosition({0.f, 0.1f, 0.f});
        child.transform().SetLocalRotation(Euler(5.f, 10.f, 0.f));
        t = &child.transform();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(t->position());
}
BENCHMARK(BM_DeepWorldPosition);

// Destroys, in its Update, what the benchmark made.
class Reaper : public Behaviour {
public:
    std::vector<Ref<GameObject>>* doomed = nullptr;
    void Update() override {
        for (const Ref<GameObject>& r : *doomed)
            if (r) engine().Destroy(*r);
    }
};

// A burst of objects with a few components each, every one followed by a Ref, destroyed in the next
// frame.
void BM_ObjectChurn(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    std::vector<Ref<GameObject>> refs;
    refs.reserve(static_cast<size_t>(n));
    engine.CreateObject("reaper").AddComponent<Reaper>().doomed = &refs;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            GameObject& o = engine.CreateObject("arrow");
            o.transform().SetPosition({static_cast<float>(i) * 2.f, 0.f, 0.f});  // apart: no contacts
            o.AddComponent<Walker>();
            o.AddComponent<Collider>().isTrigger = true;
            refs.emplace_back(o);
        }
        engine.Tick(1.f / 60.f);
        refs.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ObjectChurn)->Arg(64)->Arg(512);

class SeenFlag : public Behaviour, public VisibilityHandler {
public:
    bool seen = true;
    void OnBecameVisible() override { seen = true; }
    void OnBecameInvisible() override { seen = false; }
};

// Splashes along the track, half of them behind the cameras, under a camera that moves on every frame
// so that some of them change between seen and unseen.
void BM_VisibilityReports(benchmark::State& state) {
    Engine engine;
    GameObject& eye = engine.CreateObject("Main Camera");
    eye.AddComponent<Camera>().fieldOfView = 50.f;
    eye.transform().SetRotation(Euler(38.f, 0.f, 0.f));
    GameObject& second = engine.CreateObject("ChestCamera", &eye.transform());
    second.AddComponent<Camera>().depth = -1;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.CreateObject("splash");
        o.transform().SetPosition(
            {static_cast<float>(i % 5) * 0.2f - 0.4f, 0.01f, static_cast<float>(i) * 0.1f});
        o.transform().SetLocalScale(glm::vec3(0.3f));
        o.AddComponent<SpriteRenderer>();
        o.AddComponent<SeenFlag>();
    }
    float z = 0.f;
    for (auto _ : state) {
        z = z > static_cast<float>(n) * 0.1f ? 0.f : z + 0.05f;
        eye.transform().SetPosition({0.f, 2.6f, z - 3.5f});
        engine.Tick(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VisibilityReports)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace mf

BENCHMARK_MAIN();
