// Particle systems as the engine runs them: each frame ages and moves every particle and drops exactly
// the expired ones, keeping the order of the rest; a one-shot system ends its object or switches it off
// once spent, however many end in the same frame; a simulation, which keeps only the lifetimes, ends
// them on the same frames and draws the same numbers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/particles.hpp"

namespace mf {
namespace {

TEST(Particles, AFrameDropsExactlyTheExpiredAndMovesTheRestInOrder) {
    {
        const bool simulate = false;
        Engine engine;
        GameObject& object = engine.CreateObject("burst");
        auto& ps = object.AddComponent<ParticleSystem>();
        // Lifetimes spread from 0.02 to 0.4 s while the system itself lasts 0.1 s, so particles
        // expire in different frames and can outlive the duration; the object may go only after
        // the last of them.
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
            // A copy, since the frame changes the list and may destroy the system that owns it.
            // Once alive reads false, ps must not be touched, so the branch below works from the
            // copy alone.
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
            // The steps the engine is held to, in their order: age, then velocity, then position
            // with the new velocity. Results are compared exactly, so another order here would
            // differ in the last bits or more.
            std::vector<ParticleSystem::Particle> expected;
            for (ParticleSystem::Particle p : before) {
                p.age += dt;
                if (!simulate) {
                    p.velocity += g * dt;
                    p.position += p.velocity * dt;
                }
                // A particle whose age equals its lifetime is gone: at lifetime 0.25 an age of
                // 0.25 fails this test and the particle is dropped.
                if (p.age < p.lifetime) expected.push_back(p);
            }
            // Has to stop the test when it fails, as the loop below indexes both lists by the same
            // i. It fails on a late birth too, because expected holds only survivors of the frame
            // before.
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
    // Three kinds are created in turn, so in the object list the ones that go stand between ones
    // that stay. Both ends of startLifetime are 0.1, which leaves no random spread and makes the
    // one-shots end together.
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
        // Has the same Destroy action as the shots, yet must live on: a looping system is not
        // spent.
        loops.push_back(add("loop", ParticleSystem::StopAction::Destroy, true));
        switchedOff.push_back(add("off", ParticleSystem::StopAction::Disable, false));
    }
    const size_t objects = engine.objects().size();
    int frames = 0;
    // Waits for the first shot only. The loop after it then demands that the other 149 are gone as
    // well, with no further frame in between.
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
    // Only the 150 shots leave the object list; the switched-off objects stay in it but leave the
    // presentation registry, where the loops alone remain, in the order they were created.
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

TEST(Particles, ASimulationEndsEachSystemOnTheFrameAWatchedOneDoesAndDrawsTheSameNumbers) {
    using Shape = ParticleSystem::Shape;
    using Stop = ParticleSystem::StopAction;
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> set;
        bool ends;
    };
    const Case cases[] = {
        {"a one-shot burst", [](ParticleSystem& ps) { ps.stopAction = Stop::Destroy; }, true},
        {"a one-shot burst from a point, which draws no direction",
         [](ParticleSystem& ps) {
             ps.shape = Shape::Point;
             ps.stopAction = Stop::Destroy;
         },
         true},
        {"a stream into a cap, switched off when spent",
         [](ParticleSystem& ps) {
             ps.rateOverTime = 200.f;
             // The fifth system's burst of 28 is larger than this cap, so there the burst alone
             // runs into it; the smaller bursts, 8 to 23, leave room for the stream to fill.
             ps.maxParticles = 25;
             ps.duration = 0.6f;
             ps.shape = Shape::Cone;
             ps.stopAction = Stop::Disable;
         },
         true},
        {"a loop of bursts and a stream",
         [](ParticleSystem& ps) {
             ps.loop = true;
             ps.rateOverTime = 45.f;
             ps.duration = 0.15f;
             ps.shape = Shape::Hemisphere;
         },
         false},
        {"stopped by hand",
         [](ParticleSystem& ps) {
             ps.loop = true;
             ps.rateOverTime = 30.f;
             ps.stopAction = Stop::Destroy;
         },
         true},
    };
    // Frames of every length, paused ones among them: what is born in a frame that ages nothing joins
    // those born before it.
    const float frames[] = {1.f / 60.f, 1.f / 30.f, 0.f, 0.004f, 1.f / 60.f, 0.f, 0.05f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run {
            explicit Run(bool simulate) : engine(Config(simulate)) {}
            static EngineConfig Config(bool simulate) {
                EngineConfig config;
                config.simulate = simulate;
                return config;
            }
            Engine engine;
            std::vector<Ref<GameObject>> systems;
        };
        Run watched(false), simulated(true);
        // Both engines get the same systems in the same order, since the draws are compared as one
        // sequence per engine. The case's own settings come last so they can replace the common
        // ones, such as the 0.2 s duration.
        for (Run* run : {&watched, &simulated})
            for (int i = 0; i < 5; ++i) {
                GameObject& o = run->engine.CreateObject("system" + std::to_string(i));
                auto& ps = o.AddComponent<ParticleSystem>();
                ps.burstCount = 8 + 5 * i;
                ps.startLifetime = {0.05f, 0.3f + 0.2f * static_cast<float>(i)};
                ps.duration = 0.2f;
                c.set(ps);
                run->systems.emplace_back(o);
            }
        bool ended = false;
        for (int frame = 0; frame < 400; ++frame) {
            // Seven lengths taken in turn, about 0.12 s a round, so the 400 frames cover close to
            // 6.9 s. The longest lifetime is 1.1 s, which leaves the ending cases ample time.
            const float dt = frames[frame % std::size(frames)];
            // Found by the case's name, so the two strings must stay equal; without the Stop this
            // looping case would not end. Frame 90 is about 1.5 s in, and the last particles,
            // which live at most 1.1 s, are gone long before frame 400.
            if (frame == 90 && std::string(c.name) == "stopped by hand")
                for (Run* run : {&watched, &simulated})
                    for (const Ref<GameObject>& o : run->systems)
                        if (o) o->GetComponent<ParticleSystem>()->Stop();
            watched.engine.Tick(dt);
            simulated.engine.Tick(dt);
            // The whole state is compared, so a simulation must draw even the numbers for values
            // it does not keep. One draw too few would shift what the later births get.
            ASSERT_EQ(simulated.engine.presentationRandom().state(),
                      watched.engine.presentationRandom().state())
                << "frame " << frame;
            for (size_t i = 0; i < watched.systems.size(); ++i) {
                const Ref<GameObject>& w = watched.systems[i];
                const Ref<GameObject>& s = simulated.systems[i];
                ASSERT_EQ(static_cast<bool>(s), static_cast<bool>(w))
                    << "system " << i << ", frame " << frame;
                if (!w) continue;
                ASSERT_EQ(s->activeSelf(), w->activeSelf()) << "system " << i << ", frame " << frame;
                const auto& wp = *w->GetComponent<ParticleSystem>();
                const auto& sp = *s->GetComponent<ParticleSystem>();
                ASSERT_EQ(sp.particleCount(), wp.particleCount()) << "system " << i << ", frame " << frame;
                EXPECT_EQ(wp.particleCount(), wp.particles().size());
                EXPECT_TRUE(sp.particles().empty()) << "a simulation keeps no particle to draw";
            }
            // Worked out afresh in each frame, so the check after the loop sees the state of the
            // last one.
            ended = true;
            for (const Ref<GameObject>& w : watched.systems)
                ended = ended && (!w || !w->activeSelf());
        }
        EXPECT_EQ(ended, c.ends);
    }
}

// A system with nothing to do is passed over by the frame; each of these changes gives it work again
// and must be heard on the very next frame.
TEST(Particles, AWaitingSystemTakesUpEachChangeThatGivesItWorkOnTheNextFrame) {
    using Stop = ParticleSystem::StopAction;
    struct Case {
        const char* name;
        bool playOnAwake;
        std::function<void(ParticleSystem&)> change;
        // Given a Ref, not the system, because one of the changes destroys the object and the
        // check is then that the Ref reads false.
        std::function<bool(const Ref<GameObject>&)> took;  // the system's object
    };
    const Case cases[] = {
        {"played by hand", false, [](ParticleSystem& ps) { ps.Play(); },
         [](const Ref<GameObject>& o) {
             // An age above 0 shows that the frame moved the system on; being born is not enough,
             // as a newborn particle has age 0.
             const auto& ps = *o->GetComponent<ParticleSystem>();
             return !ps.particles().empty() && ps.particles().front().age > 0.f;
         }},
        {"told to play on awake after all", false, [](ParticleSystem& ps) { ps.playOnAwake = true; },
         [](const Ref<GameObject>& o) {
             const auto& ps = *o->GetComponent<ParticleSystem>();
             return ps.isPlaying() && ps.particleCount() != 0;
         }},
        {"spent, then told to destroy its object", true,
         [](ParticleSystem& ps) { ps.stopAction = Stop::Destroy; },
         [](const Ref<GameObject>& o) { return !o; }},
        {"spent, then told to switch its object off", true,
         [](ParticleSystem& ps) { ps.stopAction = Stop::Disable; },
         [](const Ref<GameObject>& o) { return o && !o->activeSelf(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& object = engine.CreateObject("system");
        auto& ps = object.AddComponent<ParticleSystem>();
        ps.playOnAwake = c.playOnAwake;
        ps.burstCount = 4;
        ps.startLifetime = {0.05f, 0.05f};
        ps.duration = 0.05f;
        // Long enough for a system that plays on awake to spend its burst: duration and lifetime
        // are both 0.05 s. The others have not started, so both kinds reach isAlive() false.
        engine.RunFrames(30);
        ASSERT_FALSE(ps.isAlive()) << "nothing left to do";
        ASSERT_TRUE(object.alive() && object.activeSelf());
        const Ref<GameObject> held(object);
        c.change(ps);
        engine.RunFrames(1);
        EXPECT_TRUE(c.took(held));
    }
}

// A waiting system leaves the frame's walk; what wakes it puts it back where it stood in the scene, and a
// system played while its object is off stays still until the object is switched on.
TEST(Particles, AWokenSystemTakesItsPlaceInTheSceneAndWaitsForItsObject) {
    const auto streams = [](Engine& engine, std::vector<ParticleSystem*>& systems) {
        for (int i = 0; i < 6; ++i) {
            auto& ps = engine.CreateObject("stream" + std::to_string(i)).AddComponent<ParticleSystem>();
            ps.playOnAwake = false;
            ps.burstCount = 1;
            // Rates from 90 to 140 give births at different times in each stream, so which stream
            // draws first matters and a wrong walk order shows in the random state.
            ps.rateOverTime = 90.f + 10.f * static_cast<float>(i);
            ps.duration = 0.5f;
            systems.push_back(&ps);
        }
    };
    // Each played last to first, one after waiting a while and one at once: each stream's births get
    // the same numbers only if both walks go in scene order.
    Engine waited, fresh;
    std::vector<ParticleSystem*> w, f;
    streams(waited, w);
    waited.RunFrames(20);
    streams(fresh, f);
    // Counts from 5 down to 0; the index is compared before it is lowered, so the unsigned value
    // does not wrap inside the body. A walk kept in waking order would run the streams backwards.
    for (size_t i = w.size(); i-- > 0;) {
        w[i]->Play();
        f[i]->Play();
    }
    // Equal here only if the 20 idle frames drew nothing.
    ASSERT_EQ(waited.presentationRandom().state(), fresh.presentationRandom().state());
    for (int frame = 0; frame < 40; ++frame) {
        waited.RunFrames(1);
        fresh.RunFrames(1);
        ASSERT_EQ(waited.presentationRandom().state(), fresh.presentationRandom().state()) << frame;
        for (size_t i = 0; i < w.size(); ++i) {
            ASSERT_EQ(w[i]->particles().size(), f[i]->particles().size()) << frame << " #" << i;
            for (size_t k = 0; k < w[i]->particles().size(); ++k)
                ASSERT_EQ(w[i]->particles()[k].lifetime, f[i]->particles()[k].lifetime) << frame << " #" << i;
        }
    }

    Engine engine;
    GameObject& object = engine.CreateObject("off");
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    engine.RunFrames(3);
    object.SetActive(false);
    // Playing while the object is off still yields particles, and they must keep age 0 through
    // both frames.
    ps.Play();
    engine.RunFrames(2);
    ASSERT_FALSE(ps.particles().empty());
    EXPECT_EQ(ps.particles().front().age, 0.f) << "moved while its object was off";
    object.SetActive(true);
    engine.RunFrames(1);
    EXPECT_GT(ps.particles().front().age, 0.f) << "not back in the walk once switched on";
}

}  // namespace
}  // namespace mf
