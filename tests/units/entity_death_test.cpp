// Blows, deaths and what follows them: the lethal blow lands on 0 once, an enemy's body rises again as
// an ally while the grid has room, a full grid removes it, a death after the level's end leaves the body
// alone, and a merge removes the dragged soldier at once and sends the ball to the survivor.

#include "grid/merge_ball.hpp"
#include "hud/splash.hpp"
#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "state/common.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

// Compares addresses. The unnamed namespace keeps this helper local to its source file, so helpers
// of the same name elsewhere do not clash.
bool Listed(const std::vector<Ref<Entity>>& list, const Entity& e) {
    for (const auto& r : list)
        if (r.get() == &e) return true;
    return false;
}

// Matches the start of the name, so copies whose names carry a suffix count too. Earlier splashes
// stay in the scene, so callers compare the counts before and after a death.
int Splashes(const Engine& engine) {
    int n = 0;
    for (const auto& o : engine.objects())
        if (o->alive() && o->name.rfind("splash", 0) == 0) ++n;
    return n;
}

// Turns a slot's offset from the screen centre into a pointer position measured from the corner.
// On a 540 by 960 screen, an offset of (-50, -200) becomes (220, 280).
glm::vec2 ScreenOf(const Engine& engine, const Slot& slot) {
    const glm::ivec2 half = engine.screenSize() / 2;
    return slot.rt->anchoredPosition() + glm::vec2(half);
}

TEST_F(UnitsTest, LethalBlowsLandOnZeroAndKillOnce) {
    struct Case {
        float blow;
        float healthAfter;
        bool dies;
    };
    // A fresh level-1 warrior has 34 health.
    const std::vector<Case> cases = {
        {33.f, 1.f, false}, {34.f, 0.f, true}, {50.f, 0.f, true}, {1000.f, 0.f, true}};
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));  // full: the fallen are paid, not queued
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blow);
        // Clears the sounds of the previous case, so the counts below belong to this blow alone.
        audio().played.clear();
        Entity& enemy = Enemy("warrior", 1, {0.f, 0.f, 9.f});
        Ref<Entity> ref(enemy);
        // Inside a frame the removal of a fallen body waits, so the enemy can still be hit and
        // read after its death. Outside one it is gone as soon as TakeDamage returns, and the
        // lines below would touch a removed soldier.
        InFrame([&] {
            WarClass& w = *enemy.warClass;
            w.TakeDamage(c.blow);
            EXPECT_FLOAT_EQ(w.health, c.healthAfter);
            EXPECT_EQ(enemy.isDead, c.dies);
            if (!c.dies) return;
            // Blows on the dead change nothing: no second death.
            w.TakeDamage(5.f);
            // Also calls the death directly, past the health check in the blow. The sound counts
            // after the frame then show that neither repeat started a second death.
            enemy.Die();
            EXPECT_FLOAT_EQ(w.health, 0.f);
        });
        EXPECT_EQ(SoundCount("EntityDeath"), c.dies ? 1 : 0);
        EXPECT_EQ(SoundCount("EntityShout"), c.dies ? 1 : 0);
        EXPECT_EQ(!ref, c.dies) << "a full grid pays coins and removes the body";
    }
}

TEST_F(UnitsTest, DamageFromOverHealingIsCappedAndRatiosAreKept) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));
    WarClass& w = *Ally().warClass;
    // Half of the 34 health, so the ratio is exactly 0.5.
    w.TakeDamage(17.f);
    EXPECT_FLOAT_EQ(w.GetHealthRatio(), 0.5f);
    // The sum, 1.2, is more than a full bar and is cut to 1.
    w.SetHealthRatio(0.5f + 0.7f);  // a merge adds both soldiers' ratios
    EXPECT_FLOAT_EQ(w.health, 34.f);
    EXPECT_FLOAT_EQ(w.GetHealthRatio(), 1.f);
    w.SetHealth(-3.f);
    EXPECT_FLOAT_EQ(w.health, 0.f);
    w.SetHealth(10.f);
    // With the ratio kept, 10 of 34 becomes 20 of 68.
    w.SetMaxHealth(68.f, true);
    EXPECT_FLOAT_EQ(w.health, 20.f) << "the ratio is kept";
    // Without it the health stays at 20 while the maximum drops back to 34.
    w.SetMaxHealth(34.f, false);
    EXPECT_FLOAT_EQ(w.maxHealth, 34.f);
    EXPECT_FLOAT_EQ(w.health, 20.f);
    EXPECT_FALSE(Ally().isDead) << "setting health never kills; only a blow does";
}

// Two level-1 warriors march (finger held) into a lone warrior; the grid has a free slot for it.
TEST_F(UnitsTest, DefeatedEnemyRisesAgainAsAnAllyInTheSameBody) {
    // The 0 is an empty slot. Without it the fallen enemy would be paid out in coins and removed.
    Grid(3, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1), 0})}));
    Entity& enemy = Enemy("archer", 2, {0.f, 0.f, 5.2f});
    Ref<Entity> ref(enemy);
    // Kept for its address alone, to show later that the behaviour was carried over and not built
    // anew.
    WarClass* behaviour = enemy.warClass.get();
    // The pointer stays down through both waits, because the army marches while the finger is
    // held.
    engine.input().PressPointer({270.f, 700.f});
    ASSERT_TRUE(RunUntil([&] { return FightManager::instance->isFighting; }, 60 * 20)) << "no fight started";
    // Testing the reference first makes a removed body end in a plain timeout instead of a read
    // through an empty reference.
    ASSERT_TRUE(RunUntil([&] { return ref && ref->isAlly; }, 60 * 30)) << "the enemy never fell";
    engine.input().ReleasePointer();

    EXPECT_FALSE(enemy.isDead);
    // The same object, with its class and level unchanged below, shows that the fallen body itself
    // was revived.
    EXPECT_EQ(enemy.warClass.get(), behaviour) << "same class behaviour";
    EXPECT_EQ(enemy.warClass->warClassId, WarClassEnum::Archer);
    EXPECT_EQ(enemy.stats->mergeLevel, 2);
    EXPECT_FLOAT_EQ(enemy.warClass->health, enemy.warClass->maxHealth);
    EXPECT_TRUE(Approximately(enemy.color, Entity::allyColor));
    EXPECT_TRUE(Approximately(enemy.gameObject().GetComponentInChildren<MeshRenderer>(true)->color,
                              Entity::allyColor));
    EXPECT_TRUE(Listed(FightManager::instance->allyList, enemy));
    EXPECT_FALSE(Listed(FightManager::instance->enemyList, enemy));
    EXPECT_FALSE(Listed(FightManager::instance->enemyFightingList, enemy));
    ASSERT_TRUE(enemy.itemSlot);
    EXPECT_EQ(enemy.itemSlot->entity.get(), &enemy);
    EXPECT_FALSE(enemy._animator->GetBool("Dead"));
    EXPECT_EQ(enemy._animator->currentState(), "Fast Run");
    EXPECT_FALSE(FightManager::instance->isFighting) << "the last engaged enemy fell";
    // The two starting warriors plus the risen archer: neither warrior was lost in the fight.
    EXPECT_EQ(FightManager::instance->allyList.size(), 3u);
    EXPECT_EQ(SoundCount("EntityDeath"), 1);

    // The praise word popped where the enemy fell, outside the body.
    ASSERT_TRUE(enemy._wowEffect);
    EXPECT_TRUE(enemy._wowEffect->activeSelf());
    // Outside the body it stays where the enemy fell instead of running off with the new ally.
    EXPECT_FALSE(enemy._wowEffect->transform().IsChildOf(enemy.transform()));
    EXPECT_FLOAT_EQ(enemy._wowEffect->transform().localScale().x, 0.05f);
}

TEST_F(UnitsTest, NormalDeathLeavesSplashAndSmoke) {
    // Two allies: the last one's death would end the level with the final explosion instead.
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Entity& ally = Ally();
    ASSERT_TRUE(ally._deathSmoke);
    // This reference outlives the soldier because death detaches the smoke from the body first;
    // left as a child, it would go with it.
    ParticleSystem& smoke = *ally._deathSmoke;
    // Read before the blow, since the soldier's transform cannot be used afterwards.
    Transform* parent = ally.transform().parent();
    Ref<Entity> ref(ally);
    const int before = Splashes(engine);
    ally.warClass->TakeDamage(1000.f);
    EXPECT_FALSE(ref) << "a fallen ally is removed";
    EXPECT_EQ(Splashes(engine), before + 1);
    EXPECT_EQ(smoke.transform().parent(), parent) << "the smoke outlives the soldier";
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_TRUE(Approximately(smoke.startColorMin, Entity::allyColor));
    // The fallen warrior is level 1, so one step of 10.
    EXPECT_EQ(haptics().pulses.back(), 10) << "10 ms per merge level";
    // Runs on a little, so that a removal put off to a later frame would show.
    Frames(2);
    EXPECT_TRUE(smoke.alive());
}

TEST_F(UnitsTest, SplashTakesTheSideColourAndARandomSizeFromOneToTwo) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));  // full: enemies are removed
    // The size is random, so one splash would say little about its limits; each round samples it
    // again.
    for (int i = 0; i < 12; ++i) {
        Entity& enemy = Enemy("warrior", 1, {0.f, 0.f, 9.f});
        // Splashes of earlier rounds are still in the scene. Remembering every object from before
        // the blow lets the search below pick out the new one.
        std::vector<GameObject*> before;
        for (const auto& o : engine.objects())
            before.push_back(o.get());
        enemy.warClass->TakeDamage(1000.f);
        GameObject* splash = nullptr;
        for (const auto& o : engine.objects())
            if (o->alive() && o->name.rfind("splash", 0) == 0 &&
                std::find(before.begin(), before.end(), o.get()) == before.end())
                splash = o.get();
        ASSERT_NE(splash, nullptr);
        const SpriteRenderer* sprite = splash->GetComponentInChildren<SpriteRenderer>(true);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(Approximately(sprite->color, Entity::enemyColor));
        const Splash* blot = splash->GetComponent<Splash>();
        ASSERT_NE(blot, nullptr);
        EXPECT_TRUE(blot->isEnemySplash());
        const float s = blot->targetScale().x;
        EXPECT_GE(s, 1.f);
        // The range is checked on the target scale, because the visible scale is still zero at
        // this moment.
        EXPECT_LE(s, 2.f);
        // It starts from nothing and has grown to its size about a second later.
        EXPECT_EQ(splash->transform().localScale(), glm::vec3(0.f));
        // Taken before time runs on, so a splash that was removed meanwhile is reported before its
        // transform is read.
        const Ref<GameObject> kept(splash);
        engine.RunFrames(75);
        ASSERT_TRUE(kept) << "a splash in sight stays";
        EXPECT_NEAR(splash->transform().localScale().x, s, 0.02f);
    }
}

TEST_F(UnitsTest, DeathAfterTheLevelEndedLeavesTheBodyUnanimated) {
    // The grid has a free slot, so the second enemy's failure to become an ally comes from the
    // level's end and not from lack of room.
    Grid(2, 1, json::array({json::array({Card("warrior", 1), 0})}));
    Entity& boss = Enemy(json{{"type", "human"}, {"isBoss", true}}, {0.3f, 0.f, 9.f});
    Entity& other = Enemy("warrior", 1, {-0.3f, 0.f, 9.f});
    boss.warClass->TakeDamage(1000.f);
    ASSERT_TRUE(FightManager::instance->isFinished) << "the last boss's death ends the level";
    // Counted after the boss's death, so the boss's own effects are not charged to the second
    // enemy.
    const int splashes = Splashes(engine);
    other.warClass->TakeDamage(1000.f);
    EXPECT_TRUE(other.isDead);
    // Dead and yet still in the scene: after the end no one removes, animates or recruits the
    // body.
    EXPECT_TRUE(other.alive());
    EXPECT_FALSE(other._animator->GetBool("Dead"));
    EXPECT_EQ(Splashes(engine), splashes);
    EXPECT_FALSE(other.isAlly) << "not queued as a future ally";
    Frames(5);
    EXPECT_TRUE(other.alive());
}

// A player drags one level-1 warrior card onto the other.
TEST_F(UnitsTest, MergeByDragRemovesTheDraggedSoldierAndUpgradesTheSurvivor) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Frames(120);  // the slots and cards grow in
    Slot& from = *MergeGridManager::instance->slotArray[0];
    Slot& to = *MergeGridManager::instance->slotArray[1];
    Ref<Entity> dragged = from.childSlot->entity;
    Ref<Entity> survivor = to.childSlot->entity;
    ASSERT_TRUE(dragged && survivor);
    // Position and scale are copied now, because the dragged soldier is gone by the time the
    // ball's height is checked against them.
    const glm::vec3 draggedPos = dragged->transform().position();
    const float draggedScaleY = dragged->transform().localScale().y;

    const glm::vec2 a = ScreenOf(engine, from), b = ScreenOf(engine, to);
    engine.input().PressPointer(a);
    // Lets the press register before the pointer moves.
    Frames(2);
    // Ten moves with a frame after each, so the drag is seen on its way across and the pointer
    // ends exactly on the target slot.
    for (int i = 1; i <= 10; ++i) {
        engine.input().MovePointer(a + (b - a) * (static_cast<float>(i) / 10.f));
        Frames(1);
    }
    engine.input().ReleasePointer();
    ASSERT_TRUE(RunUntil([&] { return !dragged; }, 10)) << "the merge never happened";
    ASSERT_TRUE(survivor);

    const WarClass& w = *survivor->warClass;
    EXPECT_EQ(survivor->stats->mergeLevel, 2);
    // Going to level 2 doubles the damage rate from 4 to 8 and shortens the interval to 0.875 s,
    // so a blow deals 8 x 0.875 = 7. Health doubles from 34 to 68, and two full soldiers still
    // make one full bar.
    EXPECT_FLOAT_EQ(w.dps, 8.f);
    EXPECT_FLOAT_EQ(w.attackSpeed, 0.875f);
    EXPECT_FLOAT_EQ(w.damage, 7.f);
    EXPECT_FLOAT_EQ(w.maxHealth, 68.f);
    EXPECT_FLOAT_EQ(w.health, 68.f);
    EXPECT_EQ(FightManager::instance->allyList.size(), 1u);

    MergeBall* ball = nullptr;
    for (const auto& o : engine.objects())
        if (o->alive())
            if (auto* m = o->GetComponent<MergeBall>()) ball = m;
    ASSERT_NE(ball, nullptr) << "a merge ball flies to the survivor";
    const MeshRenderer& glow = *ball->gameObject().GetComponent<MeshRenderer>();
    // The ball's mesh has the ally colour at ten times its strength, while its trail starts from
    // the plain colour.
    EXPECT_TRUE(Approximately(glow.color, Entity::allyColor * 10.f));
    const TrailRenderer& trail = *ball->gameObject().GetComponent<TrailRenderer>();
    EXPECT_TRUE(Approximately(trail.startColor, Entity::allyColor));
    EXPECT_TRUE(Approximately(trail.endColor, Common::ColorFromHex("FFFFFF00")));
    // The ball's base height is half the dragged soldier's height scale above where it stood: a
    // scale of 0.075 gives 0.0375.
    EXPECT_NEAR(ball->baseY(), draggedPos.y + 0.5f * draggedScaleY, 1e-5f);
    EXPECT_EQ(haptics().pulses.back(), 20);
    EXPECT_TRUE(RunUntil([&] { return ball->arrived(); }, 120)) << "the ball reaches the survivor";
}

}  // namespace
}  // namespace mf::testing
