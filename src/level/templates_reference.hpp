#pragma once
// The template table: text keys to object templates. Chunk records name their objects by these keys, and
// several behaviours clone through it ("human", "arrow", "groundSawblade", "splash1" … "splash5").

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ordered_map.hpp"

namespace mf {

struct TemplateReference {
    std::string key;
    TemplatePtr template_;  // `template` is a keyword here
};

class TemplatesReference : public Behaviour {
public:
    static inline Instance<TemplatesReference> instance;

    std::vector<TemplateReference> templatesReference;  // as the designer set it
    OrderedMap<TemplatePtr> templatesRefDict;           // for lookups, filled by BuildReferences

    void Awake() override { instance = this; }
    // Once. A duplicate key stops it with the map's error, leaving the table incomplete.
    void BuildReferences();
    bool isBuild() const { return _isBuild; }

private:
    bool _isBuild = false;
};

}  // namespace mf
