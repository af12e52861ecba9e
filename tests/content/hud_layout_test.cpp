// The level's layout on every screen shape a phone has, and a landscape window: the grid stands on its
// own board at the bottom, no card's level tag leaves the screen, and every soldier of the army stands
// in view above the board, not under the cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/game_app.hpp"
#include "content/grid_panel.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"

namespace mf {
namespace {

UIElement::Rect RectOf(const Component& c) {
    return c.gameObject().GetComponent<UIElement>()->CanvasRect();
}

TEST(HudLayout, TheGridHasItsBoardTagsStayOnScreenAndTheArmyStandsAboveIt) {
    const glm::ivec2 screens[] = {{540, 960}, {480, 1040}, {720, 1280}, {480, 1120}, {960, 540}};
    for (const glm::ivec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        EngineConfig config;
        config.screenSize = screen;
        Engine engine(config);
        Engine::Scope scope{engine};
        LogCapture quiet;
        // The last level: cards of several levels, some in the first column of a full-width grid.
        engine.prefs().SetInt("level", 7);
        StartGame(engine, "GamePlay");
        engine.RunFrames(150);  // the slots pop in, the camera glides to its place
        ASSERT_TRUE(MergeGridManager::instance);
        const glm::vec2 half = glm::vec2(screen) * 0.5f;

        const GridPanel* panel = nullptr;
        engine.ForEachActive<GridPanel>([&](GridPanel& p) { panel = &p; });
        ASSERT_NE(panel, nullptr);
        const UIElement::Rect board = RectOf(*panel);
        EXPECT_LE(board.min.y, -half.y) << "the board reaches the screen's foot";
        int cards = 0;
        for (const Ref<Slot>& slot : MergeGridManager::instance->slotArray) {
            const UIElement::Rect r = slot->rt->CanvasRect();
            EXPECT_TRUE(board.Contains(r.min) && board.Contains(r.max))
                << "slot " << slot->x << "," << slot->y;
            const ItemSlot* card = slot->childSlot.get();
            if (!card) continue;
            ++cards;
            const UIElement::Rect tag = RectOf(*card->levelTag());
            EXPECT_GE(tag.min.x, -half.x) << "tag of card " << slot->x << "," << slot->y;
            EXPECT_LE(tag.max.x, half.x) << "tag of card " << slot->x << "," << slot->y;
            EXPECT_LE(tag.max.y, half.y);
        }
        ASSERT_GT(cards, 0);

        const Camera* camera = engine.mainCamera();
        ASSERT_NE(camera, nullptr);
        const float boardTop = board.max.y + half.y;  // pixels from the bottom
        int allies = 0;
        for (const Ref<Entity>& ally : FightManager::instance->allyList) {
            if (!ally) continue;
            ++allies;
            // The soldier's feet and head, where he stands in formation.
            for (const float height : {0.f, 0.25f}) {
                const glm::vec3 p =
                    camera->WorldToScreenPoint(ally->transform().position() + glm::vec3(0.f, height, 0.f));
                EXPECT_GT(p.z, 0.f);
                EXPECT_GT(p.y, boardTop) << "ally " << allies << " hides under the grid";
                EXPECT_LT(p.y, static_cast<float>(screen.y));
                EXPECT_GT(p.x, 0.f);
                EXPECT_LT(p.x, static_cast<float>(screen.x));
            }
        }
        EXPECT_GT(allies, 0);
    }
}

TEST(HudLayout, TheBoardSinksWithTheGridWhenALevelEnds) {
    Engine engine;
    Engine::Scope scope{engine};
    LogCapture quiet;
    StartGame(engine, "GamePlay");
    engine.RunFrames(150);
    const GridPanel* panel = nullptr;
    engine.ForEachActive<GridPanel>([&](GridPanel& p) { panel = &p; });
    ASSERT_NE(panel, nullptr);
    const UIElement::Rect up = RectOf(*panel);
    EXPECT_GT(up.max.y - up.min.y, 100.f);
    // As a win or a loss does: the slots shrink away, and the castle or the loss must not stay hidden
    // behind an empty board.
    MergeGridManager::instance->ClearGrid();
    engine.RunFrames(120);
    const UIElement::Rect down = RectOf(*panel);
    EXPECT_LT(down.max.y - down.min.y, 1.f);
    ASSERT_TRUE(panel->_lip);
    const UIElement::Rect lip = panel->_lip->CanvasRect();
    EXPECT_LT(lip.max.y - lip.min.y, 1.f);
}

}  // namespace
}  // namespace mf
