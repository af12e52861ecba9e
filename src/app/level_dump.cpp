/*
 * Builds one level in an engine of its own and writes the resulting world as ordered JSON.
 * DumpLevel prepares the engine, stores the level index and opens the scene; DumpBuiltLevel then
 * reads the map loader's objects, so it must run while that engine is alive.
 */
#include "app/level_dump.hpp"

#include "app/game_app.hpp"
#include "grid/grid_dump.hpp"
#include "grid/stats.hpp"
#include "level/level_file.hpp"
#include "level/map_loader.hpp"
#include "platform/data_error.hpp"
#include "platform/log.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

// Ordered, so a designer reads the level, then its ground, then what stands on it.
namespace {
nlohmann::ordered_json Vec3(glm::vec3 v) {
    return nlohmann::ordered_json::array({v.x, v.y, v.z});
}
}  // namespace

nlohmann::ordered_json DumpBuiltLevel() {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    // The loader is found through a shared instance, so a scene has to be open first; without a
    // loader the dump throws.
    MapLoader* loader = MapLoader::instance.get();
    if (!loader) throw std::runtime_error("the scene has no map loader");
    dump["level"] = loader->levelName();
    nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
    for (const auto& tile : loader->groundTiles())
        if (tile) tiles.push_back(tile->transform().position().z);
    dump["groundTiles"] = tiles;
    dump["bossGround"] =
        loader->bossGround() ? Vec3(loader->bossGround()->transform().position()) : nlohmann::ordered_json();
    nlohmann::ordered_json walls = nlohmann::ordered_json::array();
    for (const auto& wall : loader->wallList)
        if (wall) walls.push_back(Vec3(wall->transform().position()));
    dump["walls"] = walls;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const MapLoader::Placed& placed : loader->placed()) {
        // An entry whose object is gone is left out, so the array can be shorter than the placed
        // list.
        if (!placed.object) continue;
        const glm::vec3 p = placed.object->transform().position();
        nlohmann::ordered_json o = {{"type", placed.type}, {"x", p.x}, {"z", p.z}};
        if (placed.type == "human") {
            // The record is the fallback: a field comes from the live soldier where its component
            // exists, so the dump shows what was built rather than what the level file asked for.
            const SoldierRecord record = ReadSoldierRecord(placed.record);
            const Entity* soldier = placed.object->GetComponent<Entity>();
            o["warClass"] = soldier && soldier->warClass ? WarClass::NameOf(soldier->warClass->warClassId)
                                                         : record.warClass;
            o["mergeLevel"] = soldier && soldier->stats ? soldier->stats->mergeLevel : record.mergeLevel;
            o["isBoss"] = soldier ? soldier->isBoss : record.isBoss;
        }
        objects.push_back(o);
    }
    dump["objects"] = objects;
    // The grid reports in plain JSON; keep its own key order.
    dump["slots"] = nlohmann::ordered_json::parse(DumpSlots().dump());
    return dump;
}

nlohmann::ordered_json DumpLevel(const Options& options, int levelIndex) {
    Options o = options;
    o.prefsFile.clear();
    EngineConfig config = MakeEngineConfig(o);
    // Clearing `prefsFile` above is not enough, because MakeEngineConfig turns an empty one into
    // the default path.
    config.prefsPath.clear();  // a tool run never touches the player's preferences
    // A fixed size keeps `--window` from affecting the dump.
    config.screenSize = {540, 960};
    Engine engine(config);
    Engine::Scope scope(engine);
    // Must precede StartGame, which loads the scene at once.
    engine.prefs().SetInt("level", levelIndex);
    // The build reports its faults through the log; a dump of a level that did not build is a failure.
    std::vector<std::string> errors;
    {
        LogCapture log;
        StartGame(engine, "GamePlay");
        errors = log.Texts(LogLevel::Error);
    }
    // Only the first captured error is named in the exception.
    if (!errors.empty())
        throw std::runtime_error("level " + std::to_string(levelIndex) + " did not build: " + errors.front());
    return DumpBuiltLevel();
}

}  // namespace mf
