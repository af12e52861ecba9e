#pragma once
// Binds the BoolSetting on its object to the player's vibrate setting: shows it at start, stores each tap.

#include "platform/object.hpp"

namespace mf {

class VibrateBool : public Behaviour {
public:
    void Start() override;
};

}  // namespace mf
