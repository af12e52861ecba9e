// A screen that changes size during play: the grid and the canvases are laid out again exactly as a
// level started on that screen lays them out, and the cards still answer the finger there.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/game_app.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

// Two runs of the game are compared on a 900 by 500 screen: one started there, of which just the
// slot rectangles are kept, and one started at 540 by 960 and switched over while running. Game
// owns the engine and its scope, and time passes only through Frames, so each wait is a count of
// ticks. The second run is then played through its Input, with Pointer turning a card's place into
// a finger position.
constexpr float kFrame = 1.f / 60.f;

struct Game {
    explicit Game(glm::ivec2 screen) {
        EngineConfig config;
        config.screenSize = screen;
        engine = std::make_unique<Engine>(config);
        scope.emplace(*engine);
        StartGame(*engine, "GamePlay");
        Frames(120);  // the slots pop in and the cards grow
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Tick(kFrame);
    }
    MergeGridManager& Grid() { return *MergeGridManager::instance; }
    // Canvas rectangles have their origin at the screen centre, so half the screen is added: on
    // 900 by 500 a card centred at (0, 0) is touched at (450, 250).
    glm::vec2 Pointer(const UIElement& e) const {
        const UIElement::Rect r = e.CanvasRect();
        const glm::ivec2 s = engine->screenSize();
        return (r.min + r.max) * 0.5f + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
    }
    std::unique_ptr<Engine> engine;
    // Declared after the engine so that it is destroyed first; optional because the engine is only
    // made in the constructor body.
    std::optional<Engine::Scope> scope;
};

TEST(GridResize, AResizeDuringPlayLaysTheGridOutAsAStartOnThatScreenAndCardsStillMerge) {
    LogCapture log;
    const glm::ivec2 wide{900, 500};
    std::vector<UIElement::Rect> started;
    {
        // The block ends this game before the next one starts, since Grid reads a single static
        // instance.
        Game fresh(wide);
        for (const Ref<Slot>& slot : fresh.Grid().slotArray)
            started.push_back(slot->rt->CanvasRect());
    }
    // Two empty grids would match in size and skip every check in the loop.
    ASSERT_FALSE(started.empty());
    Game resized({540, 960});
    resized.engine->SetScreenSize(wide);
    resized.Frames(30);

    const auto& after = resized.Grid().slotArray;
    ASSERT_EQ(after.size(), started.size());
    const glm::vec2 half = glm::vec2(wide) * 0.5f;
    for (size_t i = 0; i < after.size(); ++i) {
        const UIElement::Rect want = started[i];
        const UIElement::Rect got = after[i]->rt->CanvasRect();
        EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << "slot " << i;
        EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << "slot " << i;
        EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << "slot " << i;
        EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << "slot " << i;
        EXPECT_TRUE(got.min.x >= -half.x && got.max.x <= half.x && got.min.y >= -half.y &&
                    got.max.y <= half.y)
            << "slot " << i << " off the screen";
        if (ItemSlot* card = after[i]->childSlot.get()) {
            EXPECT_NEAR(card->gameObject().GetComponent<UIElement>()->size().x, after[i]->slotSize(), 1e-3f);
        }
    }
    resized.engine->ForEachActive<Canvas>([&](Canvas& c) {
        // Nested canvases are left out; only root ones must fill the screen.
        if (c.transform().parent()) return;
        EXPECT_EQ(c.gameObject().GetComponent<UIElement>()->size(), glm::vec2(wide)) << c.gameObject().name;
    });

    // The first level starts with two equal cards: dragged one onto the other by the finger, they merge.
    std::vector<ItemSlot*> cards;
    for (const Ref<Slot>& slot : after)
        if (slot->childSlot) cards.push_back(slot->childSlot.get());
    ASSERT_EQ(cards.size(), 2u);
    Input& input = resized.engine->input();
    const glm::vec2 from = resized.Pointer(*cards[0]->gameObject().GetComponent<UIElement>());
    const glm::vec2 to = resized.Pointer(*cards[1]->gameObject().GetComponent<UIElement>());
    input.PressPointer(from);
    resized.Frames(1);
    // The last step has a share of 10/10, so the finger lifts exactly over the second card.
    for (int i = 1; i <= 10; ++i) {
        input.MovePointer(from + (to - from) * (static_cast<float>(i) / 10.f));
        resized.Frames(1);
    }
    input.ReleasePointer();
    resized.Frames(60);
    int left = 0;
    // Counted from the slots again: a card that merely went back would leave two.
    for (const Ref<Slot>& slot : after)
        if (slot->childSlot) ++left;
    EXPECT_EQ(left, 1) << "the drop landed on the other card";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace mf
