#pragma once
// A fresh headless level scene with the merge grid, the battle managers and the
// soldier template, and a finger that presses, drags and lifts in canvas
// pixels.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "army/army_position.hpp"
#include "content/arrow_template.hpp"
#include "content/battle_scene.hpp"
#include "content/grid_templates.hpp"
#include "content/reward_templates.hpp"
#include "content/sound_packs.hpp"
#include "content/template_table.hpp"
#include "content/unit_templates.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/templates_reference.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf::testing {

inline nlohmann::json Card(const char* warClass, int mergeLevel) {
    return {{"warClass", warClass}, {"mergeLevel", mergeLevel}};
}

class GridScene : public ::testing::Test {
protected:
    explicit GridScene(glm::ivec2 screen = {540, 960}) : engine(Config(screen)) {}

    static EngineConfig Config(glm::ivec2 screen) {
        EngineConfig config;
        config.screenSize = screen;
        return config;
    }

    // Everything of the GamePlay scene that the grid talks to.
    void BuildScene() {
        engine.CreateObject("GameStatic").AddComponent<GameStatic>();
        engine.Instantiate(SoundManagerTemplate());
        GameObject& camera = engine.CreateObject("Main Camera");
        camera.AddComponent<Camera>();
        camera.transform().SetPosition({0.f, 2.6f, kCameraZ});
        // Built as a template so the tables wake up once they are filled, as in a
        // scene.
        engine.Instantiate(MakeTemplate("PresentationTables",
                                        [](Engine& e) -> GameObject& { return BuildPresentationTables(e); }));
        auto& table = engine.CreateObject("Templates").AddComponent<TemplatesReference>();
        table.templatesReference = BattleTemplateTable();
        table.BuildReferences();
        BuildBattlePieces(engine);
        BuildGridPieces(engine);
        BuildRewardHud(engine);
        engine.Tick(kFrame);  // the tables build their dictionaries before their
                              // first update
    }

    MergeGridManager& Grid() { return *MergeGridManager::instance; }

    // Builds the scene and the grid from rows listed top row first, as a level
    // file does.
    void BuildGrid(const nlohmann::json& rows) {
        BuildScene();
        const int height = static_cast<int>(rows.size());
        const int width = height ? static_cast<int>(rows[0].size()) : 0;
        Grid().InitGrid(width, height, rows);
        Settle();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    // Long enough for the slots to pop in and the cards to grow and glide.
    void Settle() { Frames(90); }

    Slot& SlotAt(int index) { return *Grid().slotArray.at(static_cast<size_t>(index)); }
    ItemSlot* CardAt(int index) { return SlotAt(index).childSlot.get(); }
    glm::vec2 CentreOf(int index) { return SlotAt(index).rt->anchoredPosition(); }

    // Canvas pixels (screen-centred) to the pointer's pixels from the bottom-left
    // corner.
    glm::vec2 ToPointer(glm::vec2 canvas) const {
        const glm::ivec2 s = engine.screenSize();
        return canvas + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
    }
    void Press(glm::vec2 canvas) {
        engine.input().PressPointer(ToPointer(canvas));
        engine.Tick(kFrame);
    }
    // Moves the held finger in small steps, a frame each.
    void MoveTo(glm::vec2 from, glm::vec2 to, int steps = 10) {
        for (int i = 1; i <= steps; ++i) {
            engine.input().MovePointer(ToPointer(from + (to - from) * (static_cast<float>(i) / steps)));
            engine.Tick(kFrame);
        }
    }
    void Release() {
        engine.input().ReleasePointer();
        engine.Tick(kFrame);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        Press(from);
        MoveTo(from, to);
        Release();
    }
    void DragSlot(int from, int to) { Drag(CentreOf(from), CentreOf(to)); }

    int CardCount() {
        int n = 0;
        for (const auto& s : Grid().slotArray)
            if (s && s->childSlot) ++n;
        return n;
    }

    static constexpr float kFrame = 1.f / 60.f;
    static constexpr float kCameraZ = -2.2f;
    Engine engine;
    Engine::Scope scope{engine};
};

}  // namespace mf::testing
