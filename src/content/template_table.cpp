/*
 * Gathers templates under the string keys that spawn them. The full list starts from the battle
 * list and adds the saw blade, and the key set is read off that list, so the two cannot drift
 * apart.
 */
#include "content/template_table.hpp"

#include "content/arrow_template.hpp"
#include "content/unit_templates.hpp"
#include "content/world_templates.hpp"

namespace mf {

std::vector<TemplateReference> BattleTemplateTable() {
    std::vector<TemplateReference> table = {{"human", SoldierTemplate()}, {"arrow", ArrowTemplate()}};
    // 1 to 5 is the whole range SplashTemplate accepts; a sixth turn would throw.
    for (int i = 1; i <= 5; ++i)
        table.push_back({"splash" + std::to_string(i), SplashTemplate(i)});
    return table;
}

std::vector<TemplateReference> GameTemplateTable() {
    std::vector<TemplateReference> table = BattleTemplateTable();
    table.push_back({"groundSawblade", SawbladeTrapTemplate()});
    return table;
}

std::set<std::string> GameTemplateKeys() {
    std::set<std::string> keys;
    for (const TemplateReference& ref : GameTemplateTable())
        keys.insert(ref.key);
    return keys;
}

}  // namespace mf
