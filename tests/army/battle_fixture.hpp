#pragma once
// A fresh headless level for the battle, built the way the GamePlay scene builds it: the persistent
// state, the template table, the presentation tables, the fight manager, the army and the merge grid.
// Enemies are placed where a chunk file would put them; the game is then driven by the pointer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "army/army_mover.hpp"
#include "army/army_position.hpp"
#include "content/arrow_template.hpp"
#include "content/battle_scene.hpp"
#include "content/camera_rig.hpp"
#include "content/grid_templates.hpp"
#include "content/persistent.hpp"
#include "content/reward_templates.hpp"
#include "content/template_table.hpp"
#include "content/unit_templates.hpp"
#include "content/world_templates.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/templates_reference.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf::test {

class BattleTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    BattleTest() : engine(Config()) {
        engine.Instantiate(PersistentTemplate());
        BuildCameraRig(engine);

        GameObject& tables = engine.CreateObject("Templates");
        auto& table = tables.AddComponent<TemplatesReference>();
        table.templatesReference = BattleTemplateTable();
        table.BuildReferences();
        BuildPresentationTables(engine);
        BuildBattlePieces(engine);
        BuildGridPieces(engine);
        BuildRewardHud(engine);
        world = &engine.CreateObject("World");
        // The boss area with its castle and chest; the castle closes the track at kCastleZ, where the
        // views and the line-up after a win look for it.
        engine.Instantiate(BossGroundTemplate(), &world->transform())
            .transform()
            .SetPosition({0.f, 0.f, kCastleZ - 1.f});
    }
    static constexpr float kCastleZ = 30.f;

    void TearDown() override {
        for (const auto& line : log.lines())
            EXPECT_NE(line.level, LogLevel::Error) << "logged: " << line.text;
    }

    static EngineConfig Config() {
        EngineConfig config;
        config.seed = 7;
        return config;
    }

    // An enemy placed from a chunk record, standing at (x, 0, z).
    Entity& Enemy(float x, float z, const nlohmann::json& record = {{"type", "human"}}) {
        GameObject& body = engine.Instantiate(SoldierTemplate(), &world->transform());
        body.transform().SetLocalPosition({x, 0.f, z});
        Entity& entity = *body.GetComponent<Entity>();
        entity.CustomInit(record);
        return entity;
    }
    static nlohmann::json Record(const std::string& warClass, int mergeLevel, bool boss = false) {
        nlohmann::json r = {{"type", "human"}, {"warClass", warClass}, {"mergeLevel", mergeLevel}};
        if (boss) r["isBoss"] = true;
        return r;
    }

    // A 5 x 3 grid as a level file writes it (rows from the top of the screen down); `cards` are
    // (column, row from the bottom, class, level).
    struct Card {
        int column;
        int row;
        std::string warClass;
        int mergeLevel = 1;
    };
    void StartLevel(const std::vector<Card>& cards, glm::vec3 bossGround = {0.f, 0.f, 30.f}) {
        nlohmann::json grid = nlohmann::json::array();
        for (int r = 0; r < 3; ++r)
            grid.push_back(nlohmann::json::array({0, 0, 0, 0, 0}));
        for (const Card& c : cards)
            grid[static_cast<size_t>(2 - c.row)][static_cast<size_t>(c.column)] = {
                {"warClass", c.warClass}, {"mergeLevel", c.mergeLevel}};
        ArmyMover::instance->CustomInit(bossGround);
        MergeGridManager::instance->InitGrid(5, 3, grid);
    }

    FightManager& fight() { return *FightManager::instance; }
    ArmyMover& mover() { return *ArmyMover::instance; }
    ArmyPosition& formation() { return *ArmyPosition::instance; }
    Slot& SlotAt(int column, int row) {
        return *MergeGridManager::instance->slotArray.at(static_cast<size_t>(row * 5 + column));
    }
    Entity& AllyAt(int column, int row) { return *SlotAt(column, row).childSlot->entity; }

    // Pointer helpers, in pixels from the bottom-left corner.
    glm::vec2 TrackPoint(float dx = 0.f) const {
        const glm::vec2 s(engine.screenSize());
        return {s.x * 0.5f + dx, s.y * 0.75f};
    }
    glm::vec2 ScreenOf(const Slot& slot) const {
        const UIElement::Rect r = slot.rt->CanvasRect();
        const glm::ivec2 s = engine.screenSize();
        return (r.min + r.max) * 0.5f + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
    }
    void Hold(glm::vec2 px) { engine.input().PressPointer(px); }
    void Move(glm::vec2 px) { engine.input().MovePointer(px); }
    void Release() { engine.input().ReleasePointer(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // Frames until `done` holds; false when it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Tick(kFrame);
        }
        return done();
    }
    // Lets the starting soldiers walk from the camera to their anchors.
    void SettleFormation() {
        ASSERT_TRUE(RunUntil(
            [&] {
                for (const Ref<Entity>& a : fight().allyList)
                    if (a && !a->isCelebrating()) return false;
                return true;
            },
            900));
    }
    static void Kill(Entity& e) { e.warClass->TakeDamage(e.warClass->health); }
    // Starts a level with one card at column 2, row 0, and wins it by killing the boss placed in front
    // of that card's soldier, finger lifted.
    void WinAgainstOneBoss(const std::string& warClass = "warrior", int mergeLevel = 1) {
        StartLevel({{2, 0, warClass, mergeLevel}});
        SettleFormation();
        const glm::vec3 a = AllyAt(2, 0).transform().position();
        Entity& boss = Enemy(a.x, a.z + 0.5f, Record("warrior", 1, true));
        Frames(1);
        Kill(boss);
        ASSERT_TRUE(fight().isWon());
    }
    static bool Has(const std::vector<Ref<Entity>>& list, const Entity& e) {
        for (const Ref<Entity>& r : list)
            if (r.get() == &e) return true;
        return false;
    }

    LogCapture log;
    Engine engine;
    Engine::Scope scope{engine};
    GameObject* world = nullptr;
};

}  // namespace mf::test
