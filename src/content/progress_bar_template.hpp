#pragma once
// The level's progress bar at the top of the screen, on its own canvas.

#include "platform/template.hpp"

namespace mf {

TemplatePtr ProgressBarTemplate();

}  // namespace mf
