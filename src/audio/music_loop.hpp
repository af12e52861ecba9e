#pragma once
// The light music under the whole game: one looping sound of the sound manager, started while the
// player's sound setting is on and stopped the moment it is switched off, like every other sound.

#include <string>

#include "platform/engine.hpp"

namespace mf {

class MusicLoop : public Behaviour {
public:
    std::string pack;
    std::string sound;

    void Update() override;
    void OnDestroy() override;

    bool playing() const { return _playing; }

private:
    bool _playing = false;
};

}  // namespace mf
