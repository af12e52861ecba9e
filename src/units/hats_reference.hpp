/*
 * Keeps hat templates as a list of keyed records, from which waking builds a map for lookup.
 */
#pragma once
// Table of the hat templates.

#include <map>
#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

struct HatReference {
    HatsEnum key;
    TemplatePtr hat;
};

class HatsReference : public Behaviour {
public:
    static inline Instance<HatsReference> instance;
    std::vector<HatReference> hatsReference;
    // Empty until BuildReferences runs; later changes to the list don't reach it.
    std::map<HatsEnum, TemplatePtr> hatsRefDict;

    void Awake() override;
    void BuildReferences();

private:
    bool _isBuild = false;
};

}  // namespace mf
