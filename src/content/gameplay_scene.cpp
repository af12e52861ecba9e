#include "content/gameplay_scene.hpp"

#include "content/battle_scene.hpp"
#include "content/camera_rig.hpp"
#include "content/grid_templates.hpp"
#include "content/persistent.hpp"
#include "content/praise_word.hpp"
#include "content/progress_bar_template.hpp"
#include "content/reward_templates.hpp"
#include "content/settings_toggles.hpp"
#include "content/template_table.hpp"
#include "content/tutorial_templates.hpp"
#include "content/unit_templates.hpp"
#include "content/world_templates.hpp"
#include "level/map_loader.hpp"
#include "level/templates_reference.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

void BuildGamePlayScene(Engine& engine) {
    engine.Instantiate(PersistentTemplate());

    BuildCameraRig(engine);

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
    BuildTutorialPieces(engine);
    BuildRewardHud(engine);
    engine.Instantiate(ProgressBarTemplate());
    engine.Instantiate(SettingsTogglesTemplate());
    // A praise word greets every level; being the first of the scene, it uncovers the screen.
    GameObject& greeting =
        BuildPraiseWord(engine, "LevelStartWord", nullptr, {"Ready?", "Let's go!", "Charge!"});
    // Just ahead of the army, twice the size of a fallen enemy's word.
    greeting.transform().SetPosition({0.f, 0.4f, 0.1f});
    greeting.transform().SetLocalScale(glm::vec3(0.1f));
}

}  // namespace mf
