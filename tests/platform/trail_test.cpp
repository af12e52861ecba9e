// A trail that ends its object once it stopped emitting and faded: a simulation, which keeps no point,
// ends it on the frame a watched game does, however the trail moved, stood or was cleared.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.hpp"
#include "platform/trail.hpp"

namespace mf {
namespace {

TEST(Trail, ASimulationEndsAnAutodestructingTrailOnTheFrameAWatchedOneDoes) {
    struct Case {
        const char* name;
        // Called before each frame's tick with the frame's number.
        std::function<void(GameObject&, TrailRenderer&, int)> drive;
    };
    const Case cases[] = {
        {"flies, then stops emitting",
         [](GameObject& o, TrailRenderer& t, int frame) {
             // The place is worked out from the frame number and not added up, so both engines put
             // the object at the same spot.
             o.transform().SetPosition({0.f, 0.f, 0.05f * static_cast<float>(frame)});
             if (frame == 20) t.emitting = false;
         }},
        {"stands still, so only its head is kept fresh",
         [](GameObject&, TrailRenderer& t, int frame) {
             if (frame == 30) t.emitting = false;
         }},
        {"moves by less than its vertex distance, then stops",
         [](GameObject& o, TrailRenderer& t, int frame) {
             // While it emits, the object gets no further than 0.011 from where it began.
             o.transform().SetPosition({0.001f * static_cast<float>(frame), 0.f, 0.f});
             if (frame == 12) t.emitting = false;
         }},
        {"its time shortened while fading",
         [](GameObject& o, TrailRenderer& t, int frame) {
             o.transform().SetPosition({0.f, 0.1f * static_cast<float>(frame), 0.f});
             if (frame == 10) t.emitting = false;
             // The limit drops from 0.3 to 0.05 seconds, so points that still had time left are
             // suddenly too old. Both runs must judge age by the current time and not by the one
             // in force when a point was laid.
             if (frame == 14) t.time = 0.05f;
         }},
        {"its time lengthened after it faded, too late to bring it back",
         [](GameObject& o, TrailRenderer& t, int frame) {
             o.transform().SetPosition({0.f, 0.1f * static_cast<float>(frame), 0.f});
             if (frame == 5) {
                 // With autodestruct off the object outlives its trail. The 35 frames up to frame
                 // 40 add up to about 0.7 seconds, well over the 0.3 a point lasts, so nothing is
                 // left for the longer time to revive.
                 t.autodestruct = false;
                 t.emitting = false;
             }
             if (frame == 40) {
                 t.time = 10.f;
                 t.autodestruct = true;
             }
         }},
        {"cleared by hand while fading",
         [](GameObject& o, TrailRenderer& t, int frame) {
             o.transform().SetPosition({0.f, 0.f, 0.2f * static_cast<float>(frame)});
             if (frame == 8) t.emitting = false;
             if (frame == 11) t.Clear();
         }},
    };
    // Frames of every length, paused ones among them.
    const float frames[] = {1.f / 60.f, 1.f / 30.f, 0.f, 0.004f, 1.f / 60.f, 0.05f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run {
            explicit Run(bool simulate) : engine(Config(simulate)), object(engine.CreateObject("arrow")) {
                TrailRenderer& t = object->AddComponent<TrailRenderer>();
                t.time = 0.3f;
                t.autodestruct = true;
            }
            // Static, because it is called while the engine member is still being built.
            static EngineConfig Config(bool simulate) {
                EngineConfig config;
                config.simulate = simulate;
                return config;
            }
            // Declared before the object, since the object is created from it; members are built
            // in this order and destroyed in reverse.
            Engine engine;
            // This turns false once the engine has ended the object, which is how the loop below
            // learns of it.
            Ref<GameObject> object;
        };
        Run watched(false), simulated(true);
        int ended = -1;
        for (int frame = 0; frame < 200; ++frame) {
            for (Run* run : {&watched, &simulated})
                if (run->object) c.drive(*run->object, *run->object->GetComponent<TrailRenderer>(), frame);
            const float dt = frames[frame % std::size(frames)];
            watched.engine.Tick(dt);
            simulated.engine.Tick(dt);
            // This also guards the lines after it: once both agree and the watched object lives,
            // the simulated one may be dereferenced.
            ASSERT_EQ(static_cast<bool>(simulated.object), static_cast<bool>(watched.object))
                << "frame " << frame;
            if (!watched.object) {
                ended = frame;
                break;
            }
            EXPECT_TRUE(simulated.object->GetComponent<TrailRenderer>()->points().empty())
                << "a simulation keeps no point to draw";
        }
        // ended stays at -1 if 200 frames pass with the object alive, so a trail that never ends
        // fails here even though both runs agree.
        EXPECT_GT(ended, 0) << "the trail faded and ended its object";
    }
}

}  // namespace
}  // namespace mf
