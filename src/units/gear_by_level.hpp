#pragma once
// The soldier's weapon and hat show its merge level: plain steel and wood at first, gold and red
// lacquer from level 3, glowing crystal and royal purple from level 5. Only colours change; the gear
// itself is the class's.

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

class Entity;
class Stats;
class WarClass;

class GearByLevel : public Behaviour {
public:
    // 0 for levels 1-2, 1 for 3-4, 2 from 5 on.
    static int TierOf(int mergeLevel);

    void Update() override;

private:
    struct Dressed {
        Ref<MeshRenderer> renderer;
        Color authored;
        bool authoredGlow;
        bool metal;  // blade, guard, helmet: gold, then crystal; otherwise the wood or felt: lacquer, then
                     // royal
    };
    void Collect();
    void Dress(int tier);
    // The rare turns of a frame, out of line so that the frame that finds all as it was saves no
    // registers: a part to look for again, a class that changed or a tier to dress.
    [[gnu::noinline]] void FindParts(const Stats*& stats, const Entity*& entity);
    [[gnu::noinline]] void Redress(WarClass* dressedBy, bool same, int tier);

    Ref<Stats> _stats;
    Ref<Entity> _entity;
    Ref<WarClass> _dressedBy;  // the class whose gear the parts are
    const WarClass* _dressedByAt = nullptr;
    ObjectId _dressedById;
    std::vector<Dressed> _parts;
    int _tier = -1;
};

}  // namespace mf
