#pragma once
// Binds the BoolSetting on its object to the player's mute setting: shows it at start, stores each tap.

#include "platform/object.hpp"

namespace mf {

class SoundBool : public Behaviour {
public:
    void Start() override;
};

}  // namespace mf
