#pragma once
// The end of a level as the player sees it: the castle's celebration and reward chest, the gold burst,
// the coin counter and the chest's dimming layer.

#include "platform/template.hpp"

namespace mf {

class Engine;
class GameObject;
class Transform;

// The layer of the presented chest and its gold: the chest camera draws it over the dimming layer.
constexpr int kChestLayer = 8;

// The reward chest (inactive until the castle throws it), its clip set and the gold burst it spills.
TemplatePtr ChestTemplate();
// 25 gold pieces, each a falling coin with a Gold behaviour.
TemplatePtr GoldBurstTemplate();
// Makes the castle model a capturable castle: the colour driver, its fireworks and paint burst, and the
// chest, placed inside the keep as a sibling of the castle (the castle's bounce must not shake it).
void AddCastleRewards(Engine& engine, GameObject& castle);
// The coin counter's canvas (top-right corner) and the chest's dimming layer.
void BuildRewardHud(Engine& engine);

}  // namespace mf
