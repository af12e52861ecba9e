#include "content/grid_templates.hpp"

#include "army/army_position.hpp"
#include "content/card_face.hpp"
#include "content/grid_panel.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_ball.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "platform/engine.hpp"
#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"
#include "state/common.hpp"

namespace mf {

namespace {

Color Hex(const char* hex) {
    return Common::ColorFromHex(hex);
}

constexpr float kTemplateSide = 100.f;  // cards and slots are resized to the grid's pitch on set-up
constexpr float kTagSide = 32.f;

GameObject& UiObject(Engine& e, const char* name, Transform* parent, glm::vec2 size) {
    GameObject& o = e.CreateObject(name, parent);
    o.AddComponent<UIElement>().SetSize(size);
    return o;
}

Image& AddImage(GameObject& o, const char* sprite, Color color, float cornerRadius, bool raycastTarget) {
    Image& image = o.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = raycastTarget;
    return image;
}

}  // namespace

TemplatePtr CardTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Card", [](Engine& e) -> GameObject& {
        const glm::vec2 side(kTemplateSide);
        GameObject& card = UiObject(e, "Card", nullptr, side);
        // The tile itself is what the finger presses.
        AddImage(card, "", Hex("fdf6e3"), 16.f, true);
        ItemSlot& item = card.AddComponent<ItemSlot>();
        // Indexed by class: warrior, tank, archer.
        item._iconArray = {"sword", "shield", "bow"};
        item._iconSubArray = {"sword", "shield", "bow"};

        // The drained part of the health shows this red copy of the icon: a hurt card reads as bleeding,
        // not as locked.
        GameObject& under = UiObject(e, "UnderIcon", &card.transform(), side);
        AddImage(under, "", Hex("e63946"), 0.f, false);
        // Under the icon and the tag: the frame only rims the card.
        GameObject& frame = UiObject(e, "TierFrame", &under.transform(), side);
        CardFace& face = card.AddComponent<CardFace>();
        face._frame = &AddImage(frame, "", Hex("ffffff00"), 0.f, false);

        GameObject& window = UiObject(e, "HealthWindow", &card.transform(), side);
        window.AddComponent<RectMask>();
        GameObject& icon = UiObject(e, "Icon", &window.transform(), side);
        AddImage(icon, "", Hex("2ec4b6"), 0.f, false);

        GameObject& tag = UiObject(e, "LevelTag", &card.transform(), glm::vec2(kTagSide));
        UIElement& tagRt = *tag.GetComponent<UIElement>();
        tagRt.anchor = {0.f, 1.f};  // the card's top-left corner
        face._tag = &tagRt;
        tagRt.SetAnchoredPosition(
            {kTagSide * 0.5f - face.tagOverhang, -(kTagSide * 0.5f - face.tagOverhang)});
        AddImage(tag, "circle", Hex("06d6a0"), kTagSide * 0.5f, false);
        GameObject& number = UiObject(e, "LevelText", &tag.transform(), glm::vec2(kTagSide));
        TextLabel& text = number.AddComponent<TextLabel>();
        text.text = "1";
        text.fontSize = 22.f;
        // ItemSlot picks the number's colour that reads on the tag's colour.
        text.color = Hex("ffffff");
        // A white rim round the tag parts it from the card and the icon under it.
        GameObject& rim = UiObject(e, "LevelRim", &tag.transform(), glm::vec2(kTagSide * 1.12f));
        AddImage(rim, "tag_rim", Hex("ffffff"), 0.f, false);
        return card;
    });
    return tpl;
}

TemplatePtr SlotTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Slot", [](Engine& e) -> GameObject& {
        GameObject& slot = UiObject(e, "Slot", nullptr, glm::vec2(kTemplateSide));
        AddImage(slot, "", Hex("1c1d2e"), 14.f, false);
        slot.AddComponent<Slot>()._itemSlotTemplate = CardTemplate();
        return slot;
    });
    return tpl;
}

TemplatePtr MergeBallTemplate() {
    static const TemplatePtr tpl = MakeTemplate("MergeBall", [](Engine& e) -> GameObject& {
        GameObject& ball = e.CreateObject("MergeBall");
        ball.transform().SetLocalScale(glm::vec3(0.06f));
        MeshRenderer& mesh = ball.AddComponent<MeshRenderer>();
        mesh.mesh = PrimitiveMesh::Sphere;
        mesh.emissive = true;
        TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
        trail.time = 0.3f;
        trail.startWidth = 0.07f;
        trail.endWidth = 0.f;
        // A glow of sparks shed along the flight, adding light to the trail.
        GameObject& glow = e.CreateObject("Glow", &ball.transform());
        auto& sparks = glow.AddComponent<ParticleSystem>();
        sparks.loop = true;
        sparks.duration = 1.f;
        sparks.burstCount = 0;
        sparks.rateOverTime = 70.f;
        sparks.maxParticles = 60;
        sparks.startLifetime = {0.2f, 0.4f};
        sparks.startSpeed = {0.05f, 0.2f};
        sparks.startSize = {0.05f, 0.1f};
        sparks.startColorMin = Common::ColorFromHex("bff7ef");
        sparks.startColorMax = Common::ColorFromHex("fffbe6");
        sparks.shapeRadius = 0.2f;
        sparks.sizeOverLifetimeEnd = 0.2f;
        sparks.additive = true;
        sparks.useColorOverLifetime = true;
        sparks.colorOverLifetime.colorKeys = {{Color(1.f), 0.f}, {Color(1.f), 1.f}};
        sparks.colorOverLifetime.alphaKeys = {{1.f, 0.f}, {0.f, 1.f}};
        ball.AddComponent<MergeBall>();
        return ball;
    });
    return tpl;
}

void BuildGridPieces(Engine& engine) {
    const glm::vec2 screen(engine.screenSize());
    GameObject& canvasObject = UiObject(engine, "ScreenCanvas", nullptr, screen);
    canvasObject.AddComponent<Canvas>();
    // Before the grid: drawn under the slots.
    GameObject& lip = UiObject(engine, "GridPanelLip", &canvasObject.transform(), glm::vec2(0.f));
    GameObject& panel = UiObject(engine, "GridPanel", &canvasObject.transform(), glm::vec2(0.f));
    GridPanel& board = panel.AddComponent<GridPanel>();
    AddImage(lip, "", Hex("4a4e69"), board.cornerRadius, false);
    AddImage(panel, "", Hex("2b2d42"), board.cornerRadius, false);
    board._lip = lip.GetComponent<UIElement>();
    for (GameObject* o : {&lip, &panel})
        o->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
    GameObject& gridObject = UiObject(engine, "MergeGrid", &canvasObject.transform(), screen);
    MergeGridManager& grid = gridObject.AddComponent<MergeGridManager>();
    grid._slotTemplate = SlotTemplate();
    // The formation may be built after the grid; InitGrid then takes the scene's instance.
    grid._armyPosition = ArmyPosition::instance;
}

}  // namespace mf
