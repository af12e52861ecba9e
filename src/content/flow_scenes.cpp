/*
 * Builds the splash and end screens as flat canvases in front of a plain camera. Both builders
 * take the same path: persistent objects, camera, canvas, backdrop, then the pieces, put together
 * by the small helpers above them. Sizes and offsets are mostly fractions of the screen's width,
 * read once while building. The builders only set the starting look; the behaviours added to the
 * main pieces resize and fade them, and FollowImageAlpha carries each fade to the labels and
 * images underneath.
 */
#include "content/flow_scenes.hpp"

#include <string>

#include "content/follow_image_alpha.hpp"
#include "content/persistent.hpp"
#include "content/ui_pieces.hpp"
#include "flow/end_screen_restart.hpp"
#include "flow/end_screen_thx.hpp"
#include "flow/loading.hpp"
#include "flow/splash_logo.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "state/common.hpp"
#include "state/game_static.hpp"

namespace mf {

namespace {

Color Hex(const char* hex) {
    return Common::ColorFromHex(hex);
}

// Each UI piece of these screens starts here, so callers can rely on GetComponent<UIElement>()
// finding an element on the result.
GameObject& UiObject(Engine& e, const char* name, Transform* parent, glm::vec2 size) {
    GameObject& o = e.CreateObject(name, parent);
    o.AddComponent<UIElement>().SetSize(size);
    return o;
}

TextLabel& AddLabel(GameObject& parent, const char* name, const std::string& text, float fontSize,
                    Color color, glm::vec2 position, Color outline = Color(0.f, 0.f, 0.f, 0.f)) {
    // The box grows with the font: at size 50 it is 600 wide and 70 high. A longer text needs a
    // wider box than these 12 font sizes.
    GameObject& o = UiObject(parent.engine(), name, &parent.transform(), {fontSize * 12.f, fontSize * 1.4f});
    o.GetComponent<UIElement>()->SetAnchoredPosition(position);
    TextLabel& label = o.AddComponent<TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    // The default outline has zero alpha, so a label shows one only when the caller passes a
    // colour.
    label.outlineColor = outline;
    return label;
}

// The camera of a scene that shows only its canvas: the world behind stays the backdrop's colour.
void FlatCamera(Engine& e, Color background) {
    GameObject& camera = e.CreateObject("Main Camera");
    camera.AddComponent<Camera>().backgroundColor = background;
}

GameObject& ScreenCanvas(Engine& e, const char* name) {
    // Takes the screen's size at build time; nothing here resizes the canvas later.
    GameObject& canvas = UiObject(e, name, nullptr, glm::vec2(e.screenSize()));
    canvas.AddComponent<Canvas>().sortOrder = 0;
    return canvas;
}

// A soft top-to-bottom gradient in bands, with a glow behind the centre.
void Backdrop(GameObject& canvas, Color top, Color bottom, Color glow) {
    Engine& e = canvas.engine();
    const glm::vec2 screen(e.screenSize());
    constexpr int kBands = 24;
    const float band = screen.y / static_cast<float>(kBands);
    for (int i = 0; i < kBands; ++i) {
        // One pixel taller than its share, so neighbouring bands overlap and rounding leaves no
        // seam between them.
        GameObject& strip = UiObject(e, "Backdrop", &canvas.transform(), {screen.x, band + 1.f});
        // Offsets run from the canvas centre, up being positive. On a screen 2400 high a band is
        // 100, so the first centre lies at 1150 and the last at -1150.
        strip.GetComponent<UIElement>()->SetAnchoredPosition({0.f, screen.y * 0.5f - band * (i + 0.5f)});
        // Dividing by 23 rather than 24 makes the first band exactly the top colour and the last
        // exactly the bottom one.
        AddPassiveImage(strip, "", Lerp(top, bottom, static_cast<float>(i) / (kBands - 1)));
    }
    GameObject& halo = UiObject(e, "Glow", &canvas.transform(), glm::vec2(screen.x * 1.1f));
    halo.GetComponent<UIElement>()->SetAnchoredPosition({0.f, screen.y * 0.05f});
    AddPassiveImage(halo, "circle", glow);
}

// These are set during static initialisation, so Common::ColorFromHex must not depend on globals
// of other source files.
const Color kInk = Hex("2a2140");
const Color kAlly = Hex("2ec4b6");
const Color kGold = Hex("ffd166");

}  // namespace

void BuildSplashScene(Engine& engine) {
    engine.Instantiate(PersistentTemplate());
    FlatCamera(engine, kInk);
    GameObject& canvas = ScreenCanvas(engine, "SplashCanvas");
    Backdrop(canvas, Hex("3a2f5b"), kInk, Hex("2ec4b626"));

    // The logo is resized to half the screen's width by its behaviour; its title fades with it.
    GameObject& logo = UiObject(engine, "SplashLogo", &canvas.transform(), {256.f, 256.f});
    AddPassiveImage(logo, "logo", Color(1.f));
    // On a screen 1000 wide the title's font is 85. A quarter of the width is the resized logo's
    // half height, so the title's centre lies at 335, one font size above the logo's top edge.
    const float title = static_cast<float>(engine.screenSize().x) * 0.085f;
    AddLabel(logo, "Title", "MERGEFRONT", title, Color(1.f), {0.f, engine.screenSize().x * 0.25f + title},
             kInk);
    // Sits between title and logo: at width 1000 its font is 35.7 and its centre lies at 258.5.
    AddLabel(logo, "Tagline", "merge  -  march  -  conquer", title * 0.42f, Hex("b8f2ea"),
             {0.f, engine.screenSize().x * 0.25f + title * 0.1f});
    logo.AddComponent<SplashLogo>();
    // Its Start records the alpha of the labels under the logo, so they have to exist by then; a
    // label added later would not fade.
    logo.AddComponent<FollowImageAlpha>();

    GameObject& loading = UiObject(engine, "Loading", &canvas.transform(), {200.f, 52.f});
    // Hidden until its behaviour places it under the logo and fades it in.
    AddPassiveImage(loading, "", Color(glm::vec3(kAlly), 0.f), 26.f);
    // The label is opaque although its image starts at alpha 0. FollowImageAlpha multiplies the
    // recorded alpha by the image's, so this 1 is the label's full strength; recorded as 0, it
    // would never appear.
    AddLabel(loading, "Label", "LOADING...", static_cast<float>(engine.screenSize().x) * 0.032f, Color(1.f),
             {0.f, 0.f});
    loading.AddComponent<Loading>();
    loading.AddComponent<FollowImageAlpha>();
}

// Shows the coins of the running game state, or the saved "coins" preference when there is no such
// state.
void BuildEndScreenScene(Engine& engine) {
    engine.Instantiate(PersistentTemplate());
    FlatCamera(engine, kInk);
    GameObject& canvas = ScreenCanvas(engine, "EndCanvas");
    Backdrop(canvas, Hex("3a2f5b"), kInk, Hex("ffd16622"));
    const float w = static_cast<float>(engine.screenSize().x);

    // Confetti of stars around the panel.
    const glm::vec3 stars[] = {{-0.36f, 0.34f, 0.09f}, {0.33f, 0.38f, 0.07f}, {-0.28f, -0.42f, 0.06f},
                               {0.38f, -0.30f, 0.08f}, {0.12f, 0.27f, 0.04f}, {-0.42f, 0.05f, 0.05f},
                               {0.43f, 0.10f, 0.045f}};
    // x and y are offsets and z is half the star's side, all as shares of the width; y is
    // stretched by 1.6 to suit a tall screen. At width 1000 the first star is 180 across and sits
    // at (-360, 544).
    for (const glm::vec3& s : stars) {
        GameObject& star = UiObject(engine, "Star", &canvas.transform(), glm::vec2(w * s.z * 2.f));
        star.GetComponent<UIElement>()->SetAnchoredPosition({w * s.x, w * s.y * 1.6f});
        AddPassiveImage(star, "star", Color(1.f, 1.f, 1.f, 0.85f));
    }

    // The coin total the player takes into the next round.
    const int coins = GameStatic::instance ? GameStatic::instance->coins : engine.prefs().GetInt("coins");
    GameObject& purse = UiObject(engine, "Purse", &canvas.transform(), {w * 0.5f, w * 0.11f});
    auto& purseRt = *purse.GetComponent<UIElement>();
    // Hangs from the middle of the top edge, so its distance from the top stays the same on
    // screens of different height.
    purseRt.anchor = {0.5f, 1.f};
    purseRt.SetAnchoredPosition({0.f, -w * 0.12f});
    AddPassiveImage(purse, "", Hex("00000055"), w * 0.055f);
    GameObject& coin = UiObject(engine, "Coin", &purse.transform(), glm::vec2(w * 0.085f));
    coin.GetComponent<UIElement>()->SetAnchoredPosition({-w * 0.17f, 0.f});
    AddPassiveImage(coin, "coin", Color(1.f));
    AddLabel(purse, "Coins", Common::StringNumberSpacer(std::to_string(coins)), w * 0.05f, kGold,
             {w * 0.03f, 0.f}, kInk);

    // Panel, resized to half the screen's width by its behaviour, its height kept in proportion.
    GameObject& thanks = UiObject(engine, "EndScreenThx", &canvas.transform(), {400.f, 220.f});
    AddPassiveImage(thanks, "", Hex("fdf6e3"), 28.f);
    // The panel's children are placed for its final size, not for 400 by 220. At width 1000 the
    // panel becomes 500 by 275, with its top edge at 137.5, so the star centred at 135 straddles
    // that edge.
    GameObject& badge = UiObject(engine, "Trophy", &thanks.transform(), glm::vec2(w * 0.16f));
    badge.GetComponent<UIElement>()->SetAnchoredPosition({0.f, w * 0.135f});
    AddPassiveImage(badge, "star", Color(1.f));
    AddLabel(thanks, "Thanks", "THANK YOU", w * 0.062f, kAlly, {0.f, w * 0.03f}, kInk);
    AddLabel(thanks, "ForPlaying", "for playing!", w * 0.04f, kInk, {0.f, -w * 0.04f});
    // The number is plain text, so it has to be edited by hand when the count of levels changes.
    AddLabel(thanks, "Won", "all 8 levels won", w * 0.03f, Hex("8a7fa8"), {0.f, -w * 0.095f});
    thanks.AddComponent<EndScreenThx>();
    thanks.AddComponent<FollowImageAlpha>();

    GameObject& restart = UiObject(engine, "EndScreenRestart", &canvas.transform(), {400.f, 100.f});
    AddPassiveImage(restart, "", kAlly, 24.f);
    AddLabel(restart, "Label", "TAP TO PLAY AGAIN", w * 0.036f, Color(1.f), {0.f, 0.f}, Hex("1b8f85"));
    restart.AddComponent<EndScreenRestart>();
    // Added to the button as well, so that its label fades with the button's image.
    restart.AddComponent<FollowImageAlpha>();
}

}  // namespace mf
