#pragma once
// The tutorials' pieces: the dimming layer over the world, the movement hint's bar with its hand, and
// the merge tutorial's hand over the grid.

namespace mf {

class Engine;

// In the current scene: a dimming canvas under the grid's and a hint canvas over it, both one canvas
// pixel per screen pixel and centred like the grid's, so slot positions carry over unchanged.
void BuildTutorialPieces(Engine& engine);

}  // namespace mf
