#include "units/gear_by_level.hpp"

#include <algorithm>
#include <array>

#include "grid/stats.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {

constexpr std::array<const char*, 6> kGear = {"Sword",        "Bow",       "Shield",
                                              "BarbarianHat", "CowboyHat", "MinerHat"};
constexpr std::array<const char*, 5> kMetal = {"Blade", "Guard", "Boss", "Helmet", "Dome"};
constexpr std::array<const char*, 4> kBody = {"Limbs", "Board", "Brim", "Crown"};

bool IsGear(const std::string& name) {
    return std::find(kGear.begin(), kGear.end(), name) != kGear.end();
}

// The gear hangs under the hands and the head.
std::vector<Transform*> GearOf(Transform& soldier) {
    std::vector<Transform*> gear;
    for (const char* path : {WarClass::kRightHandPath, WarClass::kLeftHandPath, WarClass::kHeadPath})
        if (Transform* bone = soldier.Find(path))
            for (Transform* child : bone->children())
                if (IsGear(child->gameObject().name)) gear.push_back(child);
    return gear;
}

}  // namespace

int GearByLevel::TierOf(int mergeLevel) {
    return mergeLevel >= 5 ? 2 : mergeLevel >= 3 ? 1 : 0;
}

void GearByLevel::Collect() {
    const std::vector<Transform*> gear = GearOf(transform());
    _parts.clear();
    for (Transform* piece : gear)
        for (MeshRenderer* r : piece->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
            const std::string& name = r->gameObject().name;
            const bool metal = std::find(kMetal.begin(), kMetal.end(), name) != kMetal.end();
            const bool body = std::find(kBody.begin(), kBody.end(), name) != kBody.end();
            if (metal || body) _parts.push_back({r, r->color, r->emissive, metal});
        }
}

void GearByLevel::Dress(int tier) {
    static const Color gold = Common::ColorFromHex("ffc93c");
    static const Color crystal = Common::ColorFromHex("7df9ff");
    static const Color lacquer = Common::ColorFromHex("b5172a");
    static const Color royal = Common::ColorFromHex("7b2cbf");
    for (const Dressed& part : _parts) {
        MeshRenderer* r = part.renderer.get();
        if (!r) continue;
        r->color = part.authored;
        r->emissive = part.authoredGlow;
        if (tier == 1) r->color = part.metal ? gold : lacquer;
        if (tier == 2) {
            r->color = part.metal ? crystal : royal;
            r->emissive = part.metal || part.authoredGlow;
        }
    }
    _tier = tier;
}

void GearByLevel::Update() {
    // Colours only: a simulation shows none, and the base hook takes this one out of the loop's walk.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    const Stats* stats = _stats.get();
    const Entity* entity = _entity.get();
    if (!stats || !entity) {
        FindParts(stats, entity);
        if (!stats || !entity) return;
    }
    // A new class dresses the soldier anew (in its Init): its gear is collected before it is coloured.
    WarClass* dressedBy = entity->warClass.get();
    // A living class is the one that dressed the soldier when it is the same object: the same address
    // under the same id, without looking the kept reference up (every soldier asks, every frame).
    const bool same =
        dressedBy ? dressedBy == _dressedByAt && dressedBy->id() == _dressedById : !_dressedBy.get();
    const int tier = TierOf(stats->mergeLevel);
    if (!same || tier != _tier) Redress(dressedBy, same, tier);
}

void GearByLevel::FindParts(const Stats*& stats, const Entity*& entity) {
    stats = gameObject().GetComponentKept(_stats);
    entity = gameObject().GetComponentKept(_entity);
}

void GearByLevel::Redress(WarClass* dressedBy, bool same, int tier) {
    if (!same) {
        _dressedBy = dressedBy;
        _dressedByAt = dressedBy;
        _dressedById = dressedBy ? dressedBy->id() : ObjectId{};
        Collect();
        _tier = -1;
    }
    if (tier != _tier) Dress(tier);
}

}  // namespace mf
