#pragma once
// A defeated enemy waiting for a free slot of the merge grid.

#include "platform/ref.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class Entity;

struct FutureAlly {
    WarClassEnum warClassEnum = WarClassEnum::Warrior;
    int mergeLevel = 1;
    Ref<Entity> enemyDead;
};

}  // namespace mf
