#pragma once
// Fighting classes; the level files name them by position in WarClass::warClassEnumStrRef.

namespace mf {

enum class WarClassEnum { Warrior = 0, Tank = 1, Archer = 2 };

}  // namespace mf
