// A death heard through the sound manager: muted it is silent; unmuted, the same blow plays the death
// and the shout where the soldier falls.

#include "state/game_static.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

TEST_F(UnitsTest, AMutedDeathIsSilentAndTheSameDeathUnmutedIsHeard) {
    GameStatic& state = engine.CreateObject("State").AddComponent<GameStatic>();
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));  // full: the fallen are paid, not queued
    Entity& ally = Ally();
    for (const bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "unmuted");
        state.SetMute(mute);
        audio().played.clear();
        Entity& enemy = Enemy("warrior", 1, ally.transform().position() + glm::vec3(0.f, 0.f, 0.3f));
        // The body is paid out and removed at the frame's end: read it inside the frame.
        InFrame([&] {
            enemy.warClass->TakeDamage(1000.f);
            EXPECT_TRUE(enemy.isDead);
        });
        if (mute) {
            EXPECT_TRUE(audio().played.empty());
            continue;
        }
        EXPECT_EQ(SoundCount("EntityDeath"), 1);
        EXPECT_EQ(SoundCount("EntityShout"), 1);
        for (const auto& p : audio().played)
            EXPECT_TRUE(p.positional) << p.clip << ": heard where it happens";
    }
}

}  // namespace
}  // namespace mf::testing
