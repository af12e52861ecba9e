/*
 * Numbers the particles, weapons, hats and animations; a duplicate hat or particle key is reported
 * by number, so Cowboy shows as 1.
 */
#pragma once
// Keys of the presentation tables.

namespace mf {

enum class ParticlesEnum {
    Hit1 = 0,
    Death1 = 1,
    Death2 = 2,
    Merged1 = 3,
    Merge1 = 4,
    BossDeath = 5,
    CoinShine = 6,
    FootSteps = 7
};
enum class WeaponsEnum { Sword = 0, Bow = 1, Shield = 2 };
enum class HatsEnum { Barbarian = 0, Cowboy = 1, Miner = 2 };
enum class AnimationsEnum { SwordAttack = 0, BowAttack = 1 };

}  // namespace mf
