#pragma once
// The world around the battle, as the level designer sets it up: ground tiles, the boss ground with its
// castle, walls, landscapes with their decor, and the saw-blade trap. Everything is composed of the
// engine's low-poly primitives. Sizes: the track is 1 unit wide, a soldier about 0.15 to 0.2 tall.

#include <vector>

#include "platform/template.hpp"

namespace mf {

// One track tile, 1 x 1, covered by RandomGround with 5 x 5 small tiles.
TemplatePtr GroundTileTemplate();
// A small tile of unit size for RandomGround; its colour is set when it is laid.
TemplatePtr TrackTileTemplate();
// The boss ground: 3 x 3 units of castle-variant tiles, with the castle (child "Castle") at its far end.
TemplatePtr BossGroundTemplate();
// The castle alone. The renderers that take a side's colour are under its child "Tinted".
TemplatePtr CastleTemplate();
// A unit cube, scaled by the map loader into the three walls around the landscape.
TemplatePtr WallTemplate();
// Landscape planes, 10 x 10 units at scale 1, each with a PlaneSalt and its own colours and decor.
std::vector<TemplatePtr> LandscapeTemplates();

// Decor pieces, standing on y = 0.
TemplatePtr RoundTreeTemplate();
TemplatePtr PineTreeTemplate();
TemplatePtr BushTemplate();
TemplatePtr RockTemplate();
TemplatePtr FlowersTemplate();
TemplatePtr CactusTemplate();
TemplatePtr SandstoneTemplate();
TemplatePtr DryBushTemplate();
TemplatePtr SnowPineTemplate();
TemplatePtr SnowRockTemplate();
TemplatePtr SnowmanTemplate();

// The saw-blade trap: blade (child 0, spinning), carriage and spark strip (children 1 and 2), a trigger
// volume on the root tagged "Obstacle", and the slot it cuts into the ground.
TemplatePtr SawbladeTrapTemplate();
TemplatePtr SawbladeHoleTemplate();

}  // namespace mf
