#pragma once
// The frame-rate label in the top-left corner, above every other canvas, kept for the whole run.

#include "platform/template.hpp"

namespace mf {

class Engine;
class GameObject;

TemplatePtr FpsReadoutTemplate();
// Puts the readout on screen for the rest of the run.
GameObject& ShowFpsReadout(Engine& engine);

}  // namespace mf
