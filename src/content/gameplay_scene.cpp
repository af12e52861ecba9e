#include "content/gameplay_scene.hpp"

#include "content/battle_scene.hpp"
#include "content/grid_templates.hpp"
#include "content/persistent.hpp"
#include "content/reward_templates.hpp"
#include "content/template_table.hpp"
#include "content/unit_templates.hpp"
#include "content/world_templates.hpp"
#include "flow/black_screen_overlay.hpp"
#include "hud/wow_effect_flag.hpp"
#include "level/map_loader.hpp"
#include "level/templates_reference.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

namespace {
// Uncovers the screen once the level is built, as the first praise word of a level does.
class UncoverOnLoad : public Behaviour {
public:
    void Start() override {
        if (!WowEffectFlags::needBlackscreen || !BlackScreenOverlay::instance) return;
        WowEffectFlags::needBlackscreen = false;
        BlackScreenOverlay::instance->SetOpacity(1.f);
        BlackScreenOverlay::instance->Hide();
    }
};
}  // namespace

void BuildGamePlayScene(Engine& engine) {
    engine.Instantiate(PersistentTemplate());

    GameObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<Camera>().fieldOfView = 50.f;
    camera.transform().SetPosition({0.f, 2.6f, -2.2f});
    camera.transform().SetRotation(Euler(38.f, 0.f, 0.f));
    // The chest camera: the castle switches it on as it throws the chest.
    GameObject& chestCamera = engine.CreateObject("ChestCamera", &camera.transform());
    auto& chestView = chestCamera.AddComponent<Camera>();
    chestView.depth = -1;
    chestView.overlayLayer = kChestLayer;
    chestCamera.SetActive(false);

    // The level's world is built under the map loader, which stands at the origin.
    GameObject& loaderObject = engine.CreateObject("MapLoader");
    auto& loader = loaderObject.AddComponent<MapLoader>();
    loader._groundTemplate = GroundTileTemplate();
    loader._bossGroundTemplate = BossGroundTemplate();
    loader._wallTemplate = WallTemplate();
    loader._landscapeLst = LandscapeTemplates();
    loaderObject.AddComponent<TemplatesReference>().templatesReference = GameTemplateTable();

    BuildPresentationTables(engine);
    BuildBattlePieces(engine);
    BuildGridPieces(engine);
    BuildRewardHud(engine);
    engine.CreateObject("Uncover").AddComponent<UncoverOnLoad>();
}

}  // namespace mf
