#pragma once
// The sound and vibration toggles of the level HUD: a column of two buttons at the screen's left edge.

#include "platform/template.hpp"

namespace mf {

TemplatePtr SettingsTogglesTemplate();

}  // namespace mf
