/*
 * Lays out a fixed battle picture in an engine and leaves two small behaviours to keep it moving.
 * BuildCrowdScene is the entry: it places the camera, then has the helpers create the track, the
 * soldiers, the effects and, on request, the canvas. Places, colours and phases come from loop
 * indices, so the same options give the same arrangement. Once built, each tick lets Sway and
 * Flight work out their pose afresh from the engine's clock and the fields set at build time, so
 * errors do not add up from frame to frame.
 */
#include "crowd_scene.hpp"

#include <cmath>
#include <string>

#include "platform/engine.hpp"
#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"

namespace mf::bench {

namespace {

const Color kAlly(0.18f, 0.77f, 0.71f, 1.f);  // 2ec4b6
const Color kEnemy(1.f, 0.33f, 0.6f, 1.f);    // ff5499
const Color kSkin(0.98f, 0.8f, 0.66f, 1.f);
const Color kSteel(0.82f, 0.85f, 0.9f, 1.f);
const Color kTrack(0.93f, 0.82f, 0.62f, 1.f);
const Color kGrass(0.47f, 0.78f, 0.36f, 1.f);

// Soldiers step on the spot and turn a little, as they do while striking.
class Sway : public Behaviour {
public:
    // Radians added to the clock's angle, so that soldiers sharing one clock do not step together.
    float phase = 0.f;
    glm::vec3 home{0.f};
    float facing = 0.f;
    void Update() override {
        // Six radians a second: the hop uses |sin t| and repeats every pi, about 0.52 s, while the
        // turn uses half the angle and takes about 2.1 s, four hops to one full swing.
        const float t = static_cast<float>(engine().time().time()) * 6.f + phase;
        // Offset from home, not from the current position, so the soldier comes back to its exact
        // place. The root has no parent, which makes local and world position the same here.
        transform().SetLocalPosition(home + glm::vec3(0.f, std::fabs(std::sin(t)) * 0.02f, 0.f));
        transform().SetLocalEulerAngles({0.f, facing + std::sin(t * 0.5f) * 20.f, 0.f});
    }
};

// Arrows arc from one army to the other, over and over.
class Flight : public Behaviour {
public:
    // World positions of the two ends, at the height the arc starts and finishes on.
    glm::vec3 from{0.f}, to{0.f};
    float phase = 0.f;
    void Update() override {
        // The fraction of the flight done, from 0 up to but not including 1. A flight lasts 1 /
        // 0.9, about 1.1 s, then fmod wraps and the arrow starts again at `from`.
        const float u = std::fmod(static_cast<float>(engine().time().time()) * 0.9f + phase, 1.f);
        glm::vec3 p = glm::mix(from, to, u);
        // Half a sine wave on top of the straight line: nothing at either end, 0.5 higher at u =
        // 0.5.
        p.y += std::sin(u * 3.14159f) * 0.5f;
        transform().SetPosition(p);
        // The same curve a little further on, held at the end point; the arrow looks towards it. A
        // change to the arc above has to be made here too, or the arrow no longer points along its
        // path.
        const glm::vec3 ahead = glm::mix(from, to, std::min(u + 0.02f, 1.f)) +
                                glm::vec3(0.f, std::sin(std::min(u + 0.02f, 1.f) * 3.14159f) * 0.5f, 0.f);
        // Close to u = 1 the capped point ahead nearly meets the arrow, and a direction of almost
        // no length gives no usable rotation; the last one is kept then.
        if (glm::length(ahead - p) > 1e-5f) transform().SetRotation(LookRotation(ahead - p));
    }
};

// Position and scale are local to the parent. The callers pass a root whose own scale they leave
// alone, so the parts are not stretched by it and follow when it moves or turns.
MeshRenderer& AddPart(Engine& engine, Transform& parent, const char* name, PrimitiveMesh mesh,
                      glm::vec3 position, glm::vec3 scale, Color color) {
    GameObject& part = engine.CreateObject(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = color;
    return renderer;
}

void BuildSoldier(Engine& engine, glm::vec3 at, bool ally, bool archer, float phase) {
    GameObject& root = engine.CreateObject(ally ? "Ally" : "Enemy");
    Transform& t = root.transform();
    const Color side = ally ? kAlly : kEnemy;
    AddPart(engine, t, "Body", PrimitiveMesh::Capsule, {0.f, 0.09f, 0.f}, {0.075f, 0.12f, 0.06f}, side);
    AddPart(engine, t, "Head", PrimitiveMesh::Sphere, {0.f, 0.19f, 0.f}, glm::vec3(0.065f), kSkin);
    // Scaling the colour darkens its alpha too; adding 0.2 brings that back to 0.8 + 0.2 = 1, so
    // the hat is a darker shade and still opaque.
    AddPart(engine, t, "Hat", PrimitiveMesh::Cone, {0.f, 0.24f, 0.f}, {0.07f, 0.05f, 0.07f},
            side * 0.8f + Color(0, 0, 0, 0.2f));
    AddPart(engine, t, "FootL", PrimitiveMesh::Cube, {-0.02f, 0.01f, 0.f}, {0.025f, 0.02f, 0.035f},
            Color(0.25f, 0.2f, 0.2f, 1.f));
    AddPart(engine, t, "FootR", PrimitiveMesh::Cube, {0.02f, 0.01f, 0.f}, {0.025f, 0.02f, 0.035f},
            Color(0.25f, 0.2f, 0.2f, 1.f));
    if (archer)
        AddPart(engine, t, "Bow", PrimitiveMesh::Torus, {0.05f, 0.11f, 0.03f}, {0.09f, 0.09f, 0.03f},
                Color(0.6f, 0.38f, 0.2f, 1.f));
    else
        AddPart(engine, t, "Sword", PrimitiveMesh::Cube, {0.05f, 0.14f, 0.03f}, {0.012f, 0.1f, 0.012f},
                kSteel);
    // Sway rewrites the position on every Update, so home has to be set as well as the transform:
    // with home left at zero the soldiers would all gather at the origin. Enemies get a half turn
    // to face the allies.
    auto& sway = root.AddComponent<Sway>();
    sway.home = at;
    sway.phase = phase;
    sway.facing = ally ? 0.f : 180.f;
    t.SetPosition(at);
}

void BuildTrack(Engine& engine) {
    for (int i = 0; i < 12; ++i) {
        // Tiles are 2 long and 2 apart, so they meet without gaps. The track is 1.2 wide and the
        // grass 3 wide, centred 2.1 out: its inner edge is at 2.1 - 1.5 = 0.6, just where the
        // track ends.
        const float z = static_cast<float>(i) * 2.f;
        GameObject& tile = engine.CreateObject("Ground");
        tile.transform().SetPosition({0.f, -0.05f, z});
        AddPart(engine, tile.transform(), "Track", PrimitiveMesh::Cube, {0.f, 0.f, 0.f}, {1.2f, 0.1f, 2.f},
                i % 2 ? kTrack : kTrack * 0.96f + Color(0, 0, 0, 0.04f));
        AddPart(engine, tile.transform(), "GrassL", PrimitiveMesh::Cube, {-2.1f, -0.02f, 0.f},
                {3.f, 0.1f, 2.f}, kGrass);
        AddPart(engine, tile.transform(), "GrassR", PrimitiveMesh::Cube, {2.1f, -0.02f, 0.f},
                {3.f, 0.1f, 2.f}, kGrass);
        // Decor beside the track: trees and rocks.
        for (int side = -1; side <= 1; side += 2) {
            // A scattered look without random numbers: the remainder puts the tree 1 to 1.75 from
            // the middle, clear of the track's edge at 0.6. Tile 1 gives 9 % 4 = 1 on the left, so
            // x = -1.25, and 11 % 4 = 3 on the right, so x = 1.75.
            const float x =
                static_cast<float>(side) * (1.f + static_cast<float>((i * 7 + side + 3) % 4) * 0.25f);
            AddPart(engine, tile.transform(), "Trunk", PrimitiveMesh::Cylinder, {x, 0.15f, 0.3f},
                    {0.06f, 0.3f, 0.06f}, Color(0.5f, 0.33f, 0.2f, 1.f));
            AddPart(engine, tile.transform(), "Crown", PrimitiveMesh::Cone, {x, 0.45f, 0.3f},
                    {0.32f, 0.45f, 0.32f}, Color(0.25f, 0.6f, 0.3f, 1.f));
            AddPart(engine, tile.transform(), "Rock", PrimitiveMesh::Sphere, {x * 0.8f, 0.03f, -0.6f},
                    {0.15f, 0.08f, 0.12f}, Color(0.62f, 0.62f, 0.66f, 1.f));
        }
    }
}

void BuildEffects(Engine& engine, const CrowdOptions& options) {
    for (int i = 0; i < options.arrows; ++i) {
        GameObject& arrow = engine.CreateObject("Arrow");
        AddPart(engine, arrow.transform(), "Shaft", PrimitiveMesh::Cube, {0.f, 0.f, 0.f},
                {0.01f, 0.01f, 0.12f}, Color(0.55f, 0.4f, 0.25f, 1.f));
        // The trail sits on the arrow's root, the object Flight moves, and not on the shaft below
        // it.
        auto& trail = arrow.AddComponent<TrailRenderer>();
        trail.startWidth = 0.03f;
        trail.startColor = (i % 2 ? kEnemy : kAlly) * glm::vec4(1, 1, 1, 0.8f);
        trail.endColor = Color(1.f, 1.f, 1.f, 0.f);
        // The arrow gets no position here; Flight's first Update places it from these fields. Even
        // arrows fly from the allies, odd ones from the enemies. The end is mirrored and drawn in,
        // so paths cross: x = -0.4 lands at 0.28.
        auto& flight = arrow.AddComponent<Flight>();
        const float x = static_cast<float>(i % 6) * 0.15f - 0.4f;
        flight.from = {x, 0.15f, i % 2 ? 2.6f : 0.8f};
        flight.to = {-x * 0.7f, 0.1f, i % 2 ? 0.8f : 2.6f};
        // Spreads the launches evenly over one flight: of 24 arrows, number 6 starts a quarter of
        // the way along.
        flight.phase = static_cast<float>(i) / static_cast<float>(options.arrows > 0 ? options.arrows : 1);
    }
    for (int i = 0; i < options.particleSystems; ++i) {
        GameObject& burst = engine.CreateObject("Hit");
        burst.transform().SetPosition(
            {static_cast<float>(i % 4) * 0.25f - 0.375f, 0.12f, 1.5f + static_cast<float>(i / 4) * 0.2f});
        auto& ps = burst.AddComponent<ParticleSystem>();
        ps.loop = true;
        // 80 a second, each living 0.4 to 0.8 s, would hold 32 to 64 alive even without the burst;
        // maxParticles caps that at 60, which bounds the load of one system.
        ps.rateOverTime = 80.f;
        ps.burstCount = 10;
        ps.maxParticles = 60;
        ps.startLifetime = {0.4f, 0.8f};
        ps.startSpeed = {0.3f, 0.8f};
        ps.startSize = {0.02f, 0.05f};
        ps.gravityModifier = 0.3f;
        ps.startColorMin = i % 2 ? kEnemy : kAlly;
        ps.startColorMax = Color(1.f, 0.95f, 0.7f, 1.f);
        ps.useColorOverLifetime = true;
        ps.colorOverLifetime.colorKeys = {{Color(1.f), 0.f}, {Color(1.f), 1.f}};
        ps.colorOverLifetime.alphaKeys = {{1.f, 0.f}, {0.f, 1.f}};
        ps.Play();
    }
    for (int i = 0; i < options.splashes; ++i) {
        GameObject& splash = engine.CreateObject("Splash");
        // The track's top is at y = 0, so the small height keeps the splash just above it instead
        // of in the same plane.
        splash.transform().SetPosition(
            {static_cast<float>(i % 5) * 0.2f - 0.4f, 0.002f, 1.f + static_cast<float>(i / 5) * 0.35f});
        splash.transform().SetLocalScale(glm::vec3(0.22f));
        // Sprites repeat every five splashes, which is also the row length, so a column shows one
        // picture; the turn of 5 * 47 = 235 degrees between its rows keeps the copies from looking
        // alike.
        splash.transform().SetEulerAngles({0.f, static_cast<float>(i) * 47.f, 0.f});
        auto& sprite = splash.AddComponent<SpriteRenderer>();
        sprite.sprite = "splash" + std::to_string(i % 5 + 1);
        sprite.color = (i % 2 ? kEnemy : kAlly) * glm::vec4(1, 1, 1, 0.85f);
    }
    GameObject& praise = engine.CreateObject("Praise");
    praise.transform().SetPosition({0.f, 0.7f, 1.9f});
    auto& word = praise.AddComponent<TextMesh>();
    word.text = "AWESOME!";
    word.color = Color(1.f, 0.85f, 0.2f, 1.f);
    word.characterSize = 0.22f;
}

UIElement& AddElement(Engine& engine, Transform& parent, const char* name, glm::vec2 position,
                      glm::vec2 size) {
    GameObject& object = engine.CreateObject(name, &parent);
    auto& element = object.AddComponent<UIElement>();
    element.SetSize(size);
    element.SetAnchoredPosition(position);
    return element;
}

void BuildGrid(Engine& engine) {
    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // The canvas and the offsets below use the screen size as it is at this moment, so whatever
    // sets that size has to run before the scene is built.
    canvasObject.AddComponent<UIElement>().SetSize(glm::vec2(engine.screenSize()));
    Transform& canvas = canvasObject.transform();

    const glm::vec2 screen(engine.screenSize());
    // Measured from the canvas centre: half the screen down, then 190 up. With a height of 340 the
    // panel's lower edge is 20 above the bottom of the screen.
    UIElement& panel =
        AddElement(engine, canvas, "GridPanel", {0.f, -screen.y * 0.5f + 190.f}, {500.f, 340.f});
    auto& panelImage = panel.gameObject().AddComponent<Image>();
    panelImage.color = Color(0.2f, 0.24f, 0.38f, 0.92f);
    panelImage.cornerRadius = 24.f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            // Centres the 5 by 3 slots on the panel, row 0 at the top: x runs from -192 to 192, y
            // from 104 to -104. Steps of 96 and 104 leave 10 between slots of 86 by 94.
            const glm::vec2 p(static_cast<float>(col - 2) * 96.f, static_cast<float>(1 - row) * 104.f);
            UIElement& slot = AddElement(engine, panel.transform(), "Slot", p, {86.f, 94.f});
            auto& slotImage = slot.gameObject().AddComponent<Image>();
            slotImage.color = Color(0.32f, 0.37f, 0.54f, 1.f);
            slotImage.cornerRadius = 14.f;
            // Slots 3, 7 and 11 stay empty, which leaves 12 cards. The slot's own image is already
            // made by then, so the free place still shows.
            if ((row * 5 + col) % 4 == 3) continue;  // a few free slots
            const bool archer = (row + col) % 2 == 1;
            UIElement& card = AddElement(engine, slot.transform(), "Card", {0.f, 0.f}, {80.f, 88.f});
            auto& cardImage = card.gameObject().AddComponent<Image>();
            cardImage.color = archer ? Color(0.98f, 0.86f, 0.5f, 1.f) : Color(0.6f, 0.86f, 0.98f, 1.f);
            cardImage.cornerRadius = 12.f;
            UIElement& icon = AddElement(engine, card.transform(), "Icon", {0.f, 6.f}, {58.f, 58.f});
            icon.gameObject().AddComponent<Image>().sprite = archer ? "bow" : "sword";
            UIElement& badge = AddElement(engine, card.transform(), "Level", {26.f, -30.f}, {30.f, 30.f});
            auto& label = badge.gameObject().AddComponent<TextLabel>();
            // Levels 1 to 4 by position: row 1, column 2 gives 5 % 4 = 1, so the card reads 2.
            label.text = std::to_string(1 + (row * 3 + col) % 4);
            label.fontSize = 22.f;
            label.outlineColor = Color(0.1f, 0.1f, 0.2f, 1.f);
        }
    UIElement& coins =
        AddElement(engine, canvas, "Coins", {screen.x * 0.5f - 90.f, screen.y * 0.5f - 40.f}, {150.f, 50.f});
    auto& coinsLabel = coins.gameObject().AddComponent<TextLabel>();
    coinsLabel.text = "1 250";
    coinsLabel.fontSize = 34.f;
    coinsLabel.outlineColor = Color(0.2f, 0.1f, 0.f, 1.f);
    UIElement& coinIcon = AddElement(engine, canvas, "CoinIcon",
                                     {screen.x * 0.5f - 190.f, screen.y * 0.5f - 40.f}, {44.f, 44.f});
    coinIcon.gameObject().AddComponent<Image>().sprite = "coin";
}

}  // namespace

void BuildCrowdScene(Engine& engine, const CrowdOptions& options) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50.f;
    cameraObject.transform().SetPosition({0.f, 2.2f, -0.9f});
    // Tilted 42 degrees down from a height of 2.2, the view's centre meets the ground about 2.44
    // ahead, near z = 1.54, between the two front rows at 1.45 and 1.85.
    cameraObject.transform().SetRotation(Euler(42.f, 0.f, 0.f));

    BuildTrack(engine);
    // Two blocks facing each other across the middle of the view, archers in the back rows.
    const int perRow = 8;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < options.soldiersPerSide; ++i) {
            // Rows fill from the front, and each further one stands 0.13 back from the enemy. With
            // 40 a side there are 5 rows: the first 16 soldiers carry swords, the other 24 bows,
            // and the allies' last row is at z = 0.93.
            const int row = i / perRow, col = i % perRow;
            const float x = (static_cast<float>(col) - (perRow - 1) * 0.5f) * 0.12f;
            const float z =
                side == 0 ? 1.45f - static_cast<float>(row) * 0.13f : 1.85f + static_cast<float>(row) * 0.13f;
            BuildSoldier(engine, {x, 0.f, z}, side == 0, row >= 2, static_cast<float>(i) * 0.7f);
        }
    BuildEffects(engine, options);
    if (options.grid) BuildGrid(engine);
}

}  // namespace mf::bench
