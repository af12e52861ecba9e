/*
 * Holds the weapon templates by enum key, for WarClass::DrawWeapon to pick the one it puts in a
 * soldier's hand.
 */
#pragma once
// Table of the weapon templates.

#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

struct WeaponReference {
    WeaponsEnum key;
    TemplatePtr weapon;
};

struct WeaponData {
    glm::vec3 localPosition{0.f};
    glm::vec3 localScale{1.f};
    // Here w comes first, so this is the identity rotation.
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
};

class WeaponsReference : public Behaviour {
public:
    static inline Instance<WeaponsReference> instance;
    std::vector<WeaponReference> weaponsReference;
    // DrawWeapon looks up with at(), which throws for a key that has no entry.
    std::map<WeaponsEnum, TemplatePtr> weaponsRefDict;
    std::map<WeaponsEnum, WeaponData> weaponsDataDict;

    void Awake() override;
    void BuildReferences();

private:
    bool _isBuild = false;
};

}  // namespace mf
