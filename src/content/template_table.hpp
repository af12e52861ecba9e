#pragma once
// The game's template table: every key a chunk record or a behaviour may name.

#include <set>
#include <string>
#include <vector>

#include "level/templates_reference.hpp"

namespace mf {

// What the soldiers themselves spawn: the soldier, the arrow and the five splashes.
std::vector<TemplateReference> BattleTemplateTable();
std::vector<TemplateReference> GameTemplateTable();
std::set<std::string> GameTemplateKeys();

}  // namespace mf
