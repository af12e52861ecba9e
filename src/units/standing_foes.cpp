#include "units/standing_foes.hpp"

#include <algorithm>
#include <cmath>

#include "units/entity.hpp"

namespace mf {

namespace {
// Stamps are unique over the whole run, so a clearance never matches another fight's list.
uint64_t NextStamp() {
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

bool StandingFoes::Stands(const std::vector<Ref<Entity>>& list) const {
    if (!_trusted || list.size() > _members.size()) return false;
    // Idle allies ask one after another with nothing moved between them, and an id once dead stays so.
    if (_stoodAt == Transform::worldMoves()) return true;
    const SlotTable& slots = *_slots;
    // Walked for every idle ally every frame: unrolled, the loop's own count and test are paid a quarter
    // as often.
#pragma GCC unroll 4
    for (const Member& member : _members)
        if (slots.Alive(member.id) && member.transform->worldVersion() != member.worldVersion) return false;
    _stoodAt = Transform::worldMoves();
    return true;
}

void StandingFoes::Take(const std::vector<Ref<Entity>>& list) {
    _members.clear();
    _slots.reset();
    _trusted = true;
    for (const Ref<Entity>& ref : list) {
        const Entity* entity = ref.get();
        if (!entity) {
            _members.push_back({ObjectId{}, nullptr, 0});  // a default id names nothing
            continue;
        }
        if (!_slots) _slots = entity->slots();
        const Transform& transform = entity->transform();
        if (!transform.parent() || entity->slots() != _slots) _trusted = false;
        _members.push_back({entity->id(), &transform, transform.worldVersion()});
    }
    if (!_slots) _slots = std::make_shared<const SlotTable>();
    _stamp = NextStamp();
    _stoodAt = Transform::worldMoves();  // every version was read just now
}

bool StandingFoes::Clear(const std::vector<Ref<Entity>>& list, Clearance& clearance, glm::vec3 from,
                         float distance) const {
    if (clearance.stamp == 0 || clearance.stamp != _stamp) return false;
    if (std::isinf(clearance.reach)) return Stands(list);
    if (!clearance.cleared || !SameBits(from, clearance.clearedFrom) ||
        !SameBits(distance, clearance.clearedDistance)) {
        // Every soldier was at least `reach` from the old place, so at least reach - moved from the new
        // one. The slack covers the rounding of the distances measured: a few units in the last place of
        // each length and of each coordinate that went into it.
        const float moved = glm::length(from - clearance.from);
        const auto extent = [](glm::vec3 p) {
            return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        };
        const float slack = 1e-3f * distance + 1e-5f * (clearance.reach + moved + extent(from) +
                                                        extent(clearance.from) + distance);
        if (!(clearance.reach - moved - slack >= distance)) return false;
        clearance.clearedFrom = from;
        clearance.clearedDistance = distance;
        clearance.cleared = true;
    }
    return Stands(list);
}

StandingFoes::Clearance StandingFoes::Note(const std::vector<Ref<Entity>>& list, glm::vec3 from,
                                           float reach) {
    if (_stamp == 0 || !Stands(list)) Take(list);
    return {_stamp, from, reach};
}

}  // namespace mf
