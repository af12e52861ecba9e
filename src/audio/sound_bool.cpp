/*
 * At start, gives the object's BoolSetting a callback that writes the mute flag, then shows the
 * stored flag; without either it does nothing.
 */
#include "audio/sound_bool.hpp"

#include "audio/bool_setting.hpp"
#include "state/game_static.hpp"

namespace mf {

void SoundBool::Start() {
    BoolSetting* setting = gameObject().GetComponent<BoolSetting>();
    if (!setting || !GameStatic::instance) return;
    setting->SetAction([](bool state) {
        if (GameStatic::instance) GameStatic::instance->SetMute(state);
    });
    setting->SetState(GameStatic::instance->mute);
}

}  // namespace mf
