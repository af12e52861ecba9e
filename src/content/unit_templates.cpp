/*
 * Builds soldiers, weapons, hats, splashes and particle bursts from primitive meshes and sprites,
 * as templates whose lambdas create the objects once an Engine is given. The public getters keep
 * their templates in function-local statics, made on the first request and shared by later
 * callers. The soldier is put together from the bone tree outwards, and its components are then
 * wired to one another. BuildPresentationTables pairs enum values with these shared templates and
 * animations. The getters index their arrays by the enum's number, so the order of the arrays must
 * follow the order of the enums.
 */
#include "content/unit_templates.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/grid_templates.hpp"
#include "content/praise_word.hpp"
#include "grid/stats.hpp"
#include "hud/splash.hpp"
#include "platform/engine.hpp"
#include "platform/particles.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "units/animation_controller.hpp"
#include "units/animations_reference.hpp"
#include "units/animator_overrider.hpp"
#include "units/boss_look.hpp"
#include "units/color_manager.hpp"
#include "units/color_worker.hpp"
#include "units/entity.hpp"
#include "units/gear_by_level.hpp"
#include "units/hats_reference.hpp"
#include "units/particles_reference.hpp"
#include "units/path_finder.hpp"
#include "units/side_tint.hpp"
#include "units/soldier_pose.hpp"
#include "units/weapons_reference.hpp"

namespace mf {
namespace {

// Model space of the soldier: about 2.5 units tall, standing on y = 0 and facing +z; the root's scale of
// 0.075 makes it a little under 0.2 world units.
constexpr float kSoldierScale = 0.075f;
// Applied to the skeleton on top of the root's scale, so one model unit of the figure is 0.075 *
// 1.25 = 0.09375 world units.
constexpr float kFigureScale = 1.25f;

Color Hex(const char* hex) {
    return Common::ColorFromHex(hex);
}

// The position is in the parent bone's space, so offsets add up down a limb and moving one bone
// carries everything below it.
GameObject& Bone(Engine& e, const char* name, Transform& parent, glm::vec3 localPosition) {
    GameObject& bone = e.CreateObject(name, &parent);
    bone.transform().SetLocalPosition(localPosition);
    return bone;
}

// Each mesh gets an object of its own beside the next bone, not above it, so its uneven scale
// never stretches the rest of the limb. The sign tests are there because -0 compares equal to 0: a
// turn of (0, -0, 0) still goes through SetLocalEulerAngles, while a plain zero is skipped.
GameObject& Mesh(Engine& e, const char* name, Transform& parent, PrimitiveMesh mesh, glm::vec3 position,
                 glm::vec3 scale, Color color, glm::vec3 euler = glm::vec3(0.f)) {
    GameObject& part = e.CreateObject(name, &parent);
    part.transform().SetLocalPosition(position);
    // Most parts are not turned, and a turn of (+0, +0, +0) is the identity they already have.
    if (euler != glm::vec3(0.f) || std::signbit(euler.x) || std::signbit(euler.y) || std::signbit(euler.z))
        part.transform().SetLocalEulerAngles(euler);
    part.transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = color;
    return part;
}

// One arm from the collar bone down to the hand; `side` is -1 for the left, +1 for the right.
void Arm(Engine& e, Transform& spine3, float side, const char* clavicle, const char* upper, const char* lower,
         const char* hand) {
    const Color skin = Hex("f2c79e");
    const Color sleeve = Hex("e8e8e8");
    // Only x is mirrored by side: the right shoulder lies at 0.22 + 0.16 = 0.38 from the spine and
    // the left one at -0.38.
    Transform& c = Bone(e, clavicle, spine3, {0.22f * side, 0.05f, 0.f}).transform();
    Transform& u = Bone(e, upper, c, {0.16f * side, 0.f, 0.f}).transform();
    // The capsule's centre is 0.18 below the shoulder, half of the 0.36 down to the elbow, so
    // turning the bone swings the arm about its upper end. The other limb meshes hang from their
    // joints in the same way.
    Mesh(e, "UpperArmMesh", u, PrimitiveMesh::Capsule, {0.f, -0.18f, 0.f}, {0.21f, 0.44f, 0.21f}, sleeve);
    Transform& l = Bone(e, lower, u, {0.f, -0.36f, 0.f}).transform();
    Mesh(e, "LowerArmMesh", l, PrimitiveMesh::Capsule, {0.f, -0.16f, 0.f}, {0.18f, 0.38f, 0.18f}, skin);
    Transform& h = Bone(e, hand, l, {0.f, -0.34f, 0.f}).transform();
    Mesh(e, "HandMesh", h, PrimitiveMesh::Sphere, {0.f, 0.f, 0.f}, glm::vec3(0.19f), skin);
}

// The leg runs from the pelvis at y = 1 down to the ankle at 1 - 0.05 - 0.5 - 0.4 = 0.05, just
// above the ground. A change to one of these lengths needs a matching change in the pelvis height,
// or the feet float or sink.
void Leg(Engine& e, Transform& pelvis, float side, const char* thigh, const char* calf, const char* foot) {
    const Color trousers = Hex("3d405b");
    const Color boots = Hex("2b2d42");
    Transform& t = Bone(e, thigh, pelvis, {0.18f * side, -0.05f, 0.f}).transform();
    Mesh(e, "ThighMesh", t, PrimitiveMesh::Capsule, {0.f, -0.25f, 0.f}, {0.26f, 0.56f, 0.26f}, trousers);
    Transform& c = Bone(e, calf, t, {0.f, -0.5f, 0.f}).transform();
    Mesh(e, "CalfMesh", c, PrimitiveMesh::Capsule, {0.f, -0.22f, 0.f}, {0.22f, 0.5f, 0.22f}, trousers);
    Transform& f = Bone(e, foot, c, {0.f, -0.4f, 0.f}).transform();
    // Moved 0.06 towards +z, so the toes reach further ahead of the ankle than the heel does
    // behind it.
    Mesh(e, "FootMesh", f, PrimitiveMesh::Cube, {0.f, -0.02f, 0.06f}, {0.24f, 0.12f, 0.36f}, boots);
}

// The bone hierarchy the classes hang weapons and hats on. The pelvis's first child is the tunic, the
// first renderer of the tree: Entity::ChangeColor paints it in the side colour.
void Skeleton(Engine& e, Transform& soldier) {
    Transform& skelet = Bone(e, "Skelet.c", soldier, {0.f, 0.f, 0.f}).transform();
    // The figure stands a size taller than its collider: at phone size the bodies must read, while
    // reach and hits keep the soldier's own box.
    skelet.SetLocalScale(glm::vec3(kFigureScale));
    Transform& root = Bone(e, "root", skelet, {0.f, 0.f, 0.f}).transform();
    Transform& pelvis = Bone(e, "pelvis", root, {0.f, 1.f, 0.f}).transform();
    Mesh(e, "Tunic", pelvis, PrimitiveMesh::Cube, {0.f, 0.4f, 0.f}, {0.72f, 0.92f, 0.44f}, Hex("dddddd"));
    // Larger than the tunic by 0.02 in width and depth, so the belt shows around it and is not
    // buried inside.
    Mesh(e, "Belt", pelvis, PrimitiveMesh::Cube, {0.f, 0.02f, 0.f}, {0.74f, 0.1f, 0.46f}, Hex("5c3d2e"));
    Leg(e, pelvis, -1.f, "thigh_l", "calf_l", "foot_l");
    Leg(e, pelvis, 1.f, "thigh_r", "calf_r", "foot_r");
    // The heights add up from the pelvis: spine_03 at 1 + 0.2 + 0.25 + 0.25 = 1.7, the neck at
    // 1.85, the head bone at 1.95 and the centre of the head's sphere at 2.25, all before
    // kFigureScale.
    Transform& spine1 = Bone(e, "spine_01", pelvis, {0.f, 0.2f, 0.f}).transform();
    Transform& spine2 = Bone(e, "spine_02", spine1, {0.f, 0.25f, 0.f}).transform();
    Transform& spine3 = Bone(e, "spine_03", spine2, {0.f, 0.25f, 0.f}).transform();
    Transform& neck = Bone(e, "neck_01", spine3, {0.f, 0.15f, 0.f}).transform();
    Transform& head = Bone(e, "head", neck, {0.f, 0.1f, 0.f}).transform();
    Mesh(e, "HeadMesh", head, PrimitiveMesh::Sphere, {0.f, 0.3f, 0.f}, glm::vec3(0.62f), Hex("f2c79e"));
    // The eyes are on the +z side of the head, which makes them the mark of where the soldier
    // faces.
    Mesh(e, "EyeL", head, PrimitiveMesh::Sphere, {-0.11f, 0.34f, 0.27f}, glm::vec3(0.08f), Hex("1d1d1d"));
    Mesh(e, "EyeR", head, PrimitiveMesh::Sphere, {0.11f, 0.34f, 0.27f}, glm::vec3(0.08f), Hex("1d1d1d"));
    Arm(e, spine3, -1.f, "clavicle_l", "upperarm_l", "lowerarm_l", "hand_l");
    Arm(e, spine3, 1.f, "clavicle_r", "upperarm_r", "lowerarm_r", "hand_r");
}

// Smoke that the soldier leaves where it falls, tinted in its side colour.
ParticleSystem& DeathSmoke(Engine& e, Transform& soldier) {
    GameObject& smoke = e.CreateObject("DeathSmoke", &soldier);
    smoke.transform().SetLocalPosition({0.f, 0.8f, 0.f});
    auto& ps = smoke.AddComponent<ParticleSystem>();
    // The smoke is a child of the living soldier, so it must not start with it; it waits for a
    // call through Entity's _deathSmoke.
    ps.playOnAwake = false;
    ps.duration = 0.6f;
    ps.burstCount = 18;
    ps.startLifetime = {0.5f, 0.9f};
    ps.startSpeed = {0.6f, 1.6f};
    ps.startSize = {0.4f, 0.8f};
    ps.shape = ParticleSystem::Shape::Hemisphere;
    ps.shapeRadius = 0.6f;
    // Slightly negative gravity lets the puffs drift upwards while they grow to 1.6 times their
    // starting size.
    ps.gravityModifier = -0.02f;
    ps.sizeOverLifetimeEnd = 1.6f;
    auto& worker = smoke.AddComponent<ColorWorker>();
    // The manager refers to the worker on the same object, so the worker has to be added first.
    // MakeParticle follows the same order.
    smoke.AddComponent<ColorManager>().colorWorkers = {Ref<ColorWorker>(worker)};
    return ps;
}

// The class number picks from both arrays, so they must keep the order warrior, tank, archer; at()
// throws for a number beyond them. The state names are the same for every class and only the clip
// behind "Attack" differs, so code can play a state without knowing the class.
std::shared_ptr<AnimatorController> MakeClassAnimation(WarClassEnum warClass) {
    static const std::array<const char*, 3> names = {"warrior", "tank", "archer"};
    static const std::array<const char*, 3> attackClips = {"sword_slash", "shield_bash", "bow_shot"};
    const size_t i = static_cast<size_t>(warClass);
    auto controller = std::make_shared<AnimatorController>();
    controller->name = std::string(names.at(i)) + "_override";
    controller->states = {
        {"Fast Run", 0.5f, true, "run"},       {"Attack", 0.45f, false, attackClips.at(i)},
        {"KnockBack", 0.25f, false, "flinch"}, {"Death", 0.7f, false, "fall"},
        {"Victory1", 0.9f, true, "cheer"},     {"Dance1", 0.8f, true, "dance_hop"},
        {"Dance2", 1.2f, true, "dance_sway"},  {"Dance3", 1.f, true, "dance_wave"},
    };
    return controller;
}

// There is no Engine here, so nothing is created yet: the lambda holds the recipe and runs when
// the template is given one.
TemplatePtr MakeSoldier() {
    return MakeTemplate("human", [](Engine& e) -> GameObject& {
        GameObject& soldier = e.CreateObject("human");
        soldier.tag = "Entity";
        soldier.layer = kSoldierLayer;
        // Soldiers do not collide with one another. The setting belongs to the physics world, not
        // to this object, so each further soldier just repeats the same request.
        e.physics().IgnoreLayerCollision(kSoldierLayer, kSoldierLayer);
        soldier.transform().SetLocalScale(glm::vec3(kSoldierScale));

        auto& animator = soldier.AddComponent<Animator>();
        // A copy, because ClassAnimation hands out one shared controller: a change made through
        // this animator must not reach the other soldiers. The warrior's is the starting set for
        // every class.
        animator.controller = std::make_shared<AnimatorController>(*ClassAnimation(WarClassEnum::Warrior));
        animator.SetFloat("MoveSpeed", 0.f);
        animator.SetFloat("AttackSpeed", 1.f);
        animator.SetBool("Attacking", false);
        animator.SetBool("Dead", false);
        animator.Play("Fast Run");

        auto& collider = soldier.AddComponent<Collider>();
        collider.shape = Collider::Shape::Box;
        collider.isTrigger = true;
        // Half of the height 2.5, so the box stands on y = 0. With the root's scale it measures
        // 0.075 by 0.1875 by 0.075 world units.
        collider.center = {0.f, 1.25f, 0.f};
        collider.size = {1.f, 2.5f, 1.f};

        // Must come before the tint loop, which looks for the meshes made here. It also comes
        // before the other children, which keeps the tunic the first renderer of the tree.
        Skeleton(e, soldier.transform());
        // Sleeves and trousers in shades of the side colour: the whole figure, not a shirt, tells the side.
        auto& tint = soldier.AddComponent<SideTint>();
        // Pieces are chosen by object name, so renaming a mesh in Arm or Leg drops it from the
        // tint without an error. The result is two sleeves at 0.85 and four leg pieces at the
        // darker 0.55; forearms, hands and boots keep their own colours.
        for (MeshRenderer* r : soldier.GetComponentsInChildren<MeshRenderer>(true)) {
            const std::string& part = r->gameObject().name;
            if (part == "UpperArmMesh") tint.pieces.push_back({r, 0.85f});
            if (part == "ThighMesh" || part == "CalfMesh") tint.pieces.push_back({r, 0.55f});
        }
        soldier.AddComponent<BossLook>();
        soldier.AddComponent<GearByLevel>();
        ParticleSystem& smoke = DeathSmoke(e, soldier.transform());

        // The praise word over a fallen enemy; activated by its death.
        GameObject& wow = BuildPraiseWord(e, "WowEffect", &soldier.transform());
        // In the root's space, outside the enlarged skeleton: the centre of the head is at 2.25 *
        // 1.25, about 2.8, so 3.2 lies above it. In world units that is 0.24 over the ground.
        wow.transform().SetLocalPosition({0.f, 3.2f, 0.f});
        wow.SetActive(false);

        auto& stats = soldier.AddComponent<Stats>();
        stats.mergeLevel = 0;
        auto& controller = soldier.AddComponent<AnimationController>();
        auto& pathFinder = soldier.AddComponent<PathFinder>();
        auto& overrider = soldier.AddComponent<AnimatorOverrider>();
        soldier.AddComponent<SoldierPose>();
        auto& entity = soldier.AddComponent<Entity>();
        // Entity is handed its partners directly, so each of them has to exist before this block.
        // A new partner is created above and assigned here.
        entity.stats = stats;
        entity._animationController = controller;
        entity._pathFinder = pathFinder;
        entity._animator = animator;
        entity._animatorOverrider = overrider;
        entity._mergeBallTemplate = MergeBallTemplate();
        entity._wowEffect = wow;
        entity._deathSmoke = smoke;
        return soldier;
    });
}

// A weapon as authored in the hand's space; DrawWeapon keeps these local values.
TemplatePtr MakeWeapon(WeaponsEnum weapon) {
    // There is no default case, so a compiler can warn when a new weapon has no branch. A number
    // that matches no case falls through to the throw at the end.
    switch (weapon) {
        case WeaponsEnum::Sword:
            return MakeTemplate("sword", [](Engine& e) -> GameObject& {
                GameObject& w = e.CreateObject("Sword");
                w.transform().SetLocalPosition({0.f, -0.02f, 0.06f});
                // The sword is built along its own y axis; 75 degrees about x tips that axis
                // towards +z, so the blade points mostly ahead and a little up from the hand's
                // axes.
                w.transform().SetLocalEulerAngles({75.f, 0.f, 0.f});
                Mesh(e, "Grip", w.transform(), PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f},
                     {0.08f, 0.26f, 0.08f}, Hex("6b4226"));
                Mesh(e, "Guard", w.transform(), PrimitiveMesh::Cube, {0.f, 0.15f, 0.f}, {0.36f, 0.06f, 0.1f},
                     Hex("8d99ae"));
                // The blade begins where the guard ends: 0.62 - 0.44 = 0.18 is also 0.15 + 0.03.
                Mesh(e, "Blade", w.transform(), PrimitiveMesh::Cube, {0.f, 0.62f, 0.f}, {0.12f, 0.88f, 0.04f},
                     Hex("d9dee5"));
                return w;
            });
        case WeaponsEnum::Bow:
            return MakeTemplate("bow", [](Engine& e) -> GameObject& {
                GameObject& w = e.CreateObject("Bow");
                w.transform().SetLocalPosition({0.f, 0.f, 0.06f});
                // Scale applies before the turn, so after 90 degrees about z the x scale of 1.4
                // has become the bow's height. The limbs sit 0.08 ahead of the string.
                Mesh(e, "Limbs", w.transform(), PrimitiveMesh::Torus, {0.f, 0.f, 0.08f}, {1.4f, 0.4f, 0.5f},
                     Hex("8b5a2b"), {0.f, 0.f, 90.f});
                Mesh(e, "String", w.transform(), PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f},
                     {0.02f, 1.2f, 0.02f}, Hex("f5f5f5"));
                return w;
            });
        case WeaponsEnum::Shield:
            return MakeTemplate("shield", [](Engine& e) -> GameObject& {
                GameObject& w = e.CreateObject("Shield");
                w.transform().SetLocalPosition({0.06f, 0.05f, 0.14f});
                // A cylinder stands along y; 90 degrees about x lays its axis along z, so the
                // round side faces forward and 0.08 becomes the thickness.
                Mesh(e, "Board", w.transform(), PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f},
                     {0.78f, 0.08f, 0.78f}, Hex("8d5a3b"), {90.f, 0.f, 0.f});
                // With a radius of 0.1 and its centre at 0.05, the sphere reaches 0.15 forward,
                // well out of the board's half thickness of 0.04.
                Mesh(e, "Boss", w.transform(), PrimitiveMesh::Sphere, {0.f, 0.f, 0.05f}, glm::vec3(0.2f),
                     Hex("8d99ae"));
                return w;
            });
    }
    throw std::out_of_range("no weapon " + std::to_string(static_cast<int>(weapon)));
}

// A hat as it sits on the head: WearHat places its origin a little above the head bone.
TemplatePtr MakeHat(HatsEnum hat) {
    // Parts are placed around the hat's origin, so a new hat should use the same origin to sit at
    // the same height as these.
    switch (hat) {
        case HatsEnum::Barbarian:
            return MakeTemplate("barbarian hat", [](Engine& e) -> GameObject& {
                GameObject& h = e.CreateObject("BarbarianHat");
                Mesh(e, "Helmet", h.transform(), PrimitiveMesh::Sphere, {0.f, -0.08f, 0.f},
                     {0.62f, 0.42f, 0.62f}, Hex("8d99ae"));
                // A positive turn about z leans the tip towards -x. The left horn therefore takes
                // +35 and the right one -35, and both point outwards; equal signs would lean them
                // the same way.
                Mesh(e, "HornL", h.transform(), PrimitiveMesh::Cone, {-0.32f, 0.04f, 0.f},
                     {0.12f, 0.32f, 0.12f}, Hex("f1e3c8"), {0.f, 0.f, 35.f});
                Mesh(e, "HornR", h.transform(), PrimitiveMesh::Cone, {0.32f, 0.04f, 0.f},
                     {0.12f, 0.32f, 0.12f}, Hex("f1e3c8"), {0.f, 0.f, -35.f});
                return h;
            });
        case HatsEnum::Cowboy:
            return MakeTemplate("cowboy hat", [](Engine& e) -> GameObject& {
                GameObject& h = e.CreateObject("CowboyHat");
                Mesh(e, "Brim", h.transform(), PrimitiveMesh::Cylinder, {0.f, -0.1f, 0.f}, {1.f, 0.04f, 1.f},
                     Hex("a0522d"));
                Mesh(e, "Crown", h.transform(), PrimitiveMesh::Cylinder, {0.f, 0.04f, 0.f},
                     {0.5f, 0.26f, 0.5f}, Hex("a0522d"));
                // The band is 0.02 wider than the crown, so it stands out by 0.01 all round.
                Mesh(e, "Band", h.transform(), PrimitiveMesh::Cylinder, {0.f, -0.04f, 0.f},
                     {0.52f, 0.06f, 0.52f}, Hex("3b2416"));
                return h;
            });
        case HatsEnum::Miner:
            return MakeTemplate("miner hat", [](Engine& e) -> GameObject& {
                GameObject& h = e.CreateObject("MinerHat");
                Mesh(e, "Dome", h.transform(), PrimitiveMesh::Sphere, {0.f, -0.1f, 0.f},
                     {0.64f, 0.44f, 0.64f}, Hex("f4c430"));
                GameObject& lamp =
                    Mesh(e, "Lamp", h.transform(), PrimitiveMesh::Cylinder, {0.f, -0.04f, 0.3f},
                         {0.15f, 0.08f, 0.15f}, Hex("fff4b0"), {90.f, 0.f, 0.f});
                // Mesh has no argument for glow, so it is set afterwards. The pointer needs no
                // test, as Mesh adds a MeshRenderer to every part.
                lamp.GetComponent<MeshRenderer>()->emissive = true;
                return h;
            });
    }
    throw std::out_of_range("no hat " + std::to_string(static_cast<int>(hat)));
}

// The figures that set one burst apart from another; the glm::vec2 fields are ranges from lowest
// to highest. The name and colour are bare pointers and the struct is copied into a lambda that
// outlives the call, so they must point at string literals.
struct Burst {
    const char* name;
    int count;
    glm::vec2 lifetime;
    glm::vec2 speed;
    glm::vec2 size;
    const char* color;
    float gravity;
    ParticleSystem::Shape shape;
    bool sideColoured;  // carries a ColorManager: FireParticles tints it in the soldier's colour
    bool glow;          // sparks and flashes add light; smoke and dust cover
};

// The rows are filled by position, in the order of Burst's fields, so a field inserted in the
// middle shifts every row. The last two flags are both bool, and swapping them still compiles:
// Death1 ends in true, false and is side-coloured without glow, while CoinShine ends in false,
// true and glows in its own colour.
Burst BurstOf(ParticlesEnum particle) {
    using S = ParticleSystem::Shape;
    switch (particle) {
        case ParticlesEnum::Hit1:
            return {"Hit1",   10,  {0.15f, 0.3f}, {1.5f, 3.f}, {0.15f, 0.3f},
                    "fff1a8", 0.f, S::Sphere,     false,       true};
        case ParticlesEnum::Death1:
            return {"Death1", 24,   {0.4f, 0.8f}, {1.5f, 3.5f}, {0.3f, 0.6f},
                    "ffffff", 0.3f, S::Sphere,    true,         false};
        case ParticlesEnum::Death2:
            return {"Death2", 40,   {0.4f, 0.9f}, {2.f, 5.f}, {0.4f, 0.9f},
                    "ff9f1c", 0.2f, S::Sphere,    true,       true};
        case ParticlesEnum::Merged1:
            return {"Merged1", 20,  {0.3f, 0.6f}, {1.f, 2.5f}, {0.2f, 0.4f},
                    "ffffff",  0.f, S::Sphere,    true,        true};
        case ParticlesEnum::Merge1:
            // The one row with negative gravity and a cone: its sparks leave in a directed spray
            // and are pulled upwards, where the others spread from a sphere or hemisphere.
            return {"Merge1", 30,    {0.4f, 0.8f}, {2.f, 4.f}, {0.2f, 0.4f},
                    "ffffff", -0.2f, S::Cone,      true,       true};
        case ParticlesEnum::BossDeath:
            return {"BossDeath", 50,   {0.5f, 1.f}, {2.f, 6.f}, {0.4f, 1.f},
                    "ff6b35",    0.2f, S::Sphere,   true,       true};
        case ParticlesEnum::CoinShine:
            return {"CoinShine", 8,   {0.3f, 0.6f}, {0.3f, 0.8f}, {0.15f, 0.3f},
                    "ffe066",    0.f, S::Sphere,    false,        true};
        case ParticlesEnum::FootSteps:
            return {"FootSteps", 5,   {0.3f, 0.5f},  {0.3f, 0.8f}, {0.2f, 0.4f},
                    "c8b08a",    0.f, S::Hemisphere, false,        false};
    }
    throw std::out_of_range("no particle effect " + std::to_string(static_cast<int>(particle)));
}

// The row is looked up at once, so an unknown effect throws here and not when it is first fired.
// The lambda takes its own copy, since the local is gone by the time it runs.
TemplatePtr MakeParticle(ParticlesEnum particle) {
    const Burst b = BurstOf(particle);
    return MakeTemplate(b.name, [b](Engine& e) -> GameObject& {
        GameObject& o = e.CreateObject(b.name);
        auto& ps = o.AddComponent<ParticleSystem>();
        // As long as the longest-lived particle: 0.3 seconds for Hit1, whose particles last 0.15
        // to 0.3.
        ps.duration = b.lifetime.y;
        ps.burstCount = b.count;
        ps.startLifetime = b.lifetime;
        ps.startSpeed = b.speed;
        ps.startSize = b.size;
        ps.startColorMin = ps.startColorMax = Hex(b.color);
        ps.gravityModifier = b.gravity;
        ps.shape = b.shape;
        ps.shapeRadius = 0.5f;
        ps.sizeOverLifetimeEnd = 0.2f;
        // The instance removes itself when it stops, so whoever fires a burst need not keep track
        // of it.
        ps.stopAction = ParticleSystem::StopAction::Destroy;
        ps.additive = b.glow;
        // Fading out as it shrinks; a side-coloured burst gets its own gradient from its ColorWorker.
        ps.useColorOverLifetime = true;
        ps.colorOverLifetime.colorKeys = {{Color(1.f), 0.f}, {Color(1.f), 1.f}};
        // Each key is an alpha and a time. The burst stays nearly solid until 0.4 of its life and
        // then fades: at 0.7, halfway to the end, a linear blend gives 0.4.
        ps.colorOverLifetime.alphaKeys = {{1.f, 0.f}, {0.8f, 0.4f}, {0.f, 1.f}};
        if (b.sideColoured) {
            auto& worker = o.AddComponent<ColorWorker>();
            o.AddComponent<ColorManager>().colorWorkers = {Ref<ColorWorker>(worker)};
        }
        return o;
    });
}

}  // namespace

TemplatePtr SoldierTemplate() {
    // Made on the first call and not at program start, so it does not depend on the order in which
    // globals in other files are set up.
    static const TemplatePtr tpl = MakeSoldier();
    return tpl;
}

TemplatePtr SplashTemplate(int n) {
    // All five are made together on the first call, whatever n is.
    static const std::array<TemplatePtr, 5> splashes = [] {
        std::array<TemplatePtr, 5> out;
        for (int i = 1; i <= 5; ++i) {
            const std::string key = "splash" + std::to_string(i);
            // The key is captured by value because the loop's string dies at the end of each turn.
            // It names the template, the object and the sprite, so the three must stay the same
            // text.
            out[static_cast<size_t>(i - 1)] = MakeTemplate(key, [key](Engine& e) -> GameObject& {
                GameObject& splash = e.CreateObject(key);
                // The blot is a child so that the splash's own scale (1 to 2) means a blot of 0.14 to 0.28.
                GameObject& blot = e.CreateObject("Blot", &splash.transform());
                // Raised a little from the splash's origin, so the flat blot does not share a
                // plane with a surface at that height and flicker.
                blot.transform().SetLocalPosition({0.f, 0.004f, 0.f});
                blot.transform().SetLocalScale({0.14f, 1.f, 0.14f});
                blot.AddComponent<SpriteRenderer>().sprite = key;
                splash.AddComponent<Splash>();
                return splash;
            });
        }
        return out;
    }();
    // The test has to come before the index: n = 0 would turn into a huge size_t, and operator[]
    // does not check its range.
    if (n < 1 || n > 5) throw std::out_of_range("no splash " + std::to_string(n));
    return splashes[static_cast<size_t>(n - 1)];
}

TemplatePtr WeaponTemplate(WeaponsEnum weapon) {
    static const std::array<TemplatePtr, 3> weapons = {
        MakeWeapon(WeaponsEnum::Sword), MakeWeapon(WeaponsEnum::Bow), MakeWeapon(WeaponsEnum::Shield)};
    // MakeWeapon has run only for the three listed weapons, so a bad number is caught by at(),
    // which also throws std::out_of_range. HatTemplate works the same way.
    return weapons.at(static_cast<size_t>(weapon));
}

TemplatePtr HatTemplate(HatsEnum hat) {
    static const std::array<TemplatePtr, 3> hats = {MakeHat(HatsEnum::Barbarian), MakeHat(HatsEnum::Cowboy),
                                                    MakeHat(HatsEnum::Miner)};
    return hats.at(static_cast<size_t>(hat));
}

TemplatePtr ParticleTemplate(ParticlesEnum particle) {
    // The effects must be numbered 0 to 7 without gaps, and the 8 is repeated in the loop below
    // and in BuildPresentationTables. A number with no row in BurstOf throws out of this
    // initialiser; the static then stays unset and the next call tries again.
    static const std::array<TemplatePtr, 8> particles = [] {
        std::array<TemplatePtr, 8> out;
        for (int i = 0; i < 8; ++i)
            out[static_cast<size_t>(i)] = MakeParticle(static_cast<ParticlesEnum>(i));
        return out;
    }();
    return particles.at(static_cast<size_t>(particle));
}

std::shared_ptr<AnimatorController> ClassAnimation(WarClassEnum warClass) {
    // Callers share these three controllers by pointer, so editing one edits it for all of them.
    // Take a copy first, as MakeSoldier does.
    static const std::array<std::shared_ptr<AnimatorController>, 3> clips = {
        MakeClassAnimation(WarClassEnum::Warrior), MakeClassAnimation(WarClassEnum::Tank),
        MakeClassAnimation(WarClassEnum::Archer)};
    return clips.at(static_cast<size_t>(warClass));
}

GameObject& BuildPresentationTables(Engine& engine, Transform* parent) {
    // Through a template, so the tables' Awake sees their arrays filled, as a designer's scene would.
    static const TemplatePtr tpl = MakeTemplate("PresentationTables", [](Engine& e) -> GameObject& {
        GameObject& tables = e.CreateObject("PresentationTables");
        auto& animations = tables.AddComponent<AnimationsReference>();
        // The values are listed by hand, here and for weapons and hats below, so a new one must be
        // added to its list as well as to its getter, or the table has no row for it.
        for (WarClassEnum c : {WarClassEnum::Warrior, WarClassEnum::Tank, WarClassEnum::Archer})
            animations.animationsReference.push_back({c, ClassAnimation(c)});
        auto& weapons = tables.AddComponent<WeaponsReference>();
        for (WeaponsEnum w : {WeaponsEnum::Sword, WeaponsEnum::Bow, WeaponsEnum::Shield})
            weapons.weaponsReference.push_back({w, WeaponTemplate(w)});
        auto& hats = tables.AddComponent<HatsReference>();
        for (HatsEnum h : {HatsEnum::Barbarian, HatsEnum::Cowboy, HatsEnum::Miner})
            hats.hatsReference.push_back({h, HatTemplate(h)});
        auto& particles = tables.AddComponent<ParticlesReference>();
        // Goes by number where the other tables go by name, so the enum's numbering decides the
        // order of the rows.
        for (int i = 0; i < 8; ++i) {
            const auto p = static_cast<ParticlesEnum>(i);
            particles.particlesReference.push_back({p, ParticleTemplate(p)});
        }
        return tables;
    });
    // The template is shared, but each call creates another set of tables under the given parent.
    return engine.Instantiate(tpl, parent);
}

}  // namespace mf
