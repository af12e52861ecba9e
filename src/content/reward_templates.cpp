/*
 * Builds what the player gets for taking a castle: the chest, its coins, the fireworks and paint,
 * and the screen dimming and coin counter. Piece and Burst make the coloured parts and particle
 * systems that the builders combine. The chest template keeps the coin template, and
 * AddCastleRewards places a hidden chest and hands it, with the launcher, to the castle's manager.
 * The HUD is built separately, on canvases of its own.
 */
#include "content/reward_templates.hpp"

#include <memory>

#include "army/castle_manager.hpp"
#include "army/celebration_launcher.hpp"
#include "hud/black_screen_chest.hpp"
#include "hud/chest_animation.hpp"
#include "hud/chest_lid.hpp"
#include "hud/coins.hpp"
#include "hud/gold.hpp"
#include "hud/rotator.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/particles.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"
#include "state/common.hpp"

namespace mf {

namespace {

// How far below the top edge the counter's corner lies: the progress bar's height and a margin.
constexpr float kCoinCornerDrop = 64.f;

Color Hex(const char* hex) {
    return Common::ColorFromHex(hex);
}

// Position and scale are local, so a piece parented to another piece also takes on that parent's
// scale.
GameObject& Piece(Engine& e, const char* name, Transform& parent, PrimitiveMesh mesh, glm::vec3 position,
                  glm::vec3 scale, const char* color) {
    GameObject& part = e.CreateObject(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = Hex(color);
    return part;
}

// Makes a one-shot burst that waits to be played. The count is both the burst and the particle
// cap, and speeds run from 60% of the given value up to it: 2.2 gives 1.32 to 2.2. Callers change
// the returned system where they need something else.
ParticleSystem& Burst(Engine& e, const char* name, Transform& parent, glm::vec3 position, int count,
                      const char* colorA, const char* colorB, float speed, float gravity) {
    GameObject& o = e.CreateObject(name, &parent);
    o.transform().SetLocalPosition(position);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.duration = 1.2f;
    ps.burstCount = count;
    ps.maxParticles = count;
    ps.startLifetime = {0.7f, 1.3f};
    ps.startSpeed = {speed * 0.6f, speed};
    ps.startSize = {0.05f, 0.11f};
    ps.startColorMin = Hex(colorA);
    ps.startColorMax = Hex(colorB);
    ps.gravityModifier = gravity;
    ps.shape = ParticleSystem::Shape::Sphere;
    ps.shapeRadius = 0.05f;
    ps.sizeOverLifetimeEnd = 0.3f;
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime.colorKeys = {{Color(1.f), 0.f}, {Color(1.f), 1.f}};
    // Full strength until 60% of the particle's life, then a fade to nothing.
    ps.colorOverLifetime.alphaKeys = {{1.f, 0.f}, {1.f, 0.6f}, {0.f, 1.f}};
    ps.additive = true;  // sparks light up the dimmed screen behind the chest
    return ps;
}

std::shared_ptr<AnimatorController> ChestClips() {
    auto clips = std::make_shared<AnimatorController>();
    clips->name = "Chest";
    clips->states = {
        {"ChestIdle", 1.f, true, "idle"}, {"Opening", 0.7f, false, "rattle"}, {"CanOpen", 1.f, true, "open"}};
    return clips;
}

// Builds the chest from simple shapes with its bottom at y 0. What must open with the lid hangs
// from the hinge; the rest hangs from the model. Overlapping parts differ by a few thousandths so
// that their faces never share a plane and flicker.
void ComposeChestModel(Engine& e, Transform& model) {
    const char* wood = "a0622d";
    const char* woodDark = "7a461f";
    const char* metal = "ffc93c";
    // Front (lock) on the model's −z.
    Piece(e, "Base", model, PrimitiveMesh::Cube, {0.f, 0.1f, 0.f}, {0.5f, 0.2f, 0.32f}, wood);
    // Its top, 0.195 + 0.01 = 0.205, stands just above the base's 0.2, so the glowing filling is
    // not buried in the wood.
    Piece(e, "Inside", model, PrimitiveMesh::Cube, {0.f, 0.195f, 0.f}, {0.44f, 0.02f, 0.26f}, "ffe27a")
        .GetComponent<MeshRenderer>()
        ->emissive = true;
    // At 0.21 by 0.33 against the base's 0.2 by 0.32, the bands stand 0.005 proud of the wood.
    for (float x : {-0.2f, 0.2f})
        Piece(e, "Band", model, PrimitiveMesh::Cube, {x, 0.1f, 0.f}, {0.05f, 0.21f, 0.33f}, metal);
    Piece(e, "Foot", model, PrimitiveMesh::Cube, {0.f, 0.01f, 0.f}, {0.52f, 0.02f, 0.34f}, woodDark);

    // The lid turns about its hinge at the top of the back.
    GameObject& hinge = e.CreateObject("LidHinge", &model);
    // The base is 0.2 high and 0.32 deep, so its top back edge lies at y 0.2, z 0.16. The lid's
    // parts take z -0.16 to come back over the base.
    hinge.transform().SetLocalPosition({0.f, 0.2f, 0.16f});
    Transform& h = hinge.transform();
    Piece(e, "Lid", h, PrimitiveMesh::Cube, {0.f, 0.05f, -0.16f}, {0.5f, 0.1f, 0.32f}, wood);
    // The lid's underside, seen once it stands open.
    Piece(e, "LidInner", h, PrimitiveMesh::Cube, {0.f, -0.002f, -0.16f}, {0.44f, 0.01f, 0.26f}, "5c3517");
    // The quarter turn about z lays the cylinder along the chest: its 0.5 runs with the lid's
    // width and its 0.16 becomes the height.
    Piece(e, "LidTop", h, PrimitiveMesh::Cylinder, {0.f, 0.1f, -0.16f}, {0.16f, 0.5f, 0.3f}, woodDark)
        .transform()
        .SetLocalEulerAngles({0.f, 0.f, 90.f});
    for (float x : {-0.2f, 0.2f})
        Piece(e, "LidBand", h, PrimitiveMesh::Cube, {x, 0.06f, -0.16f}, {0.05f, 0.11f, 0.33f}, metal);
    // From the hinge this is z 0.16 - 0.325 = -0.165, just in front of the chest's face. It
    // straddles the seam and lifts with the lid.
    Piece(e, "Lock", h, PrimitiveMesh::Cube, {0.f, 0.f, -0.325f}, {0.09f, 0.11f, 0.03f}, metal);

    auto& lid = model.gameObject().AddComponent<ChestLid>();
    lid._lid = &h;
    // Burst with a count of 0 also sets the particle cap to 0, so the cap below must be raised or
    // the steady rate could emit nothing. At 14 a second and at most 1.3 seconds of life, about 18
    // are alive at once, well under 40. The slightly negative gravity lets them drift upwards.
    ParticleSystem& twinkle =
        Burst(e, "Twinkle", model, {0.f, 0.15f, 0.f}, 0, "fffbe0", "ffd95a", 0.25f, -0.05f);
    twinkle.loop = true;
    twinkle.rateOverTime = 14.f;
    twinkle.maxParticles = 40;
    twinkle.shape = ParticleSystem::Shape::Sphere;
    twinkle.shapeRadius = 0.4f;
    twinkle.startSize = {0.03f, 0.07f};
    lid._twinkle = &twinkle;
}

}  // namespace

TemplatePtr GoldBurstTemplate() {
    static const TemplatePtr tpl = MakeTemplate("SingleCoins", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("SingleCoins");
        root.layer = kChestLayer;
        // All the coins start at the root's origin; nothing here spreads them out.
        for (int i = 0; i < 25; ++i) {
            GameObject& piece = Piece(e, "Gold", root.transform(), PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f},
                                      {0.07f, 0.012f, 0.07f}, "ffcf3f");
            // The turns repeat after ten coins: coin 13 gets 36 * 3 = 108 degrees.
            piece.transform().SetLocalEulerAngles({0.f, 36.f * static_cast<float>(i % 10), 0.f});
            // Scaled by the coin it hangs from: narrower (0.8) but thicker (1.1), so it shows as a
            // bright disc on both faces.
            auto& rim = Piece(e, "Rim", piece.transform(), PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f},
                              {0.8f, 1.1f, 0.8f}, "ffe066");
            rim.GetComponent<MeshRenderer>()->emissive = true;
            piece.AddComponent<Rigidbody>();
            piece.AddComponent<Collider>();  // a box the size of the coin: it lands on the floor
            piece.AddComponent<Gold>();
        }
        return root;
    });
    return tpl;
}

TemplatePtr ChestTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Chest", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("Chest");
        root.layer = kChestLayer;
        GameObject& model = e.CreateObject("Model", &root.transform());
        // Turned round so the lock faces the camera the chest itself faces while it glides in.
        model.transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
        // Lowered so that the root's origin falls inside the body, not under its foot; the chest
        // then turns about a point near its middle.
        model.transform().SetLocalPosition({0.f, -0.12f, 0.f});
        auto& animator = model.AddComponent<Animator>();
        animator.controller = ChestClips();
        // Off as built, so no clip moves the model until the animator is enabled.
        animator.SetEnabled(false);
        auto& trail = model.AddComponent<TrailRenderer>();
        trail.time = 0.35f;
        trail.startWidth = 0.16f;
        trail.startColor = Hex("fff1b3");
        trail.endColor = Color(1.f, 0.95f, 0.7f, 0.f);
        ComposeChestModel(e, model.transform());

        root.AddComponent<Rigidbody>();
        auto& chest = root.AddComponent<ChestAnimation>();
        chest._chestParticles =
            &Burst(e, "Sparkle", root.transform(), {0.f, 0.1f, 0.f}, 40, "fff3b0", "ffc93c", 2.2f, 0.4f);
        // Only the template is kept; no coins are made along with the chest.
        chest._singleCoins = GoldBurstTemplate();
        return root;
    });
    return tpl;
}

// Adds the manager and its effects to a castle that already exists. Call it once per castle, since
// each call adds another manager, launcher and chest.
void AddCastleRewards(Engine& e, GameObject& castle) {
    Transform& t = castle.transform();
    auto& castleManager = castle.AddComponent<CastleManager>();
    // A castle without a "Tinted" child is accepted; its renderer list just stays empty.
    if (Transform* tinted = t.Find("Tinted"))
        for (MeshRenderer* r : tinted->gameObject().GetComponentsInChildren<MeshRenderer>(true))
            castleManager._rendererList.push_back(r);

    GameObject& fireworks = e.CreateObject("Celebration", &t);
    // The shells turn slowly round the keep, so each volley bursts somewhere new.
    fireworks.AddComponent<Rotator>().speed = 40.f;
    auto& launcher = fireworks.AddComponent<CelebrationLauncher>();
    const struct {
        glm::vec3 at;
        const char* a;
        const char* b;
    } shells[] = {{{-0.7f, 1.5f, 0.f}, "ff5d8f", "ffd166"},
                  {{0.7f, 1.6f, 0.f}, "4cc9f0", "b8f2e6"},
                  {{0.f, 1.9f, 0.2f}, "ffd166", "ffffff"},
                  {{-0.35f, 2.1f, 0.3f}, "2ec4b6", "caffbf"},
                  {{0.4f, 2.f, 0.3f}, "c77dff", "ffc6ff"}};
    // The positions are local to the turning object, so the bursts circle the keep with it.
    for (const auto& shell : shells) {
        ParticleSystem& burst =
            Burst(e, "Firework", fireworks.transform(), shell.at, 70, shell.a, shell.b, 2.f, 0.15f);
        // Against a pale sky added light would wash out: the stars cover, large enough to read far off.
        burst.additive = false;
        burst.startSize = {0.1f, 0.2f};
        launcher._particles.push_back(&burst);
    }
    ParticleSystem& paint =
        Burst(e, "Paint", fireworks.transform(), {0.f, 0.7f, 0.f}, 90, "2ec4b6", "7ee8dc", 2.6f, 0.6f);
    paint.startSize = {0.08f, 0.16f};
    paint.additive = false;  // paint covers
    // Kept out of the volley list, so the launcher can tell the paint from the fireworks.
    launcher._paintParticle = &paint;
    castleManager._celebLauncher = &launcher;

    // Inside the keep, beside the castle rather than under it.
    Transform* site = t.parent();
    GameObject& chest = e.Instantiate(ChestTemplate(), site);
    // The point is given in the castle's space and set in world space, because the chest's parent
    // is the castle's parent. The castle's turn and scale thus move the spot without stretching
    // the chest: at scale 2, unturned, it lies 0.9 above the castle's origin.
    chest.transform().SetPosition(t.TransformPoint({0.f, 0.45f, 0.2f}));
    // Hidden from the start; the manager holds the reference needed to bring it out.
    chest.SetActive(false);
    castleManager._chest = chest.GetComponent<ChestAnimation>();
}

void BuildRewardHud(Engine& e) {
    const glm::vec2 screen(e.screenSize());
    GameObject& dimCanvas = e.CreateObject("ChestDimCanvas");
    dimCanvas.AddComponent<Canvas>();
    dimCanvas.AddComponent<UIElement>().SetSize(screen);

    GameObject& dim = e.CreateObject("BlackScreenChest", &dimCanvas.transform());
    // Larger than any screen it may be resized to.
    dim.AddComponent<UIElement>().SetSize(screen * 4.f);
    auto& dimImage = dim.AddComponent<Image>();
    // Alpha 0: the dimming is there from the start but cannot be seen.
    dimImage.color = Color(0.05f, 0.03f, 0.12f, 0.f);
    // It covers the whole screen, so it must not take the presses meant for what lies under it.
    dimImage.raycastTarget = false;
    dim.AddComponent<BlackScreenChest>();

    // The counter itself is the coin icon; the label sits to its left. Its corner starts just under the
    // progress bar, which runs along the top edge.
    GameObject& counterCanvas = e.CreateObject("CoinCanvas");
    counterCanvas.AddComponent<Canvas>();
    counterCanvas.AddComponent<UIElement>().SetSize(screen);
    GameObject& corner = e.CreateObject("CoinCorner", &counterCanvas.transform());
    auto& cornerRect = corner.AddComponent<UIElement>();
    // Anchor and pivot share the top right corner, so the box stays flush with the right edge at
    // any screen width and reaches from 64 to 184 below the top.
    cornerRect.anchor = cornerRect.pivot = {1.f, 1.f};
    cornerRect.SetSize({240.f, 120.f});
    cornerRect.SetAnchoredPosition({0.f, -kCoinCornerDrop});
    GameObject& counter = e.CreateObject("Coins", &corner.transform());
    auto& el = counter.AddComponent<UIElement>();
    el.anchor = {1.f, 1.f};
    el.SetSize({56.f, 56.f});
    auto& icon = counter.AddComponent<Image>();
    icon.sprite = "coin";
    icon.raycastTarget = false;

    GameObject& label = e.CreateObject("Amount", &counter.transform());
    label.AddComponent<UIElement>().SetSize({40.f, 48.f});
    auto& text = label.AddComponent<TextLabel>();
    text.fontSize = 44.f;
    text.alignment = TextLabel::Align::Right;
    text.color = Color(1.f);
    text.outlineColor = Hex("3a2a5c");
    // Coins sits on the icon's object and reaches the number through this pointer.
    counter.AddComponent<Coins>()._text = &text;
}

}  // namespace mf
