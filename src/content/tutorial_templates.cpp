/*
 * Creates two screen-sized canvases in the engine's current scene and hangs the tutorials'
 * pictures on them. The pictures start with an alpha of zero, so nothing shows until their colour
 * is changed. Each tutorial component is added last, once its object's picture and children are in
 * place.
 */
#include "content/tutorial_templates.hpp"

#include "content/ui_pieces.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "state/common.hpp"
#include "tutorial/black_screen_tuto.hpp"
#include "tutorial/tuto_merge.hpp"
#include "tutorial/tuto_move.hpp"

namespace mf {

namespace {

constexpr float kBarWidth = 300.f;  // resized to half the screen's width on set-up
constexpr float kBarHeight = 18.f;

GameObject& ScreenCanvas(Engine& e, const char* name, int sortOrder) {
    GameObject& canvas = e.CreateObject(name);
    canvas.AddComponent<Canvas>().sortOrder = sortOrder;
    canvas.AddComponent<UIElement>().SetSize(glm::vec2(e.screenSize()));
    return canvas;
}

}  // namespace

void BuildTutorialPieces(Engine& engine) {
    // Over the world, under the grid: the archer cards stay bright while the rest darkens.
    GameObject& dimCanvas = ScreenCanvas(engine, "TutoDimCanvas", -1);
    GameObject& dim = engine.CreateObject("BlackScreenTuto", &dimCanvas.transform());
    // Twice the screen each way: centred, a 1000 pixel wide screen is overhung by 500 on either
    // side.
    dim.AddComponent<UIElement>().SetSize(glm::vec2(engine.screenSize()) * 2.f);
    AddPassiveImage(dim, "", "0b0a1a00", 0.f);
    dim.AddComponent<BlackScreenTuto>();

    GameObject& hintCanvas = ScreenCanvas(engine, "TutoCanvas", 3);
    GameObject& bar = engine.CreateObject("TutoMoveBar", &hintCanvas.transform());
    bar.AddComponent<UIElement>().SetSize({kBarWidth, kBarHeight});
    // A radius of half the height, 9, rounds the ends into full half circles.
    AddPassiveImage(bar, "", "fdf6e300", kBarHeight * 0.5f);
    GameObject& moveHand = engine.CreateObject("TutoMoveHand", &bar.transform());
    // A square of 300 / 3 = 100 a side, sized from the starting width.
    moveHand.AddComponent<UIElement>().SetSize(glm::vec2(kBarWidth / 3.f));
    AddPassiveImage(moveHand, "hand", "ffffff00", 0.f);
    bar.AddComponent<TutoMove>();

    GameObject& mergeHand = engine.CreateObject("TutoMergeHand", &hintCanvas.transform());
    mergeHand.AddComponent<UIElement>();
    AddPassiveImage(mergeHand, "hand", "ffffff00", 0.f);
    mergeHand.AddComponent<TutoMerge>();
}

}  // namespace mf
