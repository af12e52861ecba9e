/*
 * Builds a small text label on its own canvas and keeps it alive across scene changes. The
 * template holds the look, TextFps gets the label to write into, and ShowFpsReadout puts a copy on
 * screen.
 */
#include "content/fps_readout.hpp"

#include "hud/text_fps.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

TemplatePtr FpsReadoutTemplate() {
    static const TemplatePtr tpl = MakeTemplate("FpsReadout", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("FpsReadout");
        // Above the black overlay too: a diagnostic reads through fades.
        root.AddComponent<Canvas>().sortOrder = 2000;
        root.AddComponent<UIElement>().SetSize(glm::vec2(e.screenSize()));

        GameObject& text = e.CreateObject("FpsText", &root.transform());
        auto& rt = text.AddComponent<UIElement>();
        // Anchor and pivot share the top-left corner, so the offset below is a plain margin: 10
        // from the left edge, 8 down from the top.
        rt.anchor = rt.pivot = {0.f, 1.f};
        rt.SetSize({160.f, 28.f});
        rt.SetAnchoredPosition({10.f, -8.f});
        auto& label = text.AddComponent<TextLabel>();
        label.fontSize = 22.f;
        label.alignment = TextLabel::Align::Left;
        label.outlineColor = Color(0.f, 0.f, 0.f, 1.f);
        text.AddComponent<TextFps>().fpsText = label;
        return root;
    });
    return tpl;
}

// Each call makes another persistent readout, so call it once per run.
GameObject& ShowFpsReadout(Engine& engine) {
    GameObject& readout = engine.Instantiate(FpsReadoutTemplate());
    engine.DontDestroyOnLoad(readout);
    return readout;
}

}  // namespace mf
