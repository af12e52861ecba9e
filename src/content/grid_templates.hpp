#pragma once
// The merge grid's pieces: the slot, the unit card, the merge ball, and the screen canvas that holds
// the grid manager.

#include "platform/template.hpp"

namespace mf {

class Engine;

// A square slot with its background; holds a Slot that clones CardTemplate().
TemplatePtr SlotTemplate();
// A unit card. Children by index: 0 under-icon, 1 clipping window (child 0: class icon), 2 level tag
// (child 0: level number).
TemplatePtr CardTemplate();
// The glowing ball that flies from a merged-away soldier to the survivor.
TemplatePtr MergeBallTemplate();
// The screen canvas (one canvas pixel per screen pixel, centred) and the MergeGridManager object on it,
// in the current scene.
void BuildGridPieces(Engine& engine);

}  // namespace mf
