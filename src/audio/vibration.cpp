#include "audio/vibration.hpp"

#include "platform/engine.hpp"
#include "state/game_static.hpp"

namespace mf {

void Vibration::Pulse(int milliseconds) {
    // Without a game state the setting has its default: on.
    if (GameStatic::instance && !GameStatic::instance->vibrate) return;
    Engine::Current().haptics().Vibrate(milliseconds);
}

}  // namespace mf
