/*
 * At start, gives the object's BoolSetting a callback that writes the vibrate flag, then shows the
 * stored flag; without either it does nothing.
 */
#include "audio/vibrate_bool.hpp"

#include "audio/bool_setting.hpp"
#include "state/game_static.hpp"

namespace mf {

void VibrateBool::Start() {
    BoolSetting* setting = gameObject().GetComponent<BoolSetting>();
    if (!setting || !GameStatic::instance) return;
    setting->SetAction([](bool state) {
        if (GameStatic::instance) GameStatic::instance->SetVibrate(state);
    });
    setting->SetState(GameStatic::instance->vibrate);
}

}  // namespace mf
