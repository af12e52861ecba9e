// A soldier in the fight: the attack cadence, the archer's arrows, enemy squads joining, and the
// trigger contacts (soldiers pass through one another; a saw blade kills an ally at its place).

#include <algorithm>
#include <cmath>

#include "army/army_position.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "units/arrow_controller.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

// Extends the shared units fixture with a soldier already standing at its anchor. The tests lay
// out foes and blades as offsets from that anchor, so a distance written in a test is the distance
// at which the fight starts.
class CombatTest : public UnitsTest {
protected:
    // One card; waits until its soldier has walked in to its place and dances there.
    Entity& PlacedAlly(const char* warClass, int level) {
        // The one card fills the 1 by 1 grid, so a foe that falls finds no free slot to rise in as
        // an ally.
        Grid(1, 1, json::array({json::array({Card(warClass, level)})}));
        Entity& ally = Ally();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a helper
        // returning a reference cannot do. A timeout is therefore recorded and the test carries on
        // with a soldier that is not in place.
        EXPECT_TRUE(RunUntil([&] { return ally.isCelebrating(); }, 60 * 20))
            << "the ally never reached its place";
        return ally;
    }
    // Returned by value, so it is a snapshot: positions worked out from it stay where they are if
    // the anchor moves afterwards.
    glm::vec3 AnchorOf(const Entity& ally) const { return ally.AllyAnchor()->position(); }

    // A bare object with the tag and a 0.1 trigger box, and no script of its own, so any kill must
    // come from the soldier's side of the contact.
    GameObject& Obstacle(glm::vec3 position) {
        GameObject& o = engine.CreateObject("Saw");
        o.tag = "Obstacle";
        o.transform().SetPosition(position);
        auto& c = o.AddComponent<Collider>();
        c.isTrigger = true;
        c.size = glm::vec3(0.1f);
        return o;
    }
};

// Compares addresses, not class or level, so a twin of the soldier standing in the same list is
// not mistaken for it.
bool Listed(const std::vector<Ref<Entity>>& list, const Entity& e) {
    for (const auto& r : list)
        if (r.get() == &e) return true;
    return false;
}

TEST_F(CombatTest, LevelOneWarriorStrikesAtOnceThenEverySecondForFour) {
    Entity& ally = PlacedAlly("warrior", 1);
    // 0.35 lies inside the warrior's attack range of 0.4, so the first blow needs no approach. The
    // tank starts with 34 health and four blows take 16, so it lives through the whole count.
    Entity& enemy = Enemy("tank", 1, AnchorOf(ally) + glm::vec3(0.f, 0.f, 0.35f));
    WarClass& victim = *enemy.warClass;
    std::vector<double> hits;
    float last = victim.health;
    for (int frame = 0; frame < 60 * 5 && hits.size() < 4; ++frame) {
        engine.Tick(kFrame);
        // Sampling after every tick turns each change of health into one recorded blow, because a
        // frame is far shorter than the one-second interval. The tank is hit by nobody else, so
        // every change is the ally's.
        if (victim.health != last) {
            EXPECT_FLOAT_EQ(last - victim.health, 4.f);
            hits.push_back(engine.time().time());
            last = victim.health;
            // The effects are counted at the first blow, when no earlier blow can have left
            // children of the same name on the enemy.
            if (hits.size() == 1) {
                EXPECT_TRUE(ally.isAttacking());
                int effects = 0;
                for (Transform* child : enemy.transform().children())
                    effects += child->gameObject().name == "Hit1" ? 1 : 0;
                EXPECT_EQ(effects, 2) << "a sword blow shows its hit effect twice";
            }
        }
    }
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 1; i < hits.size(); ++i) {
        // The first frame whose elapsed time since the last blow is strictly more than 1 s.
        EXPECT_GT(hits[i] - hits[i - 1], 1.0);
        // A blow can fall only on a frame, so the gap overshoots the interval by up to one frame.
        // With 60 frames a second, frame 60 is at 1.0 s exactly and does not qualify; frame 61
        // does. The last term absorbs rounding.
        EXPECT_LE(hits[i] - hits[i - 1], 1.0 + kFrame + 1e-6);
    }
    EXPECT_EQ(ally.target.get(), &enemy);
    EXPECT_EQ(enemy.target.get(), &ally) << "the idle target turned on its attacker";
}

TEST_F(CombatTest, WarriorStrikesFromBelowFourTenthsAndClosesInToThreeTenths) {
    Entity& ally = PlacedAlly("warrior", 1);
    // An archer within its own stopping range stands still and shoots back.
    Entity& enemy = Enemy("archer", 1, AnchorOf(ally) + glm::vec3(0.f, 0.f, 0.9f));
    // The archer stands 0.9 away, inside its stopping range of 1.2, so every change in distance
    // below is the warrior's walking.
    const float full = enemy.warClass->health;
    // The negative value means "not struck yet": it keeps the loop going, and if it survives to
    // the end the assertion after the loop reports that no blow fell.
    float distanceAtFirstBlow = -1.f;
    for (int frame = 0; frame < 60 * 4 && distanceAtFirstBlow < 0.f; ++frame) {
        engine.Tick(kFrame);
        if (enemy.warClass->health < full) distanceAtFirstBlow = ally.DistanceFrom(enemy);
    }
    ASSERT_GT(distanceAtFirstBlow, 0.f) << "never struck";
    EXPECT_LT(distanceAtFirstBlow, 0.4f);
    EXPECT_GT(distanceAtFirstBlow, 0.3f) << "strikes before it has closed in";
    // Time for the warrior to finish closing in after its first blow. The archer has 22.4 health
    // and loses 4 a blow, so it is still there to be measured.
    Frames(60);
    const float settled = ally.DistanceFrom(enemy);
    // The walk ends on the first step that brings the soldier within 0.3, so it may overshoot a
    // little; the lower bound limits that to less than 0.02.
    EXPECT_LE(settled, 0.3f);
    EXPECT_GT(settled, 0.28f);
    // Facing its target.
    const glm::vec3 toEnemy = enemy.transform().position() - ally.transform().position();
    EXPECT_GT(glm::dot(glm::normalize(ally.transform().forward()), glm::normalize(toEnemy)), 0.99f);
}

// A soldier standing at its foe keeps to its bearing: whatever moves either of them, or the foe's chunk,
// it faces the foe again at the next step.
TEST_F(CombatTest, AFighterStandingAtItsFoeFacesItAgainAfterAnyMove) {
    Entity& ally = PlacedAlly("warrior", 1);
    Transform& chunk = engine.CreateObject("Chunk").transform();
    // 0.25 is inside the warriors' stopping range of 0.3, so neither has a reason to walk, and a
    // change of bearing has to come from turning on the spot.
    Entity& enemy = Enemy("warrior", 1, AnchorOf(ally) + glm::vec3(0.f, 0.f, 0.25f));
    // Parenting the foe to the chunk lets a later case move it without touching its own transform,
    // as happens when the ground under it moves.
    enemy.transform().SetParent(&chunk);
    // They strike each other throughout, so both get enough health to outlast all the moves; a
    // death would leave the references below unusable.
    for (Entity* soldier : {&ally, &enemy})
        soldier->warClass->maxHealth = soldier->warClass->health = 1e6f;
    // Cosine of the angle between the soldier's forward and the flat direction to its foe: 1 is
    // straight at it. Height is dropped so that a difference in level cannot spoil the result.
    const auto facing = [&] {
        glm::vec3 to = enemy.transform().position() - ally.transform().position();
        to.y = 0.f;
        return glm::dot(glm::normalize(ally.transform().forward()), glm::normalize(to));
    };
    ASSERT_TRUE(RunUntil([&] { return ally.target.get() == &enemy && facing() > 0.9999f; }, 120));
    const auto shift = [](Transform& t, float dx) { t.SetPosition(t.position() + glm::vec3(dx, 0.f, 0.f)); };
    // The moves are not undone, so their offsets add up. From 0.25 ahead, the foe goes to x 0.12
    // (distance about 0.277), then to x -0.08 (about 0.262). Both stay under 0.3, so the soldier
    // must turn without walking. After the first move an unturned soldier would score about 0.90
    // and fail the check.
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"the foe steps aside", [&] { shift(enemy.transform(), 0.12f); }},
        {"the foe's chunk moves", [&] { shift(chunk, -0.2f); }},
        {"the soldier is turned away",
         [&] {
             Transform& t = ally.transform();
             t.SetRotation(AngleAxis(90.f, glm::vec3(0.f, 1.f, 0.f)) * t.rotation());
         }},
    };
    for (const auto& m : moves) {
        Frames(10);  // standing, turned already
        m.move();
        // A frame may pass without a fixed step, so a single tick would not be enough to expect
        // the turn. The loop runs until the step count has moved on.
        const uint64_t steps = engine.time().fixedStepCount();
        while (engine.time().fixedStepCount() == steps)
            engine.Tick(kFrame);
        EXPECT_GT(facing(), 0.9999f) << m.what;
        EXPECT_LT(ally.DistanceFrom(enemy), 0.3f) << m.what << ": it must have turned on the spot";
    }
}

TEST_F(CombatTest, ArcherShootsArrowsInItsColourThatCarryItsDamage) {
    Entity& archer = PlacedAlly("archer", 1);
    Entity& enemy = Enemy("warrior", 1, AnchorOf(archer) + glm::vec3(0.f, 0.f, 0.9f));
    const float before = enemy.warClass->health;
    ArrowController* arrow = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Looks through the whole scene because the shot hands nothing back to the test.
            // Objects are checked for being alive before their components are read.
            for (const auto& o : engine.objects())
                if (o->alive())
                    if (auto* a = o->GetComponent<ArrowController>()) arrow = a;
            return arrow != nullptr;
        },
        30));
    EXPECT_EQ(arrow->target().get(), &enemy);
    EXPECT_TRUE(Approximately(arrow->gameObject().GetComponentInChildren<MeshRenderer>(true)->color,
                              Entity::allyColor));
    EXPECT_EQ(enemy.warClass->health, before) << "the arrow, not the shot, deals the damage";
    // Stops on the first frame in which health has dropped, so the difference measured next is
    // that of one arrow.
    ASSERT_TRUE(RunUntil([&] { return enemy.warClass->health < before; }, 120));
    EXPECT_FLOAT_EQ(before - enemy.warClass->health, archer.warClass->damage);
    // One sound means one shot so far: the first arrow landed before the archer's one-second
    // interval let it shoot again.
    EXPECT_EQ(SoundCount("archer0"), 1);
}

TEST_F(CombatTest, AnEngagedEnemyCallsItsSquadWithinOneUnitTransitively) {
    Entity& ally = PlacedAlly("warrior", 1);
    const glm::vec3 a = AnchorOf(ally);
    // Starts the chain: 0.5 from the ally is near enough to engage it, while the others, at 1.4
    // and beyond, can join only by being called.
    Entity& first = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 0.5f));
    Entity& near = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 1.4f));     // 0.9 from the first
    Entity& chained = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 2.3f));  // 0.9 from the second only
    Entity& apart = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 3.3f));    // 1.0 from the third: not called
    // A single frame must carry the call through the whole chain, not one link per frame.
    Frames(1);
    const auto& fight = *FightManager::instance;
    EXPECT_TRUE(fight.isFighting);
    for (Entity* e : {&first, &near, &chained}) {
        EXPECT_TRUE(Listed(fight.enemyFightingList, *e));
        EXPECT_EQ(e->target.get(), &ally);
        EXPECT_FALSE(e->isCelebrating() && e->target.get() == nullptr);
    }
    // An enemy that was not called stays in the general list with no target.
    EXPECT_TRUE(Listed(fight.enemyList, apart));
    EXPECT_FALSE(apart.target);
}

// A called enemy was never near the ally itself: it must still walk in and strike, while the one
// left apart, never engaged, stays exactly where the level put it.
TEST_F(CombatTest, ACalledEnemyWalksInAndStrikesWhileOneNeverEngagedStaysPut) {
    Entity& ally = PlacedAlly("warrior", 1);
    const glm::vec3 a = AnchorOf(ally);
    Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 0.5f));
    Entity& called = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 1.4f));
    Entity& apart = Enemy("warrior", 1, a + glm::vec3(0.f, 0.f, 3.3f));
    Frames(1);
    ASSERT_EQ(called.target.get(), &ally);
    ASSERT_FALSE(apart.target);
    const glm::vec3 apartPlace = apart.transform().position();
    // About 1.4, well outside a warrior's reach, so a blow from this enemy proves that it walked.
    const float calledFrom = called.DistanceFrom(ally);

    // The time of the last attack is not finite until a first blow has been struck, so a finite
    // value serves as the sign of it.
    EXPECT_TRUE(RunUntil([&] { return std::isfinite(called.lastAttackTime()); }, 60 * 3))
        << "the called enemy never struck";
    // Takes the smaller of the two limits, so the enemy must both have come closer and be within
    // its own reach.
    EXPECT_LT(called.DistanceFrom(ally), std::min(calledFrom, called.warClass->attackRange));
    EXPECT_FALSE(apart.target);
    // Compared bit for bit, since a tolerance would let a slow drift through.
    EXPECT_TRUE(SameBits(apart.transform().position(), apartPlace));
}

// On their own layer soldiers never touch; one taken off it is let go of at its first touch.
TEST_F(CombatTest, SoldiersPassThroughOneAnother) {
    Entity& ally = PlacedAlly("warrior", 1);
    Entity& onLayer = Enemy("warrior", 1, AnchorOf(ally) + glm::vec3(0.f, 0.f, 0.05f));
    Entity& offLayer = Enemy("warrior", 1, AnchorOf(ally) + glm::vec3(0.f, 0.f, -0.05f));
    // The one difference between the two enemies. Both overlap the ally equally, so differing
    // results below come from the layer.
    offLayer.gameObject().layer = 0;
    const Collider& mine = *ally.gameObject().GetComponent<Collider>();
    for (const Entity* enemy : {&onLayer, &offLayer}) {
        const Collider& theirs = *enemy->gameObject().GetComponent<Collider>();
        // Without a real overlap, the "not ignored" result for the first enemy would prove
        // nothing.
        ASSERT_TRUE(Physics::Overlap(mine, theirs));
    }
    Frames(2);
    // No contact is reported between soldiers on their own layer, so nothing has asked physics to
    // ignore this pair. The pair below did touch, and its first contact set the ignore.
    EXPECT_FALSE(engine.physics().IsIgnored(mine, *onLayer.gameObject().GetComponent<Collider>()))
        << "never entered";
    EXPECT_TRUE(engine.physics().IsIgnored(mine, *offLayer.gameObject().GetComponent<Collider>()));
    for (const Entity* soldier : {&ally, &onLayer, &offLayer})
        EXPECT_FALSE(soldier->isDead);
}

// The saw blade's contact, at exact distances from the ally's place.
TEST_F(CombatTest, ObstacleKillsAnAllyOnlyNearItsPlace) {
    struct Case {
        float offset;  // ally's horizontal distance from its anchor
        bool dies;
    };
    // The limit is strict: 0.6999 from the anchor dies and exactly 0.7 lives.
    const std::vector<Case> cases = {
        {0.f, true}, {0.5f, true}, {0.6999f, true}, {0.7f, false}, {1.2f, false}};
    // The second ally keeps the level going when the first one dies.
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    // Parked far from the army, so physics makes no contact of its own; its collider merely serves
    // as the argument for the direct calls below.
    GameObject& saw = Obstacle({5.f, 0.f, 0.f});
    Collider& blade = *saw.GetComponent<Collider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Entity& ally = Ally(0);
        const glm::vec3 anchor = AnchorOf(ally);
        ally.transform().SetPosition(anchor + glm::vec3(c.offset, 0.3f, 0.f));  // height does not count
        Ref<Entity> ref(ally);
        // Called by hand with no frame run since the soldier was moved, so it has had no chance to
        // walk back and change the offset under test.
        ally.OnTriggerEnter(blade);
        EXPECT_EQ(!ref, c.dies);
        if (c.dies) {
            // A fresh card for the next case.
            MergeGridManager::instance->slotArray[0]->SetItem(WarClassEnum::Warrior, 1, nullptr);
            // The new soldier joins the list behind the survivor. Swapping the ends makes Ally(0)
            // the one from slot 0 again, so the next death empties that same slot and the survivor
            // is left alone.
            std::swap(FightManager::instance->allyList.front(), FightManager::instance->allyList.back());
        }
    }
}

TEST_F(CombatTest, SawBladeOnTheTrackKillsTheAllyThatWalksIntoIt) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Entity& victim = Ally(0);
    Entity& other = Ally(1);
    Ref<Entity> ref(victim);
    ASSERT_TRUE(RunUntil([&] { return victim.isCelebrating() && other.isCelebrating(); }, 60 * 20));
    // Placed right on the victim's place; the other ally stands 0.1125 beside it, clear of the blade.
    Obstacle(AnchorOf(victim) + glm::vec3(0.f, 0.05f, 0.f));
    // Room for the contact to be found and for the fallen body to be removed.
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(other.isDead);
    EXPECT_EQ(FightManager::instance->allyList.size(), 1u);
}

TEST_F(CombatTest, AfterTheWinAlliesCheerAndHoldStillUntilPlacedBeforeTheCastle) {
    Entity& ally = PlacedAlly("warrior", 1);
    Entity& boss = Enemy(json{{"isBoss", true}}, {0.f, 0.f, 20.f});
    // Killing the last boss wins the level; the blow is dealt inside a running frame, as in play.
    InFrame([&] { boss.warClass->TakeDamage(1000.f); });
    ASSERT_TRUE(FightManager::instance->isFinished);
    EXPECT_EQ(ally._animator->currentState(), "Victory1");
    EXPECT_FLOAT_EQ(ally._animator->GetFloat("MoveSpeed"), 0.f);

    const glm::vec3 standing = ally.transform().position();
    // Moves the army, and the anchors with it, away from the soldier. A soldier still following
    // its anchor would walk after it during the next 30 frames.
    ArmyPosition::instance->transform().Translate({0.3f, 0.f, 0.f});
    Frames(30);
    EXPECT_TRUE(Approximately(ally.transform().position(), standing)) << "frozen until placed";

    ArmyPosition::instance->PlaceInFrontOfCastle();
    // One frame is enough for the dance to give way to walking, which shows that the placement
    // released the hold.
    Frames(1);
    EXPECT_FALSE(ally.isCelebrating()) << "walking to its new place";
    ASSERT_TRUE(RunUntil([&] { return ally.isCelebrating(); }, 60 * 30)) << "never arrived";
    const glm::vec3 anchor = AnchorOf(ally);
    // Just the two ground axes are compared; arrival says nothing about height.
    EXPECT_NEAR(ally.transform().position().x, anchor.x, 1e-4f);
    EXPECT_NEAR(ally.transform().position().z, anchor.z, 1e-4f);
}

TEST_F(CombatTest, EnemiesIgnoreObstacles) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));
    Entity& enemy = Enemy("warrior", 1, {0.f, 0.f, 9.f});
    // Sits right on the enemy, at the same height offset that kills an ally within two frames in
    // the test above.
    Obstacle({0.f, 0.05f, 9.f});
    Frames(3);
    EXPECT_FALSE(enemy.isDead);
}

}  // namespace
}  // namespace mf::testing
