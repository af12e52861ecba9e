/*
 * Builds the level's progress bar as a canvas holding a frame, a clipped track, a label and a
 * castle icon. The fill is two full-width strips, each inside its own mask, so progress can be
 * shown by sliding masks instead of stretching rounded images. The ProgressBar component goes on
 * last, once the elements it refers to exist.
 */
#include "content/progress_bar_template.hpp"

#include "content/ui_pieces.hpp"
#include "hud/progress_bar.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "state/common.hpp"

namespace mf {

namespace {

constexpr float kWidth = 320.f;
constexpr float kHeight = 32.f;

// Left-anchored, so an anchored x is the distance from the track's left edge.
UIElement& LeftElement(GameObject& o, glm::vec2 size) {
    UIElement& e = o.AddComponent<UIElement>();
    e.anchor = {0.f, 0.5f};
    e.pivot = {0.f, 0.5f};
    e.SetSize(size);
    return e;
}

}  // namespace

TemplatePtr ProgressBarTemplate() {
    static const TemplatePtr tpl = MakeTemplate("ProgressBar", [](Engine& e) -> GameObject& {
        GameObject& canvas = e.CreateObject("ProgressCanvas");
        canvas.AddComponent<Canvas>().sortOrder = 5;
        canvas.AddComponent<UIElement>().SetSize(glm::vec2(e.screenSize()));

        const glm::vec2 side(kWidth, kHeight);
        GameObject& bar = e.CreateObject("ProgressBar", &canvas.transform());
        UIElement& barRt = bar.AddComponent<UIElement>();
        barRt.anchor = {0.5f, 1.f};
        // Eight more than the track each way leaves a frame 4 wide on every side. The frame's
        // radius, (32 + 8) / 2 = 20, is half its height, so its ends are full half circles.
        barRt.SetSize(side + glm::vec2(8.f));
        // Positive y is up, so this puts the bar's pivot 16 above the canvas's top edge.
        barRt.SetAnchoredPosition({0.f, kHeight * 0.5f});
        // The frame round the track.
        AddPassiveImage(bar, "", "2a2140", (kHeight + 8.f) * 0.5f);

        // The track clips the two masks to the bar's own width.
        GameObject& track = e.CreateObject("Track", &bar.transform());
        track.AddComponent<UIElement>().SetSize(side);
        track.AddComponent<RectMask>();

        GameObject& dark = e.CreateObject("MaskDark", &track.transform());
        UIElement& darkRt = LeftElement(dark, side);
        dark.AddComponent<RectMask>();
        GameObject& darkChild = e.CreateObject("Unfilled", &dark.transform());
        UIElement& darkChildRt = LeftElement(darkChild, side);
        AddPassiveImage(darkChild, "", "4a4068", kHeight * 0.5f);

        // Made after the dark mask, so the filled strip is drawn over the unfilled one.
        GameObject& light = e.CreateObject("MaskLight", &track.transform());
        UIElement& lightRt = LeftElement(light, side);
        // The bar starts empty: the mask lies one full width to the left, wholly outside the
        // track, which clips it away.
        lightRt.SetAnchoredPosition({-kWidth, 0.f});
        light.AddComponent<RectMask>();
        GameObject& lightChild = e.CreateObject("Filled", &light.transform());
        UIElement& lightChildRt = LeftElement(lightChild, side);
        // The child's offset cancels its mask's, so the strip stays still on the track while the
        // mask slides. At -320 and 320 nothing shows; at -240 and 240 the strip still starts at 0
        // and its first 80 units, a quarter, are uncovered. Move both by opposite amounts, or the
        // rounded end slides along with the mask.
        lightChildRt.SetAnchoredPosition({kWidth, 0.f});
        AddPassiveImage(lightChild, "", "2ec4b6", kHeight * 0.5f);
        // The shine along the top of the fill.
        GameObject& shine = e.CreateObject("Shine", &lightChild.transform());
        UIElement& shineRt = shine.AddComponent<UIElement>();
        shineRt.anchor = {0.5f, 1.f};
        // Shorter than the fill by one bar height (320 - 32 = 288), so the shine stops before the
        // rounded ends.
        shineRt.SetSize({kWidth - kHeight, kHeight * 0.28f});
        shineRt.SetAnchoredPosition({0.f, -kHeight * 0.24f});
        AddPassiveImage(shine, "", "9ef0e6", kHeight * 0.14f);

        GameObject& label = e.CreateObject("LevelText", &bar.transform());
        label.AddComponent<UIElement>().SetSize(side);
        TextLabel& text = label.AddComponent<TextLabel>();
        text.fontSize = kHeight * 0.72f;
        text.color = Color(1.f);
        text.outlineColor = Common::ColorFromHex("2a2140");

        // The castle waits at the end of the road.
        GameObject& goal = e.CreateObject("Goal", &bar.transform());
        UIElement& goalRt = goal.AddComponent<UIElement>();
        goalRt.anchor = {1.f, 0.5f};
        goalRt.SetSize(glm::vec2(kHeight * 1.9f));
        goalRt.SetAnchoredPosition({kHeight * 0.2f, kHeight * 0.15f});
        AddPassiveImage(goal, "castle", "ffffff", 0.f);

        ProgressBar& progress = bar.AddComponent<ProgressBar>();
        progress._maskDarkRt = darkRt;
        progress._maskDarkChildRt = darkChildRt;
        progress._maskLightRt = lightRt;
        progress._maskLightChildRt = lightChildRt;
        progress._levelText = text;
        progress._backgroundWinColor = Common::ColorFromHex("ffc23d");
        progress._foregroundWinColor = Common::ColorFromHex("fff0b8");
        // The canvas is the template's root; ProgressBar sits on its child, so look for it below
        // the returned object.
        return canvas;
    });
    return tpl;
}

}  // namespace mf
