#pragma once
// A headless battle scene for the soldier tests: the template table, the presentation tables, the
// fight manager with the army's formation, and the merge grid on its canvas, built as the GamePlay scene
// builds them. Allies come from grid cards; enemies from chunk records, as the map loader makes them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/arrow_template.hpp"
#include "content/battle_scene.hpp"
#include "content/grid_templates.hpp"
#include "content/sound_packs.hpp"
#include "content/template_table.hpp"
#include "content/unit_templates.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/templates_reference.hpp"
#include "platform/audio.hpp"
#include "platform/engine.hpp"
#include "platform/haptics.hpp"
#include "platform/log.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf::testing {

using nlohmann::json;

// The tables and pieces a battle needs, in an engine of the caller's (a simulating one, say).
inline void BuildBattleTables(Engine& engine) {
    GameObject& table = engine.CreateObject("TemplatesReference");
    auto& refs = table.AddComponent<TemplatesReference>();
    refs.templatesReference = BattleTemplateTable();
    refs.BuildReferences();
    BuildPresentationTables(engine);
    engine.Instantiate(SoundManagerTemplate());
    BuildBattlePieces(engine);
    BuildGridPieces(engine);
}

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildBattleTables(engine);
        engine.Tick(kFrame);  // the particle table fills before its first update
    }

    // The level's starting cards; rows are listed top row first, as in a level file.
    void Grid(int width, int height, const json& rows) {
        MergeGridManager::instance->InitGrid(width, height, rows);
    }
    static json Card(const char* warClass, int mergeLevel) {
        return json{{"warClass", warClass}, {"mergeLevel", mergeLevel}};
    }

    // An enemy placed from a chunk record, at a world position.
    Entity& Enemy(const json& record, glm::vec3 position) {
        GameObject& body = engine.Instantiate(SoldierTemplate());
        body.transform().SetPosition(position);
        Entity& entity = *body.GetComponent<Entity>();
        entity.CustomInit(record);
        return entity;
    }
    Entity& Enemy(const char* warClass, int mergeLevel, glm::vec3 position, bool isBoss = false) {
        return Enemy(
            json{{"type", "human"}, {"warClass", warClass}, {"mergeLevel", mergeLevel}, {"isBoss", isBoss}},
            position);
    }

    Entity& Ally(size_t index = 0) {
        const auto& allies = FightManager::instance->allyList;
        if (index >= allies.size()) throw std::out_of_range("no ally " + std::to_string(index));
        return *allies[index];
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    // Runs frames until `done` holds, at most `maxFrames`; true when it came.
    template <typename F>
    bool RunUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Tick(kFrame);
        }
        return done();
    }

    // Runs `fn` inside the next frame's updates, as a blow struck by a soldier is: what it destroys stays
    // readable until the end of that frame.
    void InFrame(std::function<void()> fn) {
        struct Once : Behaviour {
            std::function<void()> fn;
            void Update() override {
                if (!fn) return;
                auto f = std::move(fn);
                fn = nullptr;
                f();
            }
        };
        GameObject& host = engine.CreateObject("InFrame");
        host.AddComponent<Once>().fn = std::move(fn);
        engine.Tick(kFrame);
        engine.Destroy(host);
    }

    // Sounds played of one pack ("EntityDeath") or one clip ("Entity/Merge").
    int SoundCount(const std::string& packOrClip) const {
        int n = 0;
        for (const auto& p : audio().played)
            n += (p.clip == packOrClip || p.clip.rfind(packOrClip + "/", 0) == 0) ? 1 : 0;
        return n;
    }
    RecordingAudio& audio() const {
        return dynamic_cast<RecordingAudio&>(const_cast<Engine&>(engine).audio());
    }
    RecordingHaptics& haptics() { return dynamic_cast<RecordingHaptics&>(engine.haptics()); }

    int CountObjectsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& o : engine.objects())
            n += (o->alive() && o->name == name) ? 1 : 0;
        return n;
    }

    static constexpr float kFrame = 1.f / 60.f;
    LogCapture log;
    Engine engine;
    Engine::Scope scope{engine};
};

}  // namespace mf::testing
