/*
 * Builds the canvas that holds the sound and vibration buttons. Toggle makes one button from an
 * element, an image and a BoolSetting, then adds the Binder component for sound or vibration. The
 * template is made on the first call and shared by later ones.
 */
#include "content/settings_toggles.hpp"

#include "audio/bool_setting.hpp"
#include "audio/sound_bool.hpp"
#include "audio/vibrate_bool.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

namespace {

constexpr float kButtonSize = 84.f;

template <typename Binder>
void Toggle(Engine& e, Transform& canvas, const char* name, int idx, const char* imgOn, const char* imgOff) {
    GameObject& button = e.CreateObject(name, &canvas);
    UIElement& rt = button.AddComponent<UIElement>();
    rt.anchor = {0.f, 1.f};
    rt.SetSize(glm::vec2(kButtonSize));
    Image& image = button.AddComponent<Image>();
    // The button starts on its off picture; for sound that is "sound_on", because "on" means muted
    // there.
    image.sprite = imgOff;
    BoolSetting& setting = button.AddComponent<BoolSetting>();
    setting._imgOn = imgOn;
    setting._imgOff = imgOff;
    setting._idx = idx;
    // Added last, when the BoolSetting beside it already has its pictures and index.
    button.AddComponent<Binder>();
}

}  // namespace

TemplatePtr SettingsTogglesTemplate() {
    static const TemplatePtr tpl = MakeTemplate("SettingsToggles", [](Engine& e) -> GameObject& {
        GameObject& canvas = e.CreateObject("SettingsCanvas");
        canvas.AddComponent<Canvas>().sortOrder = 6;
        canvas.AddComponent<UIElement>().SetSize(glm::vec2(e.screenSize()));
        // The sound button's state is "muted"; the vibration button's is "vibrating".
        Toggle<SoundBool>(e, canvas.transform(), "SoundToggle", 0, "sound_off", "sound_on");
        Toggle<VibrateBool>(e, canvas.transform(), "VibrateToggle", 1, "vibrate_on", "vibrate_off");
        return canvas;
    });
    return tpl;
}

}  // namespace mf
