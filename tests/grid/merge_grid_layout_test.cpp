// The grid's pitch and layout on screens of several shapes, the stagger of the
// slots' entry and exit, the reading of the level's cells and the nearest-slot
// search.

#include <gtest/gtest.h>

#include "grid/grid_dump.hpp"
#include "grid/grid_fixture.hpp"
#include "platform/data_error.hpp"

namespace mf::testing {
namespace {

nlohmann::json EmptyRows(int width, int height) {
    return nlohmann::json::array_t(static_cast<size_t>(height),
                                   nlohmann::json::array_t(static_cast<size_t>(width), 0));
}

struct LayoutCase {
    const char* name;
    glm::ivec2 screen;
    int width, height;
    float pitch;
};

class GridLayout : public GridScene, public ::testing::WithParamInterface<LayoutCase> {
protected:
    GridLayout() : GridScene(GetParam().screen) {}
};

TEST_P(GridLayout, PitchCentresTheColumnsAndSitsFiftyPixelsAboveTheBottom) {
    const LayoutCase& c = GetParam();
    BuildGrid(EmptyRows(c.width, c.height));
    ASSERT_EQ(Grid().slotArray.size(), static_cast<size_t>(c.width * c.height));
    const float p = c.pitch;
    const float hw = static_cast<float>(c.screen.x / 2), hh = static_cast<float>(c.screen.y / 2);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            Slot& slot = SlotAt(y * c.width + x);
            EXPECT_EQ(slot.x, x);
            EXPECT_EQ(slot.y, y);
            EXPECT_NEAR(slot.slotSize(), 0.9f * p, 1e-3f);
            EXPECT_NEAR(slot.rt->size().x, 0.9f * p, 1e-3f);
            const glm::vec2 at = slot.rt->anchoredPosition();
            EXPECT_NEAR(at.x, (c.screen.x - p * c.width) * 0.5f + p * 0.5f + p * x - hw, 1e-3f);
            EXPECT_NEAR(at.y, p * 0.5f + p * y - hh + 50.f, 1e-3f);
        }
    }
    // The grid is symmetric about the screen's vertical centre line.
    const float left = CentreOf(0).x, right = CentreOf(c.width - 1).x;
    EXPECT_NEAR(left + right, static_cast<float>(c.screen.x) - 2.f * hw, 1e-3f);
    // The top edge of the top row lies 50 + p × height above the bottom of the
    // screen.
    const float top = CentreOf(c.width * c.height - 1).y + p * 0.5f + hh;
    EXPECT_NEAR(top, 50.f + p * c.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GridLayout,
    ::testing::Values(LayoutCase{"FiveByThreeWidthLimited", {540, 1200}, 5, 3, 108.f},
                      LayoutCase{"FiveByThreeHeightLimited", {540, 960}, 5, 3, 0.28f * 960.f / 3.f},
                      LayoutCase{"ThreeByTwoCappedByFiveByThree", {540, 1200}, 3, 2, 108.f},
                      LayoutCase{"FourByFourHeightLimited", {540, 960}, 4, 4, 0.07f * 960.f},
                      LayoutCase{"SixByThreeWidthLimited", {540, 1200}, 6, 3, 90.f},
                      LayoutCase{"OddScreenHalvesRoundDown", {541, 1201}, 5, 3, 108.2f}),
    [](const auto& info) { return std::string(info.param.name); });

class GridTest : public GridScene {};

TEST_F(GridTest, ThreeColumnsAreCentredOnTheMiddleColumn) {
    engine.SetScreenSize({540, 1200});
    BuildGrid(EmptyRows(3, 2));
    EXPECT_NEAR(CentreOf(0).x, -108.f, 1e-3f);
    EXPECT_NEAR(CentreOf(1).x, 0.f, 1e-3f);
    EXPECT_NEAR(CentreOf(2).x, 108.f, 1e-3f);
}

TEST_F(GridTest, FileRowsFillTheScreenFromTheTopAndIntegersLeaveSlotsEmpty) {
    BuildGrid(nlohmann::json::array({
        {Card("archer", 2), 0, 0},
        {0, 7, Card("tank", 1)},
        {Card("warrior", 3), 0, -1},
    }));
    // Row y = 0 is the bottom row, the file's last line.
    ASSERT_NE(CardAt(0), nullptr);
    EXPECT_EQ(CardAt(0)->shownClass(), WarClassEnum::Warrior);
    EXPECT_EQ(CardAt(0)->shownLevel(), 3);
    EXPECT_EQ(CardAt(1), nullptr);
    EXPECT_EQ(CardAt(2), nullptr);
    // 7 is empty as well.
    EXPECT_EQ(CardAt(3), nullptr);
    EXPECT_EQ(CardAt(4), nullptr);
    ASSERT_NE(CardAt(5), nullptr);
    EXPECT_EQ(CardAt(5)->shownClass(), WarClassEnum::Tank);
    ASSERT_NE(CardAt(6), nullptr);
    EXPECT_EQ(CardAt(6)->shownClass(), WarClassEnum::Archer);
    EXPECT_EQ(CardAt(6)->shownLevel(), 2);
    EXPECT_EQ(Grid().allyNbr, 3);

    // The dump lists every slot in index order with its card.
    const nlohmann::json dump = DumpSlots();
    ASSERT_EQ(dump.size(), 9u);
    EXPECT_EQ(dump[0]["card"], Card("warrior", 3));
    EXPECT_EQ(dump[5]["card"], Card("tank", 1));
    EXPECT_TRUE(dump[1]["card"].is_null());
    EXPECT_EQ(dump[7]["x"], 1);
    EXPECT_EQ(dump[7]["y"], 2);
    EXPECT_FLOAT_EQ(dump[7]["ux"].get<float>(), CentreOf(7).x);
    EXPECT_FLOAT_EQ(dump[7]["uy"].get<float>(), CentreOf(7).y);
}

TEST_F(GridTest, DumpIsEmptyWithoutAGrid) {
    EXPECT_TRUE(DumpSlots().is_array());
    EXPECT_TRUE(DumpSlots().empty());
}

TEST_F(GridTest, MalformedGridsFailWithTheirKey) {
    struct Bad {
        int width, height;
        nlohmann::json rows;
        const char* key;
    };
    const Bad cases[] = {
        {3, 2, nlohmann::json::array({{0, 0, 0}}), "grid"},
        {3, 2, nlohmann::json::array({{0, 0, 0}, {0, 0}}), "grid[1]"},
        {2, 1, nlohmann::json::array({{Card("wizard", 1), 0}}), "grid[0][0].warClass"},
        {2, 1, nlohmann::json::array({{0, nlohmann::json{{"warClass", "archer"}}}}), "grid[0][1].mergeLevel"},
        {2, 1, nlohmann::json::array({{0, Card("archer", 0)}}), "grid[0][1].mergeLevel"},
        {2, 1, nlohmann::json::array({{"warrior", 0}}), "grid[0][0]"},
    };
    BuildScene();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.rows.dump());
        try {
            Grid().InitGrid(c.width, c.height, c.rows);
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.key(), c.key);
        }
    }
    // A short grid is refused before any slot is made.
    MergeGridManager& fresh = engine.CreateObject("other").AddComponent<MergeGridManager>();
    fresh._slotTemplate = SlotTemplate();
    EXPECT_THROW(fresh.InitGrid(3, 2, nlohmann::json::array({{0, 0, 0}})), DataError);
    EXPECT_TRUE(fresh.slotArray.empty());
    EXPECT_EQ(fresh.transform().childCount(), 0);
}

// Slots pop in bottom row first, left to right, 0.02 s apart, and leave in the
// reverse order.
TEST_F(GridTest, SlotsEnterAndLeaveStaggeredByIndex) {
    BuildScene();
    Grid().InitGrid(5, 3, EmptyRows(5, 3));
    const double t0 = engine.time().time();
    std::vector<double> shown(15, -1.0);
    while (engine.time().time() - t0 < 0.5) {
        engine.Tick(kFrame);
        for (int i = 0; i < 15; ++i)
            if (shown[i] < 0 && SlotAt(i).targetScale() == 1.f) shown[i] = engine.time().time() - t0;
    }
    for (int i = 0; i < 15; ++i)
        ASSERT_GE(shown[i], 0.0) << i;
    EXPECT_NEAR(shown[14] - shown[0], 0.28, 1.5 * kFrame);
    for (int i = 1; i < 15; ++i)
        EXPECT_GE(shown[i], shown[i - 1]);
    Settle();
    EXPECT_NEAR(SlotAt(7).currentScale(), 1.f, 1e-3f);
    EXPECT_NEAR(SlotAt(7).transform().localScale().x, 1.f, 1e-3f);

    Grid().ClearGrid();
    const double t1 = engine.time().time();
    std::vector<double> hidden(15, -1.0);
    while (engine.time().time() - t1 < 0.5) {
        engine.Tick(kFrame);
        for (int i = 0; i < 15; ++i)
            if (hidden[i] < 0 && SlotAt(i).targetScale() == 0.f) hidden[i] = engine.time().time() - t1;
    }
    EXPECT_NEAR(hidden[0] - hidden[14], 0.28, 1.5 * kFrame);
    for (int i = 1; i < 15; ++i)
        EXPECT_LE(hidden[i], hidden[i - 1]);
    Settle();
    EXPECT_NEAR(SlotAt(0).currentScale(), 0.f, 1e-3f);
}

// A slot whose last step changed nothing skips its next ones while the frame's time and its scale stay the
// same: through its entry, a rest short of full size, a slow motion and its exit it eases to the bit as
// the damped step taken every frame would.
TEST_F(GridTest, ASlotEasesAsTheDampedStepEveryFrameThroughRestsSlowMotionAndItsExit) {
    BuildScene();
    Grid().InitGrid(5, 3, EmptyRows(5, 3));
    Slot& slot = SlotAt(7);
    float expected = slot.currentScale(), speed = 0.f;
    const auto frames = [&](int n, const char* when) {
        for (int frame = 1; frame <= n; ++frame) {
            const float target = slot.targetScale();
            engine.Tick(kFrame);
            expected = SmoothDamp(expected, target, speed, 0.1f, engine.time().deltaTime());
            ASSERT_EQ(slot.currentScale(), expected) << when << ", frame " << frame;
            ASSERT_EQ(slot.transform().localScale(), glm::vec3(expected, expected, 1.f)) << when;
        }
    };
    frames(90, "entering");
    slot.ExitScene();
    // Shrinking, the scale comes to rest a hair above nothing, where another frame time still moves it.
    frames(300, "leaving");
    engine.time().SetTimeScale(0.3f);
    frames(30, "in slow motion");
    engine.time().SetTimeScale(1.f);
    frames(10, "back to speed");
    slot.EnterScene();
    frames(60, "entering again");
}

// A pitch of 108: the midpoints are exact.
TEST_F(GridTest, NearestSlotPrefersTheLowerIndexOnTies) {
    engine.SetScreenSize({540, 1200});
    BuildGrid(EmptyRows(5, 3));
    Slot* s0 = &SlotAt(0);
    Slot* s1 = &SlotAt(1);
    Slot* s5 = &SlotAt(5);
    Slot* s6 = &SlotAt(6);
    EXPECT_EQ(Grid().GetNearestSlotFrom(CentreOf(6)), s6);
    EXPECT_EQ(Grid().GetNearestSlotFrom(CentreOf(6) + glm::vec2(10.f, -10.f)), s6);
    // Same row: the left one.
    EXPECT_EQ(Grid().GetNearestSlotFrom((CentreOf(0) + CentreOf(1)) * 0.5f), s0);
    // Same column: the lower row.
    EXPECT_EQ(Grid().GetNearestSlotFrom((CentreOf(1) + CentreOf(6)) * 0.5f), s1);
    // Four-way tie.
    EXPECT_EQ(Grid().GetNearestSlotFrom((CentreOf(0) + CentreOf(6)) * 0.5f), s0);
    EXPECT_EQ(Grid().GetNearestSlotFrom((CentreOf(5) + CentreOf(6)) * 0.5f), s5);
    // Far away still has a nearest.
    EXPECT_EQ(Grid().GetNearestSlotFrom({0.f, 5000.f}), &SlotAt(12));
}

TEST_F(GridTest, NoSlotsMeansNoNearestSlot) {
    BuildScene();
    EXPECT_EQ(Grid().GetNearestSlotFrom({0.f, 0.f}), nullptr);
}

}  // namespace
}  // namespace mf::testing
