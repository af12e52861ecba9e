#pragma once
// An idle ally asks every frame whether an enemy stands within its aggro distance, of enemies that stand
// still until a fight takes them. The soldiers of the list as last searched, with their world versions,
// tell in one short walk that none of them moved since and none came; while so, the ally's own step
// since its last search bounds how near any of them can have come, and a clearance that the step cannot
// use up answers "none" without measuring anyone.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class Entity;

class StandingFoes {
public:
    // What one asker found at its last full search of the list.
    struct Clearance {
        uint64_t stamp = 0;  // of the soldiers it was measured against; 0 for none
        glm::vec3 from{0.f};
        // Distance from `from` to the nearest soldier of the list; infinite for an empty list.
        float reach = 0.f;
        // The last place and distance the reach was found to clear, less the slack: an idle asker asks
        // again from where it stood, and the float work would find the same.
        glm::vec3 clearedFrom{0.f};
        float clearedDistance = 0.f;
        bool cleared = false;
    };

    // The asker at `from` can have no soldier of the list within `distance` (strictly nearer) while the
    // soldiers stand as they were when `clearance` was taken.
    bool Clear(const std::vector<Ref<Entity>>& list, Clearance& clearance, glm::vec3 from,
               float distance) const;
    // Records a full search made just now at `from` that found the nearest soldier at `reach`.
    Clearance Note(const std::vector<Ref<Entity>>& list, glm::vec3 from, float reach);
    // A soldier joins the list: what was measured before left it out. Leaving needs no word, since a
    // soldier fewer can only widen a clearance, and the list is changed only through its owner.
    void Forget() { _stamp = 0; }

private:
    bool Stands(const std::vector<Ref<Entity>>& list) const;
    void Take(const std::vector<Ref<Entity>>& list);

    // A soldier of the list as last searched. Its transform is read only while its id lives, and then
    // the version tells whether its world place may have changed.
    struct Member {
        ObjectId id;
        const Transform* transform;
        uint64_t worldVersion;
    };
    std::vector<Member> _members;
    std::shared_ptr<const SlotTable> _slots;
    uint64_t _stamp = 0;
    // A transform without a parent keeps no world values, so its version may miss a move: such a list
    // is searched in full every time.
    bool _trusted = false;
    // Transform::worldMoves() when every living member was last found where it was noted.
    mutable uint64_t _stoodAt = kNever;
    static constexpr uint64_t kNever = ~uint64_t{0};
};

}  // namespace mf
