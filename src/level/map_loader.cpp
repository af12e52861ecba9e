/*
 * Builds a level's world from its files and hands the starting grid to the grid manager. LoadMap
 * reads and measures the chunks first, then lays ground tiles, landscape and walls, places the
 * track chunks, the boss ground and the boss chunk, and reads the grid last. PlaceChunk turns
 * cells into positions and calls LoadTemplate for each record. _zOffset is shared running state:
 * the tile loop leaves it at the end of the tiles, LoadLandscape extends it from there, and
 * LoadMap then restarts it for the chunks.
 */
#include "level/map_loader.hpp"

#include <cmath>

#include "army/army_mover.hpp"
#include "grid/merge_grid_manager.hpp"
#include "level/ground_saw_blade.hpp"
#include "level/plane_salt.hpp"
#include "level/templates_reference.hpp"
#include "platform/data_error.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"

namespace mf {

void MapLoader::LoadMap(const std::string& mapPath) {
    // The running offsets are never reset: a second build would land on top of the first.
    if (!_levelName.empty())
        throw std::logic_error("LoadMap runs once per loader; it already built " + _levelName);
    // Set before any file is read, so a load that throws partway cannot be tried again on this
    // loader.
    _levelName = mapPath;
    const Resources& resources = engine().resources();
    const std::string levelResource = LevelResourcePath(mapPath);
    const std::shared_ptr<const nlohmann::json> levelFile = ParseJsonObject(resources, levelResource);
    const nlohmann::json& level = *levelFile;
    const std::vector<std::string> chunkNames = ReadChunkNames(level, levelResource);

    // Track chunks: every entry but the last.
    RecordCounts records;
    for (size_t i = 0; i + 1 < chunkNames.size(); ++i) {
        _chunkLst.push_back(ReadChunkFile(resources, chunkNames[i]));
        records += CountRecords(_chunkLst.back().map);
    }
    const TrackLayout layout = LayoutTrack(_chunkLst, levelResource);
    // Read before anything is built, so a level holding too much builds nothing of itself.
    const ChunkFile boss = ReadChunkFile(resources, chunkNames.back());
    records += CountRecords(boss.map);
    if (auto problem = LevelRecordsProblem(records)) throw DataError(levelResource, "chunks", *problem);
    const int n = layout.groundTiles;

    for (int i = 0; i < n; ++i) {
        GameObject& tile = engine().Instantiate(_groundTemplate, &transform());
        tile.transform().SetPosition({0.f, 0.f, _zOffset});
        _groundTiles.emplace_back(tile);
        _zOffset += _groundHeight;
    }
    const float E = static_cast<float>(n);
    LoadLandscape(E);

    TemplatesReference* table = gameObject().GetComponent<TemplatesReference>();
    if (!table) throw DataError(levelResource, "", "the map loader has no template table");
    table->BuildReferences();

    _zOffset = 5.5f;
    for (size_t i = 0; i < _chunkLst.size(); ++i) {
        const ChunkFile& chunk = _chunkLst[i];
        PlaceChunk(chunk, ChunkResourcePath(chunkNames[i]), false, _zOffset, n);
        // Depth is height over width, in floats: a chunk 10 wide and 25 high takes 2.5, so after a
        // start at 5.5 the next begins at 8.
        _zOffset += static_cast<float>(chunk.height) / static_cast<float>(chunk.width);
    }

    GameObject& bossGround = engine().Instantiate(_bossGroundTemplate, &transform());
    bossGround.transform().SetPosition({0.f, 0.f, E + 1.f});
    _bossGround = bossGround;
    ArmyMover::instance->CustomInit(bossGround.transform().position());

    // The start z of 0 has no effect: boss cells are placed from the tile count.
    PlaceChunk(boss, ChunkResourcePath(chunkNames.back()), true, 0.f, n);

    LevelFile grid;
    ReadLevelGrid(level, levelResource, grid);
    MergeGridManager::instance->InitGrid(grid.gridWidth, grid.gridHeight, grid.grid);
}

void MapLoader::PlaceChunk(const ChunkFile& chunk, const std::string& resource, bool boss, float startZ,
                           int groundTiles) {
    for (int r = 0; r < chunk.height; ++r) {
        for (int c = 0; c < chunk.width; ++c) {
            const nlohmann::json* cell = ReadMapCell(chunk, r, c, resource);
            if (!cell) continue;
            const auto key = [r, c] {
                return CellKey("map", static_cast<size_t>(r), static_cast<size_t>(c));
            };
            // Only a boss record is changed; the others are placed as the file has them.
            nlohmann::json bossRecord;
            // The flag overrides any isBoss the file gives. It is set on a copy, since ReadMapCell
            // hands out a pointer to a const record.
            if (boss) {
                bossRecord = *cell;
                bossRecord["isBoss"] = true;
            }
            const glm::vec3 pos = boss ? BossCellPosition(chunk.width, chunk.height, groundTiles, r, c)
                                       : TrackCellPosition(chunk.width, chunk.height, startZ, r, c);
            // LoadTemplate is not told the file or cell, so its own errors carry just a key such
            // as "type". For the cell at row 3, column 1 that becomes "map[3][1].type"; an error
            // without a key gets "map[3][1]".
            try {
                LoadTemplate(boss ? bossRecord : *cell, pos);
            } catch (const DataError& e) {
                // A record's own fault is reported with the cell it sits in.
                throw DataError(resource, e.key().empty() ? key() : ChildKey(key(), e.key()), e.problem());
            } catch (const std::exception& e) {
                throw DataError(resource, key(), e.what());
            }
        }
    }
}

GameObject& MapLoader::LoadTemplate(const nlohmann::json& entity, glm::vec3 pos) {
    const std::string type = ReadRecordType(entity, "", "");
    const TemplatePtr* tpl = TemplatesReference::instance->templatesRefDict.Find(type);
    if (!tpl) throw DataError("", "type", "\"" + type + "\" is not a template key");
    GameObject& placed = engine().Instantiate(*tpl, &transform());
    const glm::vec3 local = placed.transform().localPosition();
    // Only x and z come from the cell; the height stays as the template has it.
    placed.transform().SetLocalPosition({pos.x, local.y, pos.z});
    _placed.push_back({type, entity, Ref<GameObject>(placed)});
    if (type == "human") {
        Entity* soldier = placed.GetComponent<Entity>();
        if (!soldier) throw DataError("", "type", "the \"human\" template has no soldier behaviour");
        soldier->CustomInit(entity);
    } else if (type == "groundSawblade") {
        GroundSawBlade* trap = placed.GetComponent<GroundSawBlade>();
        if (!trap) throw DataError("", "type", "the \"groundSawblade\" template has no trap behaviour");
        trap->CustomInit(entity);
    }
    return placed;
}

void MapLoader::LoadLandscape(float oldZOffset) {
    GameObject& landscape = engine().Instantiate(Common::RandomChoice(_landscapeLst), &transform());
    _landscape = landscape;
    _zOffset += 20.f;
    const float L = _zOffset;
    // The landscape is taken to be 10 units long at scale 1. For L = 31 the scale is 3.1 and the
    // centre 15.5, so it runs from z = 0 to 31.
    landscape.transform().SetLocalScale({1.f, 0.5f, L / 10.f});
    const glm::vec3 p = landscape.transform().position();
    landscape.transform().SetPosition({p.x, p.y, L * 0.5f});
    if (PlaneSalt* salt = landscape.GetComponent<PlaneSalt>()) salt->RunSalt(L * 0.5f, oldZOffset);

    const float hw = landscape.transform().localScale().x * 0.5f * 10.f;
    const float groundY = landscape.transform().position().y;
    auto wall = [&](glm::vec3 position, float scaleX, float scaleZ) {
        GameObject& w = engine().Instantiate(_wallTemplate, &transform());
        w.transform().SetPosition(position);
        // The wall is placed first because its height depends on where its base ends up. For a
        // wall one unit tall at scale 1, a base at -1 gives height 4 and a lift of 2, so the
        // centre is at 1 and the top at 3, the same top as for a base at 0.
        const float wallY = w.transform().position().y;
        w.transform().SetLocalScale({scaleX, 3.f - wallY, scaleZ});
        w.transform().SetPosition(w.transform().position() +
                                  glm::vec3(0.f, w.transform().localScale().y * 0.5f, 0.f));
        wallList.emplace_back(w);
    };
    // One wall closes the far end and two run along the sides at x = -5 and 5, from hw = 1 * 0.5 *
    // 10; no wall is placed at z = 0.
    wall({0.f, groundY, L}, 2.f * hw, 0.1f);
    wall({-hw, groundY, L * 0.5f}, 0.1f, L);
    wall({hw, groundY, L * 0.5f}, 0.1f, L);
}

}  // namespace mf
