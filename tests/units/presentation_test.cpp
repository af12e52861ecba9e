// How a soldier looks: its bones, the weapon and hat its class puts in the hand and on the head, the
// particle effects and splashes it leaves, its dances, the final explosion, and the side-colour tint.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "content/unit_templates.hpp"
#include "platform/particles.hpp"
#include "platform/physics.hpp"
#include "state/common.hpp"
#include "units/animation_controller.hpp"
#include "units/animations_reference.hpp"
#include "units/animator_overrider.hpp"
#include "units/boss_look.hpp"
#include "units/color_manager.hpp"
#include "units/color_worker.hpp"
#include "units/particles_reference.hpp"
#include "units/path_finder.hpp"
#include "units/soldier_pose.hpp"
#include "units/tank.hpp"
#include "units/weapons_reference.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

TEST_F(UnitsTest, SoldierTemplateIsASmallTaggedSoldierWithTheBonesTheClassesUse) {
    // No set-up call is made on this soldier, so what follows is the template's own state: not an
    // ally, merge level 0, and the merge and smoke objects already linked.
    GameObject& soldier = engine.Instantiate(SoldierTemplate());
    EXPECT_EQ(soldier.tag, "Entity");
    // These are the same path constants the class code and the tests below use to reach the bones.
    // Renaming a bone in the template without them would make the lookup return null, which the
    // pose and weapon code takes as a bone that isn't there.
    for (const char* path : {WarClass::kRightHandPath, WarClass::kLeftHandPath, WarClass::kHeadPath})
        EXPECT_NE(soldier.transform().Find(path), nullptr) << path;
    const Collider* trigger = soldier.GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    const Entity& e = *soldier.GetComponent<Entity>();
    EXPECT_FALSE(e.isAlly);
    EXPECT_EQ(e.stats->mergeLevel, 0) << "so that the first level asked for computes the numbers";
    EXPECT_TRUE(e._mergeBallTemplate);
    EXPECT_TRUE(e._deathSmoke);
    EXPECT_NE(e._deathSmoke->gameObject().GetComponent<ColorManager>(), nullptr);
    ASSERT_TRUE(e._wowEffect);
    EXPECT_FALSE(e._wowEffect->activeSelf());
    EXPECT_TRUE(e._pathFinder && e._animator && e._animatorOverrider && e._animationController);

    // Height at merge level 1, from the lowest to the highest point of its meshes.
    Entity& enemy = Enemy("warrior", 1, {0.f, 0.f, 9.f});
    // The extremes start far outside any real height, so the first mesh replaces both of them.
    float top = -1e9f, bottom = 1e9f;
    for (const MeshRenderer* r : enemy.gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const Transform& t = r->transform();
        // Each mesh counts as an upright box one unit high before scaling, centred on its
        // transform. A part at height 0.10 with a world scale of 0.04 covers 0.08 to 0.12. World
        // scale is needed because the parts hang under scaled parents; tilt is ignored.
        const float half = 0.5f * std::abs(t.lossyScale().y);
        top = std::max(top, t.position().y + half);
        bottom = std::min(bottom, t.position().y - half);
    }
    // A size taller than its collider, so it reads on a phone, but no giant.
    const float boxHeight = trigger->size.y * soldier.transform().localScale().y;
    // The limits are ratios to the collider's height, so resizing figure and collider together
    // still passes. With a collider 0.2 high, the figure must measure more than 0.22 and less than
    // 0.28.
    EXPECT_GT(top - bottom, boxHeight * 1.1f);
    EXPECT_LT(top - bottom, boxHeight * 1.4f);
    EXPECT_NEAR(bottom, 0.f, 0.01f) << "stands on the ground";
}

TEST_F(UnitsTest, ClassesPutTheirWeaponInTheMainHandAndTheirHatOnTheHead) {
    struct Case {
        const char* warClass;
        const char* hand;
        const char* weapon;
        const char* hat;
    };
    // The archer is the one case that uses the left hand. The tank row expects the warrior's gear,
    // because asking for "tank" by name doesn't attach the Tank class, which has a test of its own
    // below.
    const std::vector<Case> cases = {
        {"warrior", WarClass::kRightHandPath, "Sword", "BarbarianHat"},
        {"archer", WarClass::kLeftHandPath, "Bow", "CowboyHat"},
        {"tank", WarClass::kRightHandPath, "Sword", "BarbarianHat"},  // fights as a warrior
    };
    // The templates are also instantiated with no parent, so their local position and rotation are
    // the authored ones. A weapon in a hand must have the same local values, which shows that it
    // was attached without keeping its world placement.
    const GameObject& swordTemplate = engine.Instantiate(WeaponTemplate(WeaponsEnum::Sword));
    const GameObject& bowTemplate = engine.Instantiate(WeaponTemplate(WeaponsEnum::Bow));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warClass);
        GameObject& body = engine.Instantiate(SoldierTemplate());
        body.transform().SetPosition({0.f, 0.f, 9.f});
        Transform& head = *body.transform().Find(WarClass::kHeadPath);
        // Read before CustomInit, because the hat's place is worked out from where the head is at
        // the moment of dressing. Read later, it could already include changes made by the set-up
        // or the pose.
        const glm::vec3 headAtDressing = head.position();
        body.GetComponent<Entity>()->CustomInit(json{{"warClass", c.warClass}});
        Transform& hand = *body.transform().Find(c.hand);
        // The count guards the next line as well: child 0 is the mesh the hand came with, so the
        // weapon must be child 1.
        ASSERT_EQ(hand.childCount(), 2) << "the hand's own mesh and the weapon";
        const Transform& weapon = hand.GetChild(1);
        EXPECT_EQ(weapon.gameObject().name, c.weapon);
        const GameObject& authored = std::string(c.weapon) == "Bow" ? bowTemplate : swordTemplate;
        EXPECT_TRUE(Approximately(weapon.localPosition(), authored.transform().localPosition()));
        EXPECT_TRUE(Approximately(weapon.localRotation(), authored.transform().localRotation()));
        // The other hand holds nothing.
        const char* other = std::string(c.hand) == WarClass::kRightHandPath ? WarClass::kLeftHandPath
                                                                            : WarClass::kRightHandPath;
        // One child is the hand's own mesh, so a count of one means no weapon went to the wrong
        // side.
        EXPECT_EQ(body.transform().Find(other)->childCount(), 1);

        // The hat is looked up by name and not by index, since the head has children of its own
        // and their number is not part of what is being tested.
        Transform* hat = nullptr;
        for (Transform* child : head.children())
            if (child->gameObject().name == c.hat) hat = child;
        ASSERT_NE(hat, nullptr);
        // Worn 0.04 above the head bone as the soldier stood when it was dressed.
        const glm::vec3 expected = headAtDressing + glm::vec3(0.f, 0.04f, 0.f);
        // Here 0.075 is the soldier's scale before any growth. The world position check at the end
        // holds only while this ratio is 1: a body scaled after dressing would carry the hat away
        // from the position recorded earlier.
        const float grow = body.transform().localScale().x / 0.075f;  // the level's size came after
        // The local offset is multiplied by the head's world scale to give a world height. If that
        // scale were 0.075, a local y of about 0.533 would come out as 0.04.
        EXPECT_NEAR(hat->localPosition().y * head.lossyScale().y, 0.04f, 1e-5f);
        EXPECT_NEAR(hat->localPosition().x, 0.f, 1e-5f);
        EXPECT_FLOAT_EQ(grow, 1.f);
        EXPECT_NEAR(glm::distance(hat->position(), expected), 0.f, 1e-4f);
    }
}

TEST_F(UnitsTest, ModelWithoutBonesFightsWithoutWeaponOrHat) {
    // The template has each component that the set-up works with but no child objects at all, so
    // each search for a hand or head bone comes back empty.
    auto bare = MakeTemplate("bare", [](Engine& e) -> GameObject& {
        GameObject& o = e.CreateObject("bare");
        o.tag = "Entity";
        o.AddComponent<Animator>();
        o.AddComponent<Collider>().isTrigger = true;
        o.AddComponent<Stats>().mergeLevel = 0;
        o.AddComponent<AnimationController>();
        o.AddComponent<PathFinder>();
        o.AddComponent<AnimatorOverrider>();
        o.AddComponent<Entity>();
        return o;
    });
    GameObject& body = engine.Instantiate(bare);
    Entity& e = *body.GetComponent<Entity>();
    // Level 2 is asked for while the stats stand at 0, so the set-up has to compute the level's
    // numbers too and can't stop early at the missing bones.
    EXPECT_NO_THROW(e.CustomInit(json{{"warClass", "archer"}, {"mergeLevel", 2}}));
    EXPECT_EQ(body.transform().childCount(), 0);
    // The archer's attack speed shows that the class was attached and filled in, not just that
    // nothing was thrown.
    EXPECT_FLOAT_EQ(e.warClass->attackSpeed, 0.85f);
}

// Never attached by SetClass; kept whole so that it can be.
TEST_F(UnitsTest, TankClassCarriesAShieldAndAMinerHat) {
    Entity& soldier = Enemy("warrior", 1, {0.f, 0.f, 9.f});
    Entity& victim = Enemy("warrior", 1, {0.f, 0.f, 9.2f});
    // The body already fights as a warrior, so this adds a second class beside the first. Adding
    // the component alone is not enough: Init gives it the animation controller and is followed by
    // the numbers and gear checked below.
    Tank& tank = soldier.gameObject().AddComponent<Tank>();
    tank.Init(soldier._animationController.get());
    EXPECT_EQ(tank.warClassId, WarClassEnum::Tank);
    EXPECT_FLOAT_EQ(tank.maxHealth, 16.f);
    EXPECT_FLOAT_EQ(tank.dps, 0.f);
    const Transform& hand = *soldier.transform().Find(WarClass::kRightHandPath);
    // The warrior's sword is already in this hand and its hat on this head, so the tank's gear is
    // looked for as the last child, where a newly attached object goes.
    EXPECT_EQ(hand.GetChild(hand.childCount() - 1).gameObject().name, "Shield");
    const Transform& head = *soldier.transform().Find(WarClass::kHeadPath);
    EXPECT_EQ(head.GetChild(head.childCount() - 1).gameObject().name, "MinerHat");
    // The class has a dps of 0, so the blow is given a known size here. The victim must then lose
    // exactly 3, with no scaling on the way.
    tank.damage = 3.f;
    const float before = victim.warClass->health;
    InFrame([&] { tank.Attack(victim); });
    EXPECT_FLOAT_EQ(victim.warClass->health, before - 3.f);
}

// Each class's blow is heard once, from its own pack, where the attacker stands; the strict pack lookup
// would throw on a class whose pack is missing.
TEST_F(UnitsTest, EveryClassAttackPlaysItsOwnSoundAtTheAttacker) {
    // Each row hands back the class whose Attack is to be called. For the tank that is not the
    // soldier's warClass, which is still the warrior, but the extra component created inside the
    // function.
    const struct {
        const char* name;
        std::function<WarClass&(Entity&)> attach;
        const char* pack;
    } cases[] = {
        {"warrior", [](Entity& s) -> WarClass& { return *s.warClass; }, "warrior0"},
        {"archer", [](Entity& s) -> WarClass& { return *s.warClass; }, "archer0"},
        {"tank",
         [](Entity& s) -> WarClass& {
             Tank& tank = s.gameObject().AddComponent<Tank>();
             tank.Init(s._animationController.get());
             return tank;
         },
         "tank0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is compared as a std::string because comparing two char pointers would compare
        // addresses, not text.
        Entity& soldier = Enemy(c.name == std::string("archer") ? "archer" : "warrior", 1, {0.3f, 0.f, 9.f});
        Entity& victim = Enemy("warrior", 1, {0.3f, 0.f, 9.3f});
        WarClass& warClass = c.attach(soldier);
        // Cleared after both soldiers are set up and before the blow, so sounds made by spawning
        // can't be counted as part of the attack.
        audio().played.clear();
        InFrame([&] { warClass.Attack(victim); });
        ASSERT_EQ(SoundCount(c.pack), 1);
        // The search result is dereferenced without a check against the end, which relies on the
        // assertion above having found one sound from this pack. The rfind call with position 0 is
        // a prefix test, so any variant of the pack matches.
        const auto& played = *std::find_if(audio().played.begin(), audio().played.end(),
                                           [&](const auto& p) { return p.clip.rfind(c.pack, 0) == 0; });
        EXPECT_TRUE(played.positional);
        EXPECT_NEAR(glm::distance(played.position, soldier.transform().position()), 0.f, 1e-5f);
        EXPECT_EQ(audio().played.size(), 1u) << "one blow, one sound";
    }
}

TEST_F(UnitsTest, HitEffectStandsJustAboveTheGroundOnTheTarget) {
    // The effect is a child of the target yet must end at the same world height each time. For a
    // target at height 2 it has to sit 1.85 below its parent's origin, so a fixed local offset
    // would fail in at least two of the three cases.
    for (float height : {0.f, 0.4f, 2.f}) {
        SCOPED_TRACE(height);
        Entity& target = Enemy("warrior", 1, {0.2f, height, 9.f});
        // The new effect is appended after the existing children, so the old count is also its
        // index.
        const int before = target.transform().childCount();
        target.warClass->AttackParticles(target.transform(), ParticlesEnum::Hit1);
        ASSERT_EQ(target.transform().childCount(), before + 1);
        const Transform& effect = target.transform().GetChild(before);
        EXPECT_EQ(effect.gameObject().name, "Hit1");
        EXPECT_NEAR(effect.position().y, 0.15f, 1e-5f);
        EXPECT_NEAR(effect.position().x, 0.2f, 1e-5f);
        EXPECT_TRUE(Approximately(effect.localScale(), glm::vec3(1.5f)));
    }
}

TEST_F(UnitsTest, FiredParticlesStandAtGroundHeightPlusOffsetInTheSideColour) {
    Entity& enemy = Enemy("warrior", 1, {0.3f, 0.6f, 9.f});
    AnimationController& ac = *enemy._animationController;
    ac.FireParticles(ParticlesEnum::Merge1, glm::vec3(0.2f), glm::vec3(0.1f, 0.f, -0.05f), false);
    ac.FootStep();
    GameObject* merge = engine.FindObject("Merge1");
    GameObject* step = engine.FindObject("FootSteps");
    ASSERT_TRUE(merge && step);
    EXPECT_EQ(merge->transform().parent(), nullptr);
    // The offset is added to the soldier's place in x and z only: 0.3 + 0.1 = 0.4 and 9 - 0.05 =
    // 8.95. The height is 0.15 although the soldier stands at 0.6, because it is measured from the
    // ground. The footstep follows the same rule at 0.07.
    EXPECT_TRUE(Approximately(merge->transform().position(), glm::vec3(0.4f, 0.15f, 8.95f)));
    EXPECT_TRUE(Approximately(merge->transform().localScale(), glm::vec3(0.2f)));
    EXPECT_TRUE(Approximately(merge->GetComponent<ParticleSystem>()->startColorMax, Entity::enemyColor));
    EXPECT_TRUE(Approximately(step->transform().position(), glm::vec3(0.3f, 0.07f, 8.96f)));
}

TEST_F(UnitsTest, DancesAndSplashesArePickedWithEqualChances) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Entity& ally = Ally();
    std::map<std::string, int> dances;
    constexpr int kDraws = 900;
    // No frame runs between draws, so the state read back is the one Celebrate has just played.
    // With 900 draws each dance is expected 300 times, and the tolerance of 75 is over five
    // standard deviations, leaving room for chance but not for a skewed pick.
    for (int i = 0; i < kDraws; ++i) {
        ally.Celebrate();
        ++dances[ally._animator->currentState()];
    }
    ASSERT_EQ(dances.size(), 3u);
    for (const auto& [state, n] : dances) {
        EXPECT_TRUE(state == "Dance1" || state == "Dance2" || state == "Dance3") << state;
        EXPECT_NEAR(n, kDraws / 3, kDraws / 3 / 4) << state;
    }

    std::map<std::string, int> splashes;
    for (int i = 0; i < kDraws; ++i)
        ally._animationController->Death();
    // The splashes are counted before any frame runs, while all 900 are still there. Each of the
    // five names is expected 180 times, give or take 45. A variant that was never picked would
    // show up as a missing key in the size check.
    for (const auto& o : engine.objects())
        if (o->alive() && o->name.rfind("splash", 0) == 0) ++splashes[o->name];
    ASSERT_EQ(splashes.size(), 5u);
    for (const auto& [name, n] : splashes)
        EXPECT_NEAR(n, kDraws / 5, kDraws / 5 / 4) << name;
    EXPECT_TRUE(ally._animator->GetBool("Dead"));
}

TEST_F(UnitsTest, FinalExplosionFiresFiveBurstsThenRemovesTheSoldier) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));
    Entity& boss = Enemy(json{{"isBoss", true}}, {0.f, 0.f, 9.f});
    // The reference turns false once the entity is gone, which is how the loop below learns of the
    // removal. The plain reference `boss` must not be used after that point.
    Ref<Entity> ref(boss);
    haptics().pulses.clear();
    audio().played.clear();
    const double start = engine.time().time();
    boss.warClass->TakeDamage(1000.f);  // the last boss: the level is won and the boss explodes
    EXPECT_TRUE(boss._animator->GetBool("Dead"));
    EXPECT_EQ(boss._animator->currentState(), "Death");
    // The burst objects share one name and stay for several frames, so counting names each frame
    // would count them repeatedly. Serials in a set count each once, including those that vanish
    // before the last one appears.
    std::set<uint64_t> bursts;  // every explosion effect seen, by creation serial
    double removedAt = -1.0;
    // The loop stops at the removal or after 1200 ticks, so a boss that is never removed can't
    // hang the test. In that case removedAt stays at -1 and the time checks at the end fail.
    for (int frame = 0; frame < 60 * 20 && removedAt < 0.0; ++frame) {
        engine.Tick(kFrame);
        for (const auto& o : engine.objects())
            if (o->alive() && o->name == "Death2") bursts.insert(o->serial());
        if (!ref) removedAt = engine.time().time() - start;
    }
    // The whole lists are compared, so the order of pulses and sounds matters as well as their
    // number: five of each, one for every burst, with the strongest pulse last.
    EXPECT_EQ(haptics().pulses, (std::vector<int>{20, 50, 20, 50, 100}));
    std::vector<std::string> booms;
    for (const auto& p : audio().played)
        if (p.clip.rfind("Explosions/", 0) == 0) booms.push_back(p.clip);
    EXPECT_EQ(booms, (std::vector<std::string>{"Explosions/3", "Explosions/2", "Explosions/1", "Explosions/3",
                                               "Explosions/0"}));
    EXPECT_EQ(bursts.size(), 5u);
    // 0.38 + 3 × 0.2 + 0.45 s of game time, stretched by the win's slow motion: never sooner.
    EXPECT_GE(removedAt, 1.43 - 1e-6);
    EXPECT_GT(removedAt, 0.0) << "the boss was removed";
}

TEST_F(UnitsTest, ColorWorkerTintsStartAndGradient) {
    GameObject& fx = engine.Instantiate(ParticleTemplate(ParticlesEnum::Death1));
    ColorManager& manager = *fx.GetComponent<ColorManager>();
    const Color teal = Entity::allyColor;
    manager.ApplyColor(teal);
    const ParticleSystem& ps = *fx.GetComponent<ParticleSystem>();
    // Both ends of the start colour range must be teal. If only one were tinted, particles would
    // start in random mixes of the old colour and the new.
    EXPECT_TRUE(Approximately(ps.startColorMin, teal));
    EXPECT_TRUE(Approximately(ps.startColorMax, teal));
    ASSERT_TRUE(ps.useColorOverLifetime);
    const Gradient& g = ps.colorOverLifetime;
    ASSERT_EQ(g.colorKeys.size(), 2u);
    // Only the second key takes the side's colour; the first keeps a fixed pale blue, so a
    // particle starts out pale and reaches the tint at 0.118 of its life.
    EXPECT_TRUE(Approximately(g.colorKeys[0].color, Common::ColorFromHex("A0BBFF")));
    EXPECT_FLOAT_EQ(g.colorKeys[0].time, 0.f);
    EXPECT_TRUE(Approximately(g.colorKeys[1].color, teal));
    EXPECT_FLOAT_EQ(g.colorKeys[1].time, 0.118f);
    ASSERT_EQ(g.alphaKeys.size(), 4u);
    // Pairs of alpha and time: invisible at birth, full by a tenth of the life, held until the
    // half, gone at the end. Tinting must leave a fade like this in place, or particles would pop
    // in and out.
    const float alphas[][2] = {{0.f, 0.f}, {1.f, 0.1f}, {1.f, 0.5f}, {0.f, 1.f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(g.alphaKeys[i].alpha, alphas[i][0]);
        EXPECT_FLOAT_EQ(g.alphaKeys[i].time, alphas[i][1]);
    }
}

TEST_F(UnitsTest, TablesReportARepeatedKeyAndParticlesFillBeforeTheFirstUpdate) {
    auto tpl = MakeTemplate("tables", [](Engine& e) -> GameObject& {
        GameObject& o = e.CreateObject("tables");
        auto& w = o.AddComponent<WeaponsReference>();
        // The repeated Bow comes last and with a different template, so the result shows two
        // things: entries before the repeat are kept, and the first Bow is not overwritten by the
        // shield.
        w.weaponsReference = {{WeaponsEnum::Bow, WeaponTemplate(WeaponsEnum::Bow)},
                              {WeaponsEnum::Sword, WeaponTemplate(WeaponsEnum::Sword)},
                              {WeaponsEnum::Bow, WeaponTemplate(WeaponsEnum::Shield)}};
        auto& p = o.AddComponent<ParticlesReference>();
        p.particlesReference = {{ParticlesEnum::Hit1, ParticleTemplate(ParticlesEnum::Hit1)}};
        return o;
    });
    GameObject& tables = engine.Instantiate(tpl);
    EXPECT_TRUE(log.Contains("duplicate key")) << "the set-up fault is logged, not hidden";
    const auto& weapons = *tables.GetComponent<WeaponsReference>();
    ASSERT_EQ(weapons.weaponsRefDict.size(), 2u) << "filled in array order up to the repeated key";
    EXPECT_EQ(weapons.weaponsRefDict.at(WeaponsEnum::Bow), WeaponTemplate(WeaponsEnum::Bow));
    EXPECT_TRUE(weapons.weaponsDataDict.empty());
    const auto& particles = *tables.GetComponent<ParticlesReference>();
    // The two tables fill at different moments: weapons are there as soon as the object exists,
    // particles only once a frame has run. Code that looks up a particle between the two finds
    // nothing.
    EXPECT_TRUE(particles.particlesRefDict.empty());
    Frames(1);
    EXPECT_EQ(particles.particlesRefDict.size(), 1u);
}

TEST_F(UnitsTest, OverridesAreFreshCopiesOfTheClassClips) {
    Entity& a = Enemy("archer", 1, {0.f, 0.f, 9.f});
    Entity& b = Enemy("archer", 1, {0.5f, 0.f, 9.f});
    const auto& original = AnimationsReference::instance->animationsRefDict.at(WarClassEnum::Archer);
    // Pointers are compared here, against the shared original and between two soldiers of the same
    // class. A state changed on one soldier's controller therefore can't reach the other soldier
    // or the class table.
    EXPECT_NE(a._animator->controller, original);
    EXPECT_NE(a._animator->controller, b._animator->controller);
    EXPECT_EQ(a._animator->controller->FindState("Attack")->clip, original->FindState("Attack")->clip);
    for (const char* state :
         {"Fast Run", "Attack", "KnockBack", "Death", "Victory1", "Dance1", "Dance2", "Dance3"})
        EXPECT_NE(a._animator->controller->FindState(state), nullptr) << state;
}

TEST_F(UnitsTest, PoseRunsWhileWalkingAndLiesDownWhenDead) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Entity& ally = Ally();
    Transform& thigh = *ally.transform().Find("Skelet.c/root/pelvis/thigh_l");
    Frames(5);  // walking in from the camera
    ASSERT_GT(ally._animator->GetFloat("MoveSpeed"), 0.f);
    // A stride swings the thigh through its rest angle, so a single frame could show no rotation
    // by chance. One turned frame out of thirty is enough, and the peak number of puffs is kept
    // for the same reason: they come and go.
    bool strode = false;
    int puffs = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        strode = strode || !Approximately(thigh.localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
        puffs = std::max(puffs, CountObjectsNamed("FootSteps"));
    }
    EXPECT_TRUE(strode);
    EXPECT_GT(puffs, 0) << "dust where the feet land";
    ally._animationController->SetDead(true);
    Frames(30);
    const glm::vec3 up = ally.transform().Find("Skelet.c")->up();
    // The up axis of a standing body has a y of 1. Below 0.2 it is within about 12 degrees of
    // level, whether the body fell forwards or backwards.
    EXPECT_LT(std::abs(up.y), 0.2f) << "lying on the ground";
    // Settled, the pose stands still; a bone moved by anything else is put back the next frame.
    thigh.SetLocalEulerAngles({30.f, 0.f, 0.f});
    Frames(1);
    // Compared exactly, not approximately: in the settled pose the thigh's angles are zero, and
    // writing them gives the identity rotation bit for bit.
    EXPECT_EQ(thigh.localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(UnitsTest, PoseGoesOnWithTheBonesLeftWhenOneIsDestroyed) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("warrior", 1)})}));
    Entity& ally = Ally();
    Transform& thigh = *ally.transform().Find("Skelet.c/root/pelvis/thigh_l");
    Frames(5);
    ASSERT_GT(ally._animator->GetFloat("MoveSpeed"), 0.f);
    // The calf goes and takes nothing else with it; the thigh above it strides on.
    engine.Destroy(ally.transform().Find("Skelet.c/root/pelvis/thigh_l/calf_l")->gameObject());
    bool strode = false;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        strode = strode || !Approximately(thigh.localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    EXPECT_TRUE(strode);
    EXPECT_EQ(ally.transform().Find("Skelet.c/root/pelvis/thigh_l/calf_l"), nullptr);
}

}  // namespace
}  // namespace mf::testing

namespace mf::testing {
namespace {

// Returns the first part with this name, so where left and right parts share a name only one of
// them is examined. A missing part throws, since a reference can't stand for "none", and the test
// then fails with the part's name.
const MeshRenderer& PartNamed(const Entity& soldier, const std::string& name) {
    for (const MeshRenderer* r : soldier.gameObject().GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name == name) return *r;
    throw std::out_of_range("no part " + name);
}

// The side shows on the whole figure: sleeves and trousers in shades of the tunic's colour, the skin not.
TEST_F(UnitsTest, SleevesAndTrousersTakeShadesOfTheSideColour) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));
    const Entity& ally = Ally();
    const Entity& enemy = Enemy("warrior", 1, {0.f, 0.f, 9.f});
    for (const Entity* soldier : {&ally, &enemy}) {
        const Color side = soldier->isAlly ? Entity::allyColor : Entity::enemyColor;
        SCOPED_TRACE(soldier->isAlly ? "ally" : "enemy");
        EXPECT_TRUE(Approximately(PartNamed(*soldier, "Tunic").color, side));
        for (const char* part : {"UpperArmMesh", "ThighMesh", "CalfMesh"}) {
            const Color c = PartNamed(*soldier, part).color;
            // Dividing channel by channel shows whether a colour is only a darker or lighter form
            // of the side's: a side of (0.2, 0.6, 0.8) and a sleeve of (0.14, 0.42, 0.56) give 0.7
            // three times. The lower limit avoids division by zero, but a side colour with a zero
            // channel would give a ratio of 0 there and not match.
            const glm::vec3 ratio = glm::vec3(c) / glm::max(glm::vec3(side), glm::vec3(1e-3f));
            EXPECT_NEAR(ratio.r, ratio.g, 0.02f) << part << ": a shade of the side colour, same hue";
            EXPECT_NEAR(ratio.g, ratio.b, 0.02f) << part;
            EXPECT_GT(ratio.r, 0.4f) << part;
        }
        EXPECT_FALSE(Approximately(PartNamed(*soldier, "HeadMesh").color, side)) << "skin stays skin";
    }
}

// The boss: a bigger figure with a crown and a bar that drains as it is hit, its collider untouched; a
// squad soldier beside it has none of it.
TEST_F(UnitsTest, TheBossStandsOutWithACrownAndAHealthBarButKeepsItsCollider) {
    Entity& boss = Enemy("warrior", 1, {0.f, 0.f, 9.f}, true);
    Entity& squad = Enemy("warrior", 1, {0.5f, 0.f, 9.f});
    Frames(1);
    const BossLook& look = *boss.gameObject().GetComponent<BossLook>();
    ASSERT_TRUE(look.shown());
    EXPECT_FALSE(squad.gameObject().GetComponent<BossLook>()->shown());
    // The figure is enlarged at Skelet.c, below the object that carries the collider, so the boss
    // looks bigger without becoming easier to hit.
    const float bossBody = boss.transform().Find("Skelet.c")->lossyScale().y;
    const float squadBody = squad.transform().Find("Skelet.c")->lossyScale().y;
    EXPECT_NEAR(bossBody / squadBody, BossLook::kBodyScale, 1e-4f);
    EXPECT_TRUE(Approximately(boss.gameObject().GetComponent<Collider>()->size,
                              squad.gameObject().GetComponent<Collider>()->size));
    EXPECT_NE(boss.transform().Find(std::string(WarClass::kHeadPath) + "/Crown"), nullptr);
    // On a soldier that was never a boss the crown doesn't exist at all; it isn't merely hidden. A
    // boss that loses its look is the other case, tested further down.
    EXPECT_EQ(squad.transform().Find(std::string(WarClass::kHeadPath) + "/Crown"), nullptr);

    EXPECT_FLOAT_EQ(look.barFill(), 1.f);
    // A quarter of the maximum health is taken, so the bar must fall from 1 to 0.75. The frame
    // after the blow is needed because the bar follows the health when the look updates, not
    // inside TakeDamage.
    InFrame([&] { boss.warClass->TakeDamage(boss.warClass->maxHealth * 0.25f); });
    Frames(1);
    EXPECT_NEAR(look.barFill(), 0.75f, 1e-4f);
    const Transform* bar = boss.transform().Find("BossHealthBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->position().y, PartNamed(boss, "HeadMesh").transform().position().y) << "over the head";
}

// A soldier's look sleeps while it is no boss: a set-up as a boss, however late, still brings it out.
TEST_F(UnitsTest, ASoldierSetUpAsABossAfterItsFirstFramesStillShowsTheLook) {
    GameObject& body = engine.Instantiate(SoldierTemplate());
    body.transform().SetPosition({0.f, 0.f, 9.f});
    Frames(3);
    const BossLook& look = *body.GetComponent<BossLook>();
    ASSERT_FALSE(look.shown());
    // The three frames before this give the look time to find that it isn't needed and go idle.
    // The set-up itself has to wake it, and one frame later it must be fully shown.
    body.GetComponent<Entity>()->CustomInit(json{{"type", "human"}, {"isBoss", true}});
    Frames(1);
    EXPECT_TRUE(look.shown());
    EXPECT_FLOAT_EQ(look.barFill(), 1.f);
}

// A fallen boss that rises as an ally is a plain soldier from then on, while the boss still standing
// keeps its look and its bar keeps draining.
TEST_F(UnitsTest, ABossRevivedAsAnAllyLosesItsLookForGoodWhileTheOtherBossKeepsIt) {
    // The 0 beside the card is an empty slot, without which the fallen boss would have nowhere to
    // rise.
    Grid(2, 1, json::array({json::array({Card("warrior", 1), 0})}));
    Entity& fallen = Enemy("warrior", 1, {0.f, 0.f, 9.f}, true);
    Entity& standing = Enemy("warrior", 1, {1.f, 0.f, 9.f}, true);
    Frames(1);
    const BossLook& fallenLook = *fallen.gameObject().GetComponent<BossLook>();
    const BossLook& standingLook = *standing.gameObject().GetComponent<BossLook>();
    ASSERT_TRUE(fallenLook.shown());
    // Kept as a number and not as a reference, because the same body is reused after the revival
    // and its scale changes. The later ratio of old to new must equal the boss factor, which means
    // the body is back at normal size.
    const float bossBody = fallen.transform().Find("Skelet.c")->localScale().y;

    InFrame([&] { fallen.warClass->TakeDamage(fallen.warClass->maxHealth * 2.f); });
    Frames(2);
    ASSERT_TRUE(fallen.isAlly) << "the free slot takes the fallen boss's body";
    ASSERT_FALSE(fallen.isDead);
    InFrame([&] { standing.warClass->TakeDamage(standing.warClass->maxHealth * 0.5f); });
    // Thirty frames, with the other boss taking damage just before, give the look every chance to
    // come back on the revived soldier if it still took itself for a boss.
    Frames(30);
    EXPECT_FALSE(fallenLook.shown());
    EXPECT_NEAR(bossBody / fallen.transform().Find("Skelet.c")->localScale().y, BossLook::kBodyScale, 1e-4f);
    const Transform* crown = fallen.transform().Find(std::string(WarClass::kHeadPath) + "/Crown");
    // The crown and the bar stay in the hierarchy and are only switched off, so they must be found
    // and be inactive.
    ASSERT_NE(crown, nullptr);
    EXPECT_FALSE(crown->gameObject().activeSelf());
    EXPECT_FALSE(fallen.transform().Find("BossHealthBar")->gameObject().activeSelf());
    EXPECT_TRUE(standingLook.shown());
    EXPECT_NEAR(standingLook.barFill(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace mf::testing

namespace mf::testing {
namespace {

// Every clip moves the body its own way: no two of the attacks, the flinch, the cheer and the three
// dances come out as the same pose, and none is the standing pose. Sampled on a soldier whose fight
// logic is switched off, so only the animator drives it.
TEST_F(UnitsTest, EveryClipStrikesAPoseOfItsOwn) {
    const char* bones[] = {
        "Skelet.c",
        "Skelet.c/root/pelvis/spine_01",
        "Skelet.c/root/pelvis/thigh_l",
        "Skelet.c/root/pelvis/thigh_r",
        "Skelet.c/root/pelvis/thigh_l/calf_l",
        "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l",
        "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r",
        "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/lowerarm_r"};
    const struct {
        const char* state;
        WarClassEnum warClass;
    } clips[] = {{"Attack", WarClassEnum::Warrior},    {"Attack", WarClassEnum::Archer},
                 {"KnockBack", WarClassEnum::Warrior}, {"Victory1", WarClassEnum::Warrior},
                 {"Dance1", WarClassEnum::Warrior},    {"Dance2", WarClassEnum::Warrior},
                 {"Dance3", WarClassEnum::Warrior}};
    // The pose at a few moments of the clip, as one long vector of bone angles and the body's offset.
    const auto Sample = [&](const char* state, WarClassEnum warClass) {
        GameObject& body = engine.Instantiate(SoldierTemplate());
        body.GetComponent<Entity>()->SetEnabled(false);
        body.GetComponent<AnimationController>()->SetEnabled(false);
        Animator& animator = *body.GetComponent<Animator>();
        // Each sample gets its own copy of the controller, and the entity and animation controller
        // are disabled first, so nothing but Play decides which clip the bones follow.
        animator.controller = std::make_shared<AnimatorController>(*ClassAnimation(warClass));
        animator.Play(state);
        std::vector<float> pose;
        // Samples fall 5, 10, 15 and 20 frames after the play. Each holds three angles for eight
        // bones and three numbers for the body's offset, 27 in all, so a pose is 108 numbers long.
        for (int moment = 0; moment < 4; ++moment) {
            Frames(5);
            for (const char* path : bones) {
                const Transform& bone = *body.transform().Find(path);
                const glm::vec3 euler = glm::degrees(glm::eulerAngles(bone.localRotation()));
                pose.insert(pose.end(), {euler.x, euler.y, euler.z});
            }
            // The offset is scaled up so that it weighs in beside angles in degrees: a shift of
            // 0.01 counts as 1.
            const glm::vec3 at = body.transform().Find("Skelet.c")->localPosition() * 100.f;
            pose.insert(pose.end(), {at.x, at.y, at.z});
        }
        engine.Destroy(body);
        return pose;
    };
    const auto Distance = [](const std::vector<float>& a, const std::vector<float>& b) {
        // The distance is the largest single difference, not a sum, so small wobbles across many
        // bones can't add up to a pass. Both vectors must be equally long, which holds because
        // Sample always takes the same moments and bones.
        float d = 0.f;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max(d, std::fabs(a[i] - b[i]));
        return d;
    };
    std::vector<std::vector<float>> poses;
    for (const auto& c : clips)
        poses.push_back(Sample(c.state, c.warClass));
    const std::vector<float> standing = Sample("Fast Run", WarClassEnum::Warrior);  // not walking: stands
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_GT(Distance(poses[i], standing), 20.f) << clips[i].state << " " << i << " looks like standing";
        // Starting at i + 1 compares each pair once and never a clip with itself: 21 pairs for
        // seven clips. Passing takes one bone angle more than 20 degrees apart at the same moment,
        // or a body offset more than 0.2 apart.
        for (size_t j = i + 1; j < poses.size(); ++j)
            EXPECT_GT(Distance(poses[i], poses[j]), 20.f)
                << clips[i].state << " " << i << " ~ " << clips[j].state << " " << j;
    }
}

}  // namespace
}  // namespace mf::testing

namespace mf::testing {
namespace {

// Gear tells the level: the sword's blade and the bow are plain at levels 1-2, change at 3 and again
// at 5; a soldier that merges up changes with its level.
TEST_F(UnitsTest, WeaponsAndHatsShowTheMergeLevelByTier) {
    const auto Colours = [&](const Entity& soldier, const char* part) {
        for (const MeshRenderer* r : soldier.gameObject().GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject().name == part) return glm::vec3(r->color);
        ADD_FAILURE() << "no " << part;
        // ADD_FAILURE records the fault but doesn't leave the function, so a value is still
        // needed. A negative colour can't be mistaken for a real one.
        return glm::vec3(-1.f);
    };
    for (const auto& [warClass, part] :
         {std::pair{"warrior", "Blade"}, std::pair{"archer", "Limbs"}, std::pair{"warrior", "Helmet"}}) {
        SCOPED_TRACE(std::string(warClass) + " " + part);
        std::vector<glm::vec3> byLevel;
        for (int level = 1; level <= 5; ++level) {
            // The soldiers stand 0.3 apart, from x = 0.3 to 1.5, and each has its gear read after
            // one frame, when the level's colours have been applied.
            const Entity& soldier = Enemy(warClass, level, {0.3f * static_cast<float>(level), 0.f, 9.f});
            Frames(1);
            byLevel.push_back(Colours(soldier, part));
        }
        // Index 0 is level 1, so the tiers are indices 0 and 1, then 2 and 3, then 4. Colours are
        // compared exactly, which works because soldiers of one tier get the same values. The
        // three unequal pairs also rule out level 5 returning to the first look.
        EXPECT_EQ(byLevel[0], byLevel[1]) << "levels 1 and 2 share a tier";
        EXPECT_EQ(byLevel[2], byLevel[3]);
        EXPECT_NE(byLevel[0], byLevel[2]);
        EXPECT_NE(byLevel[2], byLevel[4]);
        EXPECT_NE(byLevel[0], byLevel[4]);
    }
    Entity& growing = Enemy("warrior", 1, {0.f, 0.f, 12.f});
    Frames(1);
    const glm::vec3 plain = Colours(growing, "Blade");
    growing.stats->SetMergeLevel(3);
    Frames(1);
    EXPECT_NE(Colours(growing, "Blade"), plain);
    // Going back down shows that a tier's colours are worked out from the authored ones. If each
    // change were applied on top of the last, the blade would not return to exactly the colour
    // read at level 1.
    growing.stats->SetMergeLevel(1);
    Frames(1);
    EXPECT_EQ(Colours(growing, "Blade"), plain) << "back to the authored colours";
}

}  // namespace
}  // namespace mf::testing
