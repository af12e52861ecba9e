// The world pieces in a level built by the game itself: traps on their paths with their slots, decor
// clear of the track and the castle area, tiles laid on every ground piece.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/game_app.hpp"
#include "level/ground_saw_blade.hpp"
#include "level/map_loader.hpp"
#include "level/plane_salt.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "temp_data.hpp"

namespace mf {
namespace {

using nlohmann::json;

// Writes a small level to a temporary data folder, starts the game on it and inspects what the map
// loader put into the scene. Each test calls Build first with its own track chunk; until then
// there is no engine, scope or loader. Traps are found through the loader's list of placed
// objects, decor through the names of the loader's children, and ground and walls through the
// loader's own lists. Two of the tests check the captured error log before they look at the scene,
// so a level that failed to load is reported with its message.
class WorldLevelTest : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros can only be used in a void function. The files must
    // be written before the game starts, and the single tick gives the loader a chance to build
    // the level. That tick is 1/60 s, shorter than a fixed step of 0.02 s, so no trap has moved
    // when Build returns.
    void Build(const json& trackChunk) {
        data.Write("Json/Chunks/traps", trackChunk.dump());
        data.Write("Json/Chunks/empty_boss", json{{"width", 1}, {"height", 1}, {"map", {{0}}}}.dump());
        data.Write(
            "Json/Levels/Real/Prototype/1-1",
            json{{"chunks", {"traps", "empty_boss"}}, {"gridWidth", 1}, {"gridHeight", 1}, {"grid", {{0}}}}
                .dump());
        EngineConfig config;
        config.dataRoot = data.root();
        engine = std::make_unique<Engine>(config);
        scope.emplace(*engine);
        StartGame(*engine, "GamePlay");
        engine->Tick(1.f / 60.f);
        ASSERT_TRUE(MapLoader::instance);
        loader = MapLoader::instance.get();
    }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }
    std::vector<GroundSawBlade*> Traps() const {
        std::vector<GroundSawBlade*> out;
        // A placed entry may have lost its object, hence the check before asking it for a
        // component. The order of the loader's list is kept.
        for (const auto& p : loader->placed())
            if (p.object)
                if (auto* saw = p.object->GetComponent<GroundSawBlade>()) out.push_back(saw);
        return out;
    }

    // Members are destroyed in reverse order: the scope closes before its engine goes, and the log
    // and data folder outlive both.
    test::TempData data;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::optional<Engine::Scope> scope;
    MapLoader* loader = nullptr;
};

TEST_F(WorldLevelTest, TrapsRunOnTheirPathsOverTheirSlotsWhateverTheirColumn) {
    // 4 wide, 2 high: 0.5 units deep, rows at z = 5.75 (row 0) and 5.5 (row 1).
    const json saw = {{"type", "groundSawblade"}};
    // Starts at its second end, on the right, although its cell is in the first column; the other
    // trap starts on the left from the last column. Neither start follows from the column.
    const json halfRight = {{"type", "groundSawblade"}, {"pos1", 0.15}, {"pos2", 0.5}, {"startPos", 2}};
    Build(json{{"width", 4}, {"height", 2}, {"map", {{0, 0, 0, saw}, {halfRight, 0, 0, 0}}}});
    ASSERT_TRUE(Errors().empty()) << Errors().front();

    const std::vector<GroundSawBlade*> traps = Traps();
    ASSERT_EQ(traps.size(), 2u);
    struct Expected {
        float z, x1, x2, startX;
    };
    // Each end is moved inward by half the 0.2 blade: 0.15 becomes 0.25 and 0.5 becomes 0.4. The
    // slot's centre is then (0.25 + 0.4) / 2 = 0.325.
    const Expected expected[] = {{5.75f, -0.4f, 0.4f, -0.4f}, {5.5f, 0.25f, 0.4f, 0.4f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GroundSawBlade& trap = *traps[i];
        EXPECT_NEAR(trap.transform().position().z, expected[i].z, 1e-5f);
        EXPECT_FLOAT_EQ(trap.posX1(), expected[i].x1);
        EXPECT_FLOAT_EQ(trap.posX2(), expected[i].x2);
        EXPECT_FLOAT_EQ(trap.transform().position().x, expected[i].startX) << "no fixed step yet";
        ASSERT_TRUE(trap.hole());
        // The slot hangs under the loader and not under the trap, so it stays put while the trap
        // runs.
        EXPECT_EQ(trap.hole()->transform().parent(), &loader->transform());
        EXPECT_NEAR(trap.hole()->transform().position().x, (expected[i].x1 + expected[i].x2) * 0.5f, 1e-5f);
        EXPECT_NEAR(trap.hole()->transform().position().z, expected[i].z, 1e-5f);
    }
    // After the first fixed step both have left their start end towards the other.
    engine->Tick(1.f / 60.f);
    // Two frames of 1/60 s make about 0.033 s, enough for one fixed step of 0.02 s.
    EXPECT_GT(traps[0]->transform().position().x, -0.4f);
    EXPECT_LT(traps[1]->transform().position().x, 0.4f);
    engine->RunFrames(300);
    for (GroundSawBlade* trap : traps) {
        EXPECT_GE(trap->transform().position().x, trap->posX1() - 1e-6f);
        EXPECT_LE(trap->transform().position().x, trap->posX2() + 1e-6f);
    }
}

TEST_F(WorldLevelTest, DecorKeepsClearOfTheTrackAndTheCastleArea) {
    Build(json{{"width", 1}, {"height", 3}, {"map", {{0}, {0}, {0}}}});  // 3 units deep: E = 9
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    ASSERT_TRUE(loader->landscape());
    const PlaneSalt& salt = *loader->landscape()->GetComponent<PlaneSalt>();
    std::set<std::string> decorNames;
    // Decor is told from the loader's other children by name alone, which works as long as
    // instances carry their template's name.
    for (const TemplatePtr& tpl : salt._saltList)
        decorNames.insert(tpl->name());

    int decor = 0;
    for (Transform* child : loader->transform().children()) {
        if (!decorNames.count(child->gameObject().name)) continue;
        ++decor;
        const glm::vec3 p = child->position();
        // The castle area runs from E - 0.5 to E + 2.5, here 8.5 to 11.5, three units like the
        // boss ground's fifteen rows of 0.2. Decor beyond 11.5 may stand at any x.
        if (p.z < 8.5f) {
            EXPECT_GE(std::abs(p.x), 0.7f) << child->gameObject().name << " on the track at z " << p.z;
        } else if (p.z < 11.5f) {
            EXPECT_GE(std::abs(p.x), 1.7f) << child->gameObject().name << " in the castle area at z " << p.z;
        }
    }
    // Keeps the loop above from passing without having checked anything, as it would if no child
    // matched a decor name.
    EXPECT_GT(decor, 20);

    // Every ground piece has laid its tiles by now.
    for (const Ref<GameObject>& tile : loader->groundTiles())
        EXPECT_GE(tile->transform().childCount(), 25);
    ASSERT_TRUE(loader->bossGround());
    EXPECT_NE(loader->bossGround()->transform().Find("Castle"), nullptr);
}

// The side walls melt into the landscape's haze: unlit, in the fog colour the landscape chose.
TEST_F(WorldLevelTest, TheWallsWearTheLandscapesFogColour) {
    Build(json{{"width", 1}, {"height", 3}, {"map", {{0}, {0}, {0}}}});
    ASSERT_TRUE(loader->landscape());
    const Color fog = loader->landscape()->GetComponent<PlaneSalt>()->_fogColor;
    ASSERT_EQ(engine->renderSettings().fogColor, fog);
    ASSERT_EQ(loader->wallList.size(), 3u);
    for (const Ref<GameObject>& wall : loader->wallList) {
        const MeshRenderer* r = wall->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // Only red, green and blue are compared; the wall's alpha is left open.
        EXPECT_EQ(glm::vec3(r->color), glm::vec3(fog));
        EXPECT_TRUE(r->emissive);
    }
}

}  // namespace
}  // namespace mf
