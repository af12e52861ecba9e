#pragma once
// The soldier and everything that comes with it: ground splashes, death smoke, weapons, hats, particle
// effects, the per-class animation clip sets, and the tables that map them to the game's keys.

#include <memory>

#include "platform/animator.hpp"
#include "platform/template.hpp"
#include "units/presentation_enums.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class Engine;
class GameObject;
class Transform;

// The soldiers' layer, which ignores itself: soldiers pass through each other and only touch the rest.
constexpr int kSoldierLayer = 9;

// Key "human". Root scale 0.075 (the merge-level-1 size); the badge starts at level 0 so that the first
// level asked for always computes the class numbers.
TemplatePtr SoldierTemplate();
// n from 1 to 5 (keys "splash1" … "splash5"); std::out_of_range otherwise.
TemplatePtr SplashTemplate(int n);

TemplatePtr WeaponTemplate(WeaponsEnum weapon);
TemplatePtr HatTemplate(HatsEnum hat);
TemplatePtr ParticleTemplate(ParticlesEnum particle);
// The clip set of a class; callers get a shared original and copy it before changing it.
std::shared_ptr<AnimatorController> ClassAnimation(WarClassEnum warClass);

// One object carrying the four presentation tables (animations, weapons, hats, particles), filled with
// every key. The particle table builds its dictionary before its first update, like every scene's does.
GameObject& BuildPresentationTables(Engine& engine, Transform* parent = nullptr);

}  // namespace mf
