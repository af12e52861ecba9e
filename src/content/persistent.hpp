#pragma once
// The object that lives for the whole run: the game state, the time control and the black overlay.
// Every scene instantiates it first; the copy of a reloaded scene removes itself.

#include "platform/template.hpp"

namespace mf {

TemplatePtr PersistentTemplate();

}  // namespace mf
