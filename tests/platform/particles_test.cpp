// Particle systems as the engine runs them: each frame ages and moves every particle and drops exactly
// the expired ones, keeping the order of the rest; a one-shot system ends its object or switches it off
// once spent, however many end in the same frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/particles.hpp"

namespace mf {
namespace {

TEST(Particles, AFrameDropsExactlyTheExpiredAndMovesTheRestInOrder) {
    for (const bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "simulated" : "watched");
        EngineConfig config;
        config.simulate = simulate;
        Engine engine(config);
        GameObject& object = engine.CreateObject("burst");
        auto& ps = object.AddComponent<ParticleSystem>();
        ps.burstCount = 60;
        ps.startLifetime = {0.02f, 0.4f};
        ps.duration = 0.1f;
        ps.gravityModifier = 1.f;
        ps.stopAction = ParticleSystem::StopAction::Destroy;
        const Ref<GameObject> alive(object);
        engine.RunFrames(1);
        ASSERT_FALSE(ps.particles().empty());
        int frames = 1;
        while (alive && frames < 100) {
            const ParticleSystem::ParticleList before = ps.particles();
            engine.RunFrames(1);
            ++frames;
            if (!alive) {
                for (const auto& p : before)
                    EXPECT_GE(p.age + engine.time().deltaTime(), p.lifetime) << "died with particles left";
                break;
            }
            const float dt = engine.time().deltaTime();
            const glm::vec3 g = engine.physics().gravity * ps.gravityModifier;
            std::vector<ParticleSystem::Particle> expected;
            for (ParticleSystem::Particle p : before) {
                p.age += dt;
                if (!simulate) {
                    p.velocity += g * dt;
                    p.position += p.velocity * dt;
                }
                if (p.age < p.lifetime) expected.push_back(p);
            }
            ASSERT_EQ(ps.particles().size(), expected.size()) << "frame " << frames;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(ps.particles()[i].lifetime, expected[i].lifetime)
                    << "frame " << frames << " #" << i;
                EXPECT_EQ(ps.particles()[i].age, expected[i].age) << "frame " << frames << " #" << i;
                EXPECT_EQ(ps.particles()[i].position, expected[i].position)
                    << "frame " << frames << " #" << i;
            }
        }
        EXPECT_FALSE(alive) << "a spent one-shot ends its object";
        EXPECT_GT(frames, 20) << "not before its longest-lived particle";
    }
}

TEST(Particles, ManySpentInOneFrameGoTogetherAndTheOthersPlayOn) {
    Engine engine;
    std::vector<Ref<GameObject>> oneShots, switchedOff, loops;
    for (int i = 0; i < 150; ++i) {
        const auto add = [&](const std::string& name, ParticleSystem::StopAction stop, bool loop) {
            GameObject& o = engine.CreateObject(name + std::to_string(i));
            auto& ps = o.AddComponent<ParticleSystem>();
            ps.burstCount = 3;
            ps.startLifetime = {0.1f, 0.1f};
            ps.duration = 0.05f;
            ps.loop = loop;
            ps.stopAction = stop;
            return Ref<GameObject>(o);
        };
        oneShots.push_back(add("shot", ParticleSystem::StopAction::Destroy, false));
        loops.push_back(add("loop", ParticleSystem::StopAction::Destroy, true));
        switchedOff.push_back(add("off", ParticleSystem::StopAction::Disable, false));
    }
    const size_t objects = engine.objects().size();
    int frames = 0;
    while (oneShots.front() && frames < 60) {
        engine.RunFrames(1);
        ++frames;
    }
    ASSERT_LT(frames, 60);
    for (size_t i = 0; i < oneShots.size(); ++i) {
        EXPECT_FALSE(oneShots[i]) << i << " outlived the first of its kind";
        ASSERT_TRUE(switchedOff[i]);
        EXPECT_FALSE(switchedOff[i]->activeSelf()) << i;
        ASSERT_TRUE(loops[i]);
    }
    EXPECT_EQ(engine.objects().size(), objects - oneShots.size());
    const Registry& presented = engine.Registered(registry::kPresentation);
    std::vector<const Component*> expected;
    for (const auto& o : loops)
        expected.push_back(o->GetComponent<ParticleSystem>());
    EXPECT_EQ(std::vector<const Component*>(presented.begin(), presented.end()), expected);
    engine.RunFrames(30);
    for (const auto& o : loops)
        ASSERT_TRUE(o && !o->GetComponent<ParticleSystem>()->particles().empty()) << "a loop plays on";
}

}  // namespace
}  // namespace mf
