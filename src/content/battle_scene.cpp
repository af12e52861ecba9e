/*
 * Creates the fight manager and the army's two-level object: a mover at the start line with the
 * formation beneath it, so moving the mover carries the formation along.
 */
#include "content/battle_scene.hpp"

#include "army/army_mover.hpp"
#include "army/army_position.hpp"
#include "platform/engine.hpp"
#include "units/fight_manager.hpp"

namespace mf {

namespace {
// An empty object: an anchor gives only a transform.
TemplatePtr AllyAnchorTemplate() {
    static const TemplatePtr tpl =
        MakeTemplate("AllyAnchor", [](Engine& e) -> GameObject& { return e.CreateObject("AllyAnchor"); });
    return tpl;
}
}  // namespace

void BuildBattlePieces(Engine& engine) {
    engine.CreateObject("FightManager").AddComponent<FightManager>();

    // The mover stands on the track's centre line: the steering limits assume it.
    GameObject& mover = engine.CreateObject("ArmyMover");
    mover.transform().SetPosition({0.f, 0.f, kArmyStartZ});
    // This has to stay the mover's first child, so add any further children after it.
    GameObject& formation = engine.CreateObject("ArmyPosition", &mover.transform());
    formation.AddComponent<ArmyPosition>()._allyAnchorTemplate = AllyAnchorTemplate();
    mover.AddComponent<ArmyMover>();
}

}  // namespace mf
