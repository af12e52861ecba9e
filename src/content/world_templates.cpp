/*
 * Builds the game's scenery out of coloured primitive shapes: track pieces, the castle square,
 * walls, scattered decor, three landscapes and the saw-blade trap. Each public function keeps its
 * result in a function-local static, so the first call makes the template and later calls return
 * the same one. The recipe handed to MakeTemplate creates a root object, hangs parts under it and
 * adds the components that run it. Bigger templates call the functions of smaller ones, so what
 * they need is made on demand and no start-up order has to be kept.
 */
#include "content/world_templates.hpp"

#include <cmath>
#include <string>

#include "content/reward_templates.hpp"
#include "hud/scale.hpp"
#include "hud/wheel_controller.hpp"
#include "level/fog_tint.hpp"
#include "level/ground_saw_blade.hpp"
#include "level/plane_salt.hpp"
#include "level/random_ground.hpp"
#include "level/sawblade.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"

namespace mf {

namespace {

// The colour strings here are six hex digits without a leading '#'.
Color Hex(const char* hex) {
    return Common::ColorFromHex(hex);
}

// One primitive piece of a model.
GameObject& Part(Engine& e, Transform& parent, const char* name, PrimitiveMesh mesh, glm::vec3 position,
                 glm::vec3 scale, const char* color, glm::vec3 euler = glm::vec3(0.f)) {
    // Position, scale and turn are in the parent's space, so a scaled parent scales the numbers
    // given here. A turn with a negative zero, such as (0, -0, 0), compares equal to zero; the
    // signbit tests catch it and still send it through SetLocalEulerAngles.
    GameObject& part = e.CreateObject(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    // Most parts are not turned, and a turn of (+0, +0, +0) is the identity they already have.
    if (euler != glm::vec3(0.f) || std::signbit(euler.x) || std::signbit(euler.y) || std::signbit(euler.z))
        part.transform().SetLocalEulerAngles(euler);
    // Every part gets a MeshRenderer, so a caller may fetch it from the returned object without a
    // null check.
    auto& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = Hex(color);
    return part;
}

// A template whose whole look is composed by `compose` under a plain root.
TemplatePtr Model(const char* name, void (*compose)(Engine&, Transform&)) {
    // The recipe keeps the name as a bare pointer, so pass a string literal or something else that
    // outlives the template. The compose argument is a plain function pointer; a lambda with
    // captures will not convert to it.
    return MakeTemplate(name, [name, compose](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject(name);
        compose(e, root.transform());
        return root;
    });
}

// Grout under the tiles: the tiles are inset a little, so thin lines show between them.
constexpr const char* kGrout = "8a829c";
constexpr const char* kKerb = "6f6782";
// Colour of the pieces grouped under the castle's "Tinted" child: roofs and banners.
constexpr const char* kEnemy = "ff5499";

}  // namespace

TemplatePtr TrackTileTemplate() {
    static const TemplatePtr tpl = MakeTemplate("GroundTile", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("GroundTile");
        // The face covers 0.92 of a unit cell in x and z, which leaves a margin of 0.04 on each
        // side.
        Part(e, root.transform(), "Face", PrimitiveMesh::Plane, {0.f, 0.f, 0.f}, {0.92f, 1.f, 0.92f},
             "a49db3");
        return root;
    });
    return tpl;
}

// One 1 x 1 piece of track: a grout bed, two kerbs, and a RandomGround that is given the tile
// template.
TemplatePtr GroundTileTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Ground", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("Ground");
        Transform& t = root.transform();
        // The bed lies 0.004 below the root's own height, so that tiles at height 0 are not level
        // with it and do not flicker against it.
        Part(e, t, "Bed", PrimitiveMesh::Plane, {0.f, -0.004f, 0.f}, {1.f, 1.f, 1.f}, kGrout);
        // Centre 0.51 and width 0.03 make each kerb run from 0.495 to 0.525, so it overlaps the
        // bed's edge at 0.5 and leaves no crack.
        Part(e, t, "KerbLeft", PrimitiveMesh::Cube, {-0.51f, 0.f, 0.f}, {0.03f, 0.05f, 1.f}, kKerb);
        Part(e, t, "KerbRight", PrimitiveMesh::Cube, {0.51f, 0.f, 0.f}, {0.03f, 0.05f, 1.f}, kKerb);
        auto& ground = root.AddComponent<RandomGround>();
        // Size over number gives 1 / 5 = 0.2 per tile. BossGroundTemplate has the same ratio, 3 /
        // 15; change both together or the two floors stop matching.
        ground._groundTemplate = TrackTileTemplate();
        ground._groundSize = {1.f, 1.f};
        ground._groundNumber = {5.f, 5.f};
        return root;
    });
    return tpl;
}

namespace {

// Pieces in the enemy colour go under "Tinted", the rest directly under the castle. "Tinted" keeps
// its default place and scale, so both groups share one set of coordinates.
void ComposeCastle(Engine& e, Transform& castle) {
    const char* stone = "e4dfec";
    const char* stoneDark = "c3bad3";
    const char* gate = "4b3f5c";
    GameObject& tinted = e.CreateObject("Tinted", &castle);
    Transform& tint = tinted.transform();

    // Curtain wall with a gate, facing the track (−z).
    Part(e, castle, "Wall", PrimitiveMesh::Cube, {0.f, 0.2f, 0.f}, {1.3f, 0.4f, 0.3f}, stone);
    // The wall's front face is at z = -0.15. The gate spans -0.156 to -0.146, so it stands just
    // proud of the wall instead of sharing its surface. The arch is a flat cylinder turned to face
    // the track, centred on the gate's top edge so that its upper half rounds it off.
    Part(e, castle, "Gate", PrimitiveMesh::Cube, {0.f, 0.1f, -0.151f}, {0.26f, 0.2f, 0.01f}, gate);
    Part(e, castle, "GateArch", PrimitiveMesh::Cylinder, {0.f, 0.2f, -0.151f}, {0.26f, 0.01f, 0.26f}, gate,
         {90.f, 0.f, 0.f});
    // Six merlons from x = -0.55 to -0.55 + 0.22 * 5 = 0.55, evenly spread about the middle. Their
    // bottom is 0.44 - 0.04 = 0.4, the top of the wall.
    for (int i = 0; i < 6; ++i) {
        const float x = -0.55f + 0.22f * static_cast<float>(i);
        Part(e, castle, "Merlon", PrimitiveMesh::Cube, {x, 0.44f, -0.1f}, {0.1f, 0.08f, 0.08f}, stoneDark);
    }

    // Keep behind the wall.
    Part(e, castle, "Keep", PrimitiveMesh::Cube, {0.f, 0.38f, 0.2f}, {0.5f, 0.76f, 0.4f}, stone);
    // The keep's front face is at z = 0, and the window pokes out 0.006 from it. Its lower edge,
    // 0.49, clears the merlons' top at 0.48, so it stays in view over the wall.
    Part(e, castle, "KeepWindow", PrimitiveMesh::Cube, {0.f, 0.56f, -0.001f}, {0.1f, 0.14f, 0.01f}, gate);
    // The roof starts at 0.92 - 0.16 = 0.76, exactly the height of the keep.
    Part(e, tint, "KeepRoof", PrimitiveMesh::Pyramid, {0.f, 0.92f, 0.2f}, {0.6f, 0.32f, 0.5f}, kEnemy);

    // Corner towers with cone roofs and banners.
    for (float side : {-1.f, 1.f}) {
        // The stacked pieces overlap slightly to hide the seams: tower up to 0.64, ring 0.63 to
        // 0.69, roof 0.68 to 1.0, pole from 0.99. Multiplying the banner's offset by side makes
        // both banners point outwards.
        const float x = side * 0.68f;
        Part(e, castle, "Tower", PrimitiveMesh::Cylinder, {x, 0.32f, 0.f}, {0.3f, 0.64f, 0.3f}, stone);
        Part(e, castle, "TowerRing", PrimitiveMesh::Cylinder, {x, 0.66f, 0.f}, {0.34f, 0.06f, 0.34f},
             stoneDark);
        Part(e, tint, "TowerRoof", PrimitiveMesh::Cone, {x, 0.84f, 0.f}, {0.36f, 0.32f, 0.36f}, kEnemy);
        Part(e, castle, "Pole", PrimitiveMesh::Cylinder, {x, 1.06f, 0.f}, {0.015f, 0.14f, 0.015f}, gate);
        Part(e, tint, "Banner", PrimitiveMesh::Cube, {x + side * 0.05f, 1.09f, 0.f}, {0.1f, 0.06f, 0.01f},
             kEnemy);
    }
}

}  // namespace

// The bare model at its own origin. The set-back and the rewards are added to the instance in
// BossGroundTemplate, not here.
TemplatePtr CastleTemplate() {
    static const TemplatePtr tpl = Model("Castle", ComposeCastle);
    return tpl;
}

// The 3 x 3 square at the end of the track, with the castle at its far side. The castle must be
// instantiated, then set back, then given its rewards, in that order.
TemplatePtr BossGroundTemplate() {
    static const TemplatePtr tpl = MakeTemplate("BossGround", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("BossGround");
        Transform& t = root.transform();
        Part(e, t, "Bed", PrimitiveMesh::Plane, {0.f, -0.004f, 0.f}, {3.f, 1.f, 3.f}, kGrout);
        // Kerbs round the square, open where the track comes in.
        Part(e, t, "KerbLeft", PrimitiveMesh::Cube, {-1.51f, 0.f, 0.f}, {0.03f, 0.05f, 3.05f}, kKerb);
        // The side kerbs are 3.05 long and end at 1.525, the outer edge of the back kerb, so the
        // corners close.
        Part(e, t, "KerbRight", PrimitiveMesh::Cube, {1.51f, 0.f, 0.f}, {0.03f, 0.05f, 3.05f}, kKerb);
        Part(e, t, "KerbBack", PrimitiveMesh::Cube, {0.f, 0.f, 1.51f}, {3.05f, 0.05f, 0.03f}, kKerb);
        // The left front kerb runs from -1.53 to -0.5 and the right one from 0.5 to 1.53. The gap
        // of 1 between them is the width of a track piece.
        Part(e, t, "KerbFrontLeft", PrimitiveMesh::Cube, {-1.015f, 0.f, -1.51f}, {1.03f, 0.05f, 0.03f},
             kKerb);
        Part(e, t, "KerbFrontRight", PrimitiveMesh::Cube, {1.015f, 0.f, -1.51f}, {1.03f, 0.05f, 0.03f},
             kKerb);

        GameObject& castle = e.Instantiate(CastleTemplate(), &t);
        castle.name = "Castle";
        castle.transform().SetLocalPosition({0.f, 0.f, 1.f});
        castle.transform().SetLocalScale(glm::vec3(1.25f));
        // The army lines up just before the castle's own position after a win: the model stands back
        // from it, so the soldiers dance in front of the gate and not inside the wall.
        constexpr float kSetBack = 0.45f;
        // Only direct children are moved. "Tinted" is one of them and carries its roofs and
        // banners along; moving those as well would shift them twice. The shift is in castle
        // units, so at scale 1.25 it is 0.5625 on the square, and the wall's front ends up at z =
        // 1 + 1.25 * (0.45 - 0.15) = 1.375.
        for (int i = 0; i < castle.transform().childCount(); ++i) {
            Transform& part = castle.transform().GetChild(i);
            part.SetLocalPosition(part.localPosition() + glm::vec3(0.f, 0.f, kSetBack));
        }
        // Comes after the loop, so that nothing added to the castle here is pushed back with the
        // model.
        AddCastleRewards(e, castle);
        // The square's floor: the chest's gold lands on it.
        auto& floor = root.AddComponent<Collider>();
        // Centre -0.05 with height 0.1 puts the top of the collider at y = 0, level with the
        // square.
        floor.center = {0.f, -0.05f, 0.f};
        floor.size = {3.f, 0.1f, 3.f};

        auto& ground = root.AddComponent<RandomGround>();
        ground._groundTemplate = TrackTileTemplate();
        ground._groundSize = {3.f, 3.f};
        ground._groundNumber = {15.f, 15.f};
        ground._isCastle = true;
        return root;
    });
    return tpl;
}

// No mesh or scale is set: the renderer keeps its default mesh, and whoever places the wall gives
// it its size.
TemplatePtr WallTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Wall", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("Wall");
        root.AddComponent<MeshRenderer>().color = Hex("a9b7c6");
        // The landscape set the fog before its walls go up: they take its colour and read as haze.
        root.AddComponent<FogTint>();
        return root;
    });
    return tpl;
}

// ---- Decor --------------------------------------------------------------------------------------------

namespace {

// Scattered decor grows in from nothing as the level appears.
TemplatePtr Decor(const char* name, void (*compose)(Engine&, Transform&)) {
    // Like Model, but with a Scale component on the root, which takes all the parts with it as it
    // grows. The name must outlive the template here too.
    return MakeTemplate(name, [name, compose](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject(name);
        compose(e, root.transform());
        root.AddComponent<Scale>();
        return root;
    });
}

// The trunk starts at 0.13 - 0.14 = -0.01, a little under the ground, so no gap shows at its foot.
// Its top, 0.27, is hidden in the crown, which begins at 0.23.
void ComposeRoundTree(Engine& e, Transform& t) {
    Part(e, t, "Trunk", PrimitiveMesh::Cylinder, {0.f, 0.13f, 0.f}, {0.06f, 0.28f, 0.06f}, "8b5a3c");
    Part(e, t, "Crown", PrimitiveMesh::Sphere, {0.f, 0.38f, 0.f}, {0.32f, 0.3f, 0.32f}, "4fa85a");
    Part(e, t, "CrownSide", PrimitiveMesh::Sphere, {0.09f, 0.32f, 0.05f}, {0.2f, 0.18f, 0.2f}, "5cb866");
    Part(e, t, "CrownTop", PrimitiveMesh::Sphere, {-0.05f, 0.5f, -0.03f}, {0.16f, 0.14f, 0.16f}, "67c273");
}

// Each cone begins below the tip of the one under it: 0.1 to 0.4, then 0.27 to 0.53, then 0.43 to
// 0.65. Moving one without the others can open a gap.
void ComposePineTree(Engine& e, Transform& t) {
    Part(e, t, "Trunk", PrimitiveMesh::Cylinder, {0.f, 0.06f, 0.f}, {0.06f, 0.14f, 0.06f}, "7a4e34");
    Part(e, t, "Lower", PrimitiveMesh::Cone, {0.f, 0.25f, 0.f}, {0.38f, 0.3f, 0.38f}, "2f8a57");
    Part(e, t, "Middle", PrimitiveMesh::Cone, {0.f, 0.4f, 0.f}, {0.3f, 0.26f, 0.3f}, "36985f");
    Part(e, t, "Top", PrimitiveMesh::Cone, {0.f, 0.54f, 0.f}, {0.2f, 0.22f, 0.2f}, "3fa468");
}

void ComposeBush(Engine& e, Transform& t) {
    Part(e, t, "Ball", PrimitiveMesh::Sphere, {0.f, 0.06f, 0.f}, {0.16f, 0.13f, 0.16f}, "5aa84e");
    Part(e, t, "Ball", PrimitiveMesh::Sphere, {0.08f, 0.045f, 0.03f}, {0.11f, 0.09f, 0.11f}, "67b558");
    Part(e, t, "Ball", PrimitiveMesh::Sphere, {-0.07f, 0.04f, -0.02f}, {0.1f, 0.08f, 0.1f}, "4e9a45");
}

// Both stones are partly sunk, the big one by 0.02, so they look bedded in the ground and not laid
// on it.
void ComposeRock(Engine& e, Transform& t) {
    Part(e, t, "Stone", PrimitiveMesh::Sphere, {0.f, 0.03f, 0.f}, {0.18f, 0.1f, 0.14f}, "9a9aa8");
    Part(e, t, "Pebble", PrimitiveMesh::Sphere, {0.1f, 0.015f, 0.06f}, {0.07f, 0.05f, 0.06f}, "8a8a97");
}

void ComposeFlowers(Engine& e, Transform& t) {
    Part(e, t, "Leaves", PrimitiveMesh::Sphere, {0.f, 0.01f, 0.f}, {0.14f, 0.04f, 0.12f}, "5fae52");
    Part(e, t, "Bloom", PrimitiveMesh::Sphere, {0.03f, 0.04f, 0.01f}, {0.04f, 0.04f, 0.04f}, "ffd166");
    Part(e, t, "Bloom", PrimitiveMesh::Sphere, {-0.03f, 0.035f, 0.03f}, {0.04f, 0.04f, 0.04f}, "ff8fab");
    Part(e, t, "Bloom", PrimitiveMesh::Sphere, {-0.01f, 0.045f, -0.03f}, {0.04f, 0.04f, 0.04f}, "ffffff");
}

// The arms' inner sides reach x = 0.04, inside the body's radius of 0.05, which keeps them
// attached. They differ in height and length so that the plant is not symmetrical.
void ComposeCactus(Engine& e, Transform& t) {
    const char* green = "5e9c4c";
    Part(e, t, "Body", PrimitiveMesh::Capsule, {0.f, 0.2f, 0.f}, {0.1f, 0.4f, 0.1f}, green);
    Part(e, t, "ArmLeft", PrimitiveMesh::Capsule, {-0.07f, 0.22f, 0.f}, {0.06f, 0.16f, 0.06f}, green);
    Part(e, t, "ArmRight", PrimitiveMesh::Capsule, {0.07f, 0.27f, 0.f}, {0.06f, 0.12f, 0.06f}, green);
    Part(e, t, "Flower", PrimitiveMesh::Sphere, {0.f, 0.41f, 0.f}, {0.04f, 0.03f, 0.04f}, "ff7aa2");
}

void ComposeSandstone(Engine& e, Transform& t) {
    Part(e, t, "Block", PrimitiveMesh::Cube, {0.f, 0.05f, 0.f}, {0.16f, 0.12f, 0.12f}, "c9976b",
         {8.f, 20.f, 5.f});
    Part(e, t, "Chip", PrimitiveMesh::Pyramid, {0.11f, 0.03f, 0.04f}, {0.08f, 0.07f, 0.08f}, "d8a97c");
}

void ComposeDryBush(Engine& e, Transform& t) {
    Part(e, t, "Ball", PrimitiveMesh::Sphere, {0.f, 0.05f, 0.f}, {0.13f, 0.1f, 0.13f}, "b5a25a");
    Part(e, t, "Ball", PrimitiveMesh::Sphere, {0.06f, 0.035f, -0.03f}, {0.09f, 0.07f, 0.09f}, "a8934c");
}

// Same trunk and lower cones in size and place as ComposePineTree, with a white cone for the top;
// a change of shape there has to be repeated here.
void ComposeSnowPine(Engine& e, Transform& t) {
    Part(e, t, "Trunk", PrimitiveMesh::Cylinder, {0.f, 0.06f, 0.f}, {0.06f, 0.14f, 0.06f}, "6e4a36");
    Part(e, t, "Lower", PrimitiveMesh::Cone, {0.f, 0.25f, 0.f}, {0.38f, 0.3f, 0.38f}, "2e7a5a");
    Part(e, t, "Middle", PrimitiveMesh::Cone, {0.f, 0.4f, 0.f}, {0.3f, 0.26f, 0.3f}, "34866a");
    Part(e, t, "Snow", PrimitiveMesh::Cone, {0.f, 0.55f, 0.f}, {0.2f, 0.2f, 0.2f}, "f4f8fb");
}

// The cap is narrower than the stone but rises to 0.095 against the stone's 0.085, so the snow
// shows only on top.
void ComposeSnowRock(Engine& e, Transform& t) {
    Part(e, t, "Stone", PrimitiveMesh::Sphere, {0.f, 0.03f, 0.f}, {0.18f, 0.11f, 0.15f}, "8e96a3");
    Part(e, t, "Cap", PrimitiveMesh::Sphere, {0.f, 0.07f, 0.f}, {0.14f, 0.05f, 0.11f}, "f7fafc");
}

void ComposeSnowman(Engine& e, Transform& t) {
    Part(e, t, "Base", PrimitiveMesh::Sphere, {0.f, 0.06f, 0.f}, {0.14f, 0.13f, 0.14f}, "fbfdff");
    Part(e, t, "Head", PrimitiveMesh::Sphere, {0.f, 0.17f, 0.f}, {0.09f, 0.09f, 0.09f}, "fbfdff");
    // Turning by -90 degrees about x points the cone's tip to -z, the side the castle's gate faces
    // too. It reaches z = -0.075 while the head ends at -0.045, so 0.03 of it sticks out.
    Part(e, t, "Nose", PrimitiveMesh::Cone, {0.f, 0.17f, -0.05f}, {0.02f, 0.05f, 0.02f}, "ff8c42",
         {-90.f, 0.f, 0.f});
    Part(e, t, "Hat", PrimitiveMesh::Cylinder, {0.f, 0.23f, 0.f}, {0.06f, 0.05f, 0.06f}, "3a3a48");
}

}  // namespace

// This and the decor functions below share one template per kind, so a landscape that lists a kind
// twice holds the same template twice.
TemplatePtr RoundTreeTemplate() {
    static const TemplatePtr tpl = Decor("RoundTree", ComposeRoundTree);
    return tpl;
}
TemplatePtr PineTreeTemplate() {
    static const TemplatePtr tpl = Decor("PineTree", ComposePineTree);
    return tpl;
}
TemplatePtr BushTemplate() {
    static const TemplatePtr tpl = Decor("Bush", ComposeBush);
    return tpl;
}
TemplatePtr RockTemplate() {
    static const TemplatePtr tpl = Decor("Rock", ComposeRock);
    return tpl;
}
TemplatePtr FlowersTemplate() {
    static const TemplatePtr tpl = Decor("Flowers", ComposeFlowers);
    return tpl;
}
TemplatePtr CactusTemplate() {
    static const TemplatePtr tpl = Decor("Cactus", ComposeCactus);
    return tpl;
}
TemplatePtr SandstoneTemplate() {
    static const TemplatePtr tpl = Decor("Sandstone", ComposeSandstone);
    return tpl;
}
TemplatePtr DryBushTemplate() {
    static const TemplatePtr tpl = Decor("DryBush", ComposeDryBush);
    return tpl;
}
TemplatePtr SnowPineTemplate() {
    static const TemplatePtr tpl = Decor("SnowPine", ComposeSnowPine);
    return tpl;
}
TemplatePtr SnowRockTemplate() {
    static const TemplatePtr tpl = Decor("SnowRock", ComposeSnowRock);
    return tpl;
}
TemplatePtr SnowmanTemplate() {
    static const TemplatePtr tpl = Decor("Snowman", ComposeSnowman);
    return tpl;
}

// ---- Landscapes ---------------------------------------------------------------------------------------

namespace {

// What sets one landscape apart from another. The strings are kept as pointers and must be
// literals.
struct LandscapeLook {
    const char* name;
    const char* plane;
    const char* fog;
    // Passed on as PlaneSalt's _verticalNumber.
    float cell;
    float spawnProb;
    // Repeats are kept and add entries: Meadow lists the bush twice among its seven.
    std::vector<TemplatePtr> decor;
};

// The look is captured by value, so the recipe has its own copy of the decor list and does not
// depend on the temporary it was called with.
TemplatePtr Landscape(LandscapeLook look) {
    return MakeTemplate(look.name, [look](Engine& e) -> GameObject& {
        // The 10 x 10 plane ends at z = -5. The apron, 3 deep and centred on -6.5, covers -8 to -5
        // and so joins it edge to edge at the same height and in the same colour.
        GameObject& root = e.CreateObject(look.name);
        // The plane primitive is 1 x 1: a child scales it to the 10 x 10 the loader counts on, a hair
        // below the track so the tiles never fight it for depth.
        Part(e, root.transform(), "Plane", PrimitiveMesh::Plane, {0.f, -0.04f, 0.f}, {10.f, 1.f, 10.f},
             look.plane);
        // Bare ground behind the start of the track, so the camera never looks past the plane's edge.
        Part(e, root.transform(), "Apron", PrimitiveMesh::Plane, {0.f, -0.04f, -6.5f}, {10.f, 1.f, 3.f},
             look.plane);
        // The plane's colour is given to the component as well as to the two parts; both come from
        // look.plane, so they cannot drift apart.
        auto& salt = root.AddComponent<PlaneSalt>();
        salt._planeColor = Hex(look.plane);
        salt._fogColor = Hex(look.fog);
        salt._verticalNumber = look.cell;
        salt._spawnProb = look.spawnProb;
        salt._saltList = look.decor;
        return root;
    });
}

}  // namespace

// The caller gets a copy of the list and may reorder it freely; the templates in it are the shared
// ones. Positions are Meadow 0, Desert 1, Snowfield 2, so add new landscapes at the end if an
// index is used to choose.
std::vector<TemplatePtr> LandscapeTemplates() {
    static const std::vector<TemplatePtr> list = {
        Landscape({"Meadow",
                   "86c56b",
                   "c4e4ef",
                   0.5f,
                   0.22f,
                   {RoundTreeTemplate(), PineTreeTemplate(), BushTemplate(), BushTemplate(), RockTemplate(),
                    FlowersTemplate(), FlowersTemplate()}}),
        Landscape(
            {"Desert",
             "ebcb92",
             "f7e4c1",
             0.55f,
             0.16f,
             {CactusTemplate(), CactusTemplate(), SandstoneTemplate(), DryBushTemplate(), RockTemplate()}}),
        Landscape({"Snowfield",
                   "d9e5ef",
                   "d6e4f0",
                   0.5f,
                   0.2f,
                   {SnowPineTemplate(), SnowPineTemplate(), SnowPineTemplate(), SnowRockTemplate(),
                    SnowRockTemplate(), SnowmanTemplate()}}),
    };
    return list;
}

// ---- Saw-blade trap -----------------------------------------------------------------------------------

TemplatePtr SawbladeHoleTemplate() {
    // A thin strip with the renderer's default mesh. It is a template of its own, which
    // SawbladeTrapTemplate hands to the trap's component instead of making it a child.
    static const TemplatePtr tpl = MakeTemplate("SawbladeHole", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("SawbladeHole");
        // Unit width, scaled by the trap to its path; just proud of the tiles so it is always seen.
        root.transform().SetLocalScale({1.f, 0.008f, 0.05f});
        root.AddComponent<MeshRenderer>().color = Hex("3b3646");
        return root;
    });
    return tpl;
}

namespace {

// The blade's disc lies in its own x-z plane, so that spinning about its y axis turns it. Warning
// yellow with black hazard bars across it: the bars make the spin visible even at phone size.
void ComposeBlade(Engine& e, Transform& blade) {
    // Thickness decides what shows: the disc is 0.06, the bars 0.075 and the hub 0.12, so each
    // stands out from the one before on both faces.
    Part(e, blade, "Disc", PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f}, {1.f, 0.06f, 1.f}, "ffc300");
    // Two bars through the centre, a quarter turn apart, make a cross.
    for (const float angle : {0.f, 90.f})
        Part(e, blade, "HazardBar", PrimitiveMesh::Cube, {0.f, 0.f, 0.f}, {0.86f, 0.075f, 0.14f}, "1b1b1f",
             {0.f, angle, 0.f});
    Part(e, blade, "Hub", PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f}, {0.32f, 0.12f, 0.32f}, "e63946");
    constexpr int kTeeth = 12;
    for (int i = 0; i < kTeeth; ++i) {
        // Twelve teeth, 30 degrees apart; for i = 3 the angle is 90 degrees and radial is (0, 0,
        // 1). Each is centred at 0.56 and 0.2 long, so it runs from 0.46 to 0.66 and its root is
        // buried in the disc, whose radius is 0.5.
        const float a = 6.2831853f * static_cast<float>(i) / kTeeth;
        const glm::vec3 radial(std::cos(a), 0.f, std::sin(a));
        GameObject& tooth =
            Part(e, blade, "Tooth", PrimitiveMesh::Pyramid, radial * 0.56f, {0.2f, 0.2f, 0.05f}, "e9edf2");
        // The pyramid's apex (+y) points outwards; its flat side (z) follows the disc's axis.
        tooth.transform().SetLocalRotation(LookRotation({0.f, 1.f, 0.f}, radial));
    }
}

}  // namespace

// All children are laid out in trap units, which the root's scale of 0.2 turns into world units.
TemplatePtr SawbladeTrapTemplate() {
    static const TemplatePtr tpl = MakeTemplate("groundSawblade", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("groundSawblade");
        root.tag = "Obstacle";
        Transform& t = root.transform();
        // The root's scale is the trap's size in world units: 0.2 wide.
        t.SetLocalScale({0.2f, 0.2f, 0.2f});

        GameObject& blade = e.CreateObject("Blade", &t);
        // Only the blade's centre is above the ground, at 0.1 * 0.2 = 0.02 in world units; the
        // lower part of the disc lies beneath the track.
        blade.transform().SetLocalPosition({0.f, 0.1f, 0.f});
        // Stands the disc upright: its axis, y, now points along z, so the blade's flat faces look
        // along the track and its edge runs across it.
        blade.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
        ComposeBlade(e, blade.transform());
        // Sits on the blade and not on the root, so a spin of its own object does not turn the
        // carriage or the trigger.
        blade.AddComponent<Sawblade>();

        Part(e, t, "Carriage", PrimitiveMesh::Cube, {0.f, 0.02f, 0.f}, {0.5f, 0.1f, 0.45f}, "4a4f5a");
        // The motor's flywheel on the carriage, turning as long as the trap stands.
        GameObject& flywheel =
            Part(e, t, "Flywheel", PrimitiveMesh::Cylinder, {0.f, 0.08f, 0.f}, {0.3f, 0.04f, 0.3f}, "ff7b00");
        // The spoke inherits the flywheel's flattened scale: 0.6 high becomes 0.6 * 0.04 = 0.024.
        // It rises above the wheel's top and, at 1.02, just past its rim, so that the turning can
        // be seen on a plain round shape.
        Part(e, flywheel.transform(), "Spoke", PrimitiveMesh::Cube, {0.f, 0.5f, 0.f}, {1.02f, 0.6f, 0.18f},
             "1b1b1f");
        auto& wheel = flywheel.AddComponent<WheelController>();
        // The cylinder's own axis, so the wheel turns in place without wobbling.
        wheel.rotateDirection = {0.f, 1.f, 0.f};
        wheel.rotateSpeed = 540.f;
        wheel.isRotating = true;
        GameObject& sparks =
            Part(e, t, "Sparks", PrimitiveMesh::Cube, {0.f, 0.01f, 0.f}, {1.05f, 0.03f, 0.12f}, "ffb347");
        sparks.GetComponent<MeshRenderer>()->emissive = true;

        // The trigger is on the root, beside the tag, and does not spin with the blade. In trap
        // units it is as wide as the disc and spans y = 0.05 to 0.65, which is 0.01 to 0.13 in the
        // world. The disc's top is at 0.6; the teeth, up to 0.76, reach out of it.
        auto& trigger = root.AddComponent<Collider>();
        trigger.isTrigger = true;
        trigger.center = {0.f, 0.35f, 0.f};
        trigger.size = {1.f, 0.6f, 0.3f};

        root.AddComponent<GroundSawBlade>()._sawbladeHole = SawbladeHoleTemplate();
        return root;
    });
    return tpl;
}

}  // namespace mf
