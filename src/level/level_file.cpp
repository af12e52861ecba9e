#include "level/level_file.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/data_error.hpp"
#include "platform/limited_json.hpp"

namespace mf {

using nlohmann::json;

namespace {

// A track this long would need millions of ground tiles; far beyond any real level, and below the
// point where the tile count stops fitting an int.
constexpr float kMaxTrackSum = 1.0e7f;

std::string Describe(const json& value) {
    if (value.is_number()) return "number " + value.dump();
    return value.type_name();
}

const json& Require(const json& object, const std::string& key, const std::string& resource,
                    const std::string& keyPath) {
    const auto it = object.find(key);
    if (it == object.end()) throw DataError(resource, keyPath, "missing key");
    if (it->is_null()) throw DataError(resource, keyPath, "null value");
    return *it;
}

int RequireInt(const json& value, const std::string& resource, const std::string& keyPath) {
    if (auto problem = IntegerProblem(value)) throw DataError(resource, keyPath, *problem);
    return ToInt(value);
}

float RequireFloat(const json& value, const std::string& resource, const std::string& keyPath) {
    if (auto problem = NumberProblem(value)) throw DataError(resource, keyPath, *problem);
    return ToFloat(value);
}

const std::string& RequireString(const json& value, const std::string& resource, const std::string& keyPath) {
    if (auto problem = StringProblem(value)) throw DataError(resource, keyPath, *problem);
    return value.get_ref<const std::string&>();
}

bool RequireBool(const json& value, const std::string& resource, const std::string& keyPath) {
    if (auto problem = BooleanProblem(value)) throw DataError(resource, keyPath, *problem);
    return value.get<bool>();
}

int RequireClass(const json& value, const std::string& resource, const std::string& keyPath) {
    const int index = WarClassIndex(RequireString(value, resource, keyPath));
    if (index < 0) {
        throw DataError(resource, keyPath,
                        "unknown class " + QuoteValue(value.get<std::string>()) +
                            " (expected \"warrior\", \"tank\" or \"archer\")");
    }
    return index;
}

int RequireMergeLevel(const json& value, const std::string& resource, const std::string& keyPath) {
    const int level = RequireInt(value, resource, keyPath);
    if (level < 1) throw DataError(resource, keyPath, "merge level must be at least 1");
    return level;
}

// Optional key: nullptr when absent; present and null is an error, not an absent key.
const json* Optional(const json& object, const std::string& key, const std::string& resource,
                     const std::string& keyPath) {
    const auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (it->is_null()) throw DataError(resource, keyPath, "null value");
    return &*it;
}

// Rows of `array` must be `rows` arrays of `cols` entries.
void RequireShape(const json& array, int rows, int cols, const std::string& resource,
                  const std::string& key) {
    if (!array.is_array()) throw DataError(resource, key, "expected an array, got " + Describe(array));
    if (array.size() != static_cast<size_t>(rows)) {
        throw DataError(resource, key,
                        "has " + std::to_string(array.size()) + " rows, expected " + std::to_string(rows));
    }
    for (size_t r = 0; r < array.size(); ++r) {
        const std::string rowKey = key + "[" + std::to_string(r) + "]";
        const json& row = array[r];
        if (!row.is_array()) throw DataError(resource, rowKey, "expected an array, got " + Describe(row));
        if (row.size() != static_cast<size_t>(cols)) {
            throw DataError(resource, rowKey,
                            "has " + std::to_string(row.size()) + " cells, expected " + std::to_string(cols));
        }
    }
}

void CheckCellIndex(const json& array, int row, int col) {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= array.size() || !array[row].is_array() ||
        static_cast<size_t>(col) >= array[row].size()) {
        throw std::invalid_argument("cell outside the grid");
    }
}

}  // namespace

std::string LevelResourcePath(const std::string& levelName) {
    return "Json/Levels/" + levelName;
}
std::string ChunkResourcePath(const std::string& chunkName) {
    return "Json/Chunks/" + chunkName;
}

json ParseJsonObject(const Resources& resources, const std::string& resourcePath) {
    const std::optional<std::string> text = resources.GetText(resourcePath);
    if (!text) throw DataError(resourcePath, "", "missing resource");
    return ParseJsonObjectText(*text, resourcePath);
}

json ParseJsonObjectText(const std::string& text, const std::string& resourcePath) {
    json root = ParseLimitedJson(text, resourcePath);
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    return root;
}

LevelFile ReadLevelFile(const Resources& resources, const std::string& levelName) {
    const std::string path = LevelResourcePath(levelName);
    return ParseLevelFile(ParseJsonObject(resources, path), path);
}

std::vector<std::string> ReadChunkNames(const json& root, const std::string& resourcePath) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    const json& chunks = Require(root, "chunks", resourcePath, "chunks");
    if (!chunks.is_array()) {
        throw DataError(resourcePath, "chunks", "expected an array of strings, got " + Describe(chunks));
    }
    if (chunks.empty()) throw DataError(resourcePath, "chunks", "empty: the boss chunk is required");
    std::vector<std::string> names;
    for (size_t i = 0; i < chunks.size(); ++i) {
        names.push_back(RequireString(chunks[i], resourcePath, "chunks[" + std::to_string(i) + "]"));
    }
    return names;
}

void ReadLevelGrid(const json& root, const std::string& resourcePath, LevelFile& level) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    level.gridWidth =
        RequireInt(Require(root, "gridWidth", resourcePath, "gridWidth"), resourcePath, "gridWidth");
    if (level.gridWidth < 1) throw DataError(resourcePath, "gridWidth", "must be at least 1");
    level.gridHeight =
        RequireInt(Require(root, "gridHeight", resourcePath, "gridHeight"), resourcePath, "gridHeight");
    if (level.gridHeight < 1) throw DataError(resourcePath, "gridHeight", "must be at least 1");
    const json& grid = Require(root, "grid", resourcePath, "grid");
    RequireShape(grid, level.gridHeight, level.gridWidth, resourcePath, "grid");
    level.grid = grid;
}

LevelFile ParseLevelFile(const json& root, const std::string& resourcePath) {
    LevelFile level;
    level.chunks = ReadChunkNames(root, resourcePath);
    ReadLevelGrid(root, resourcePath, level);
    return level;
}

ChunkFile ReadChunkFile(const Resources& resources, const std::string& chunkName) {
    const std::string path = ChunkResourcePath(chunkName);
    return ParseChunkFile(ParseJsonObject(resources, path), path);
}

ChunkFile ParseChunkFile(const json& root, const std::string& resourcePath) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    ChunkFile chunk;
    chunk.width = RequireInt(Require(root, "width", resourcePath, "width"), resourcePath, "width");
    if (chunk.width < 1) throw DataError(resourcePath, "width", "must be at least 1");
    chunk.height = RequireInt(Require(root, "height", resourcePath, "height"), resourcePath, "height");
    if (chunk.height < 0) throw DataError(resourcePath, "height", "must not be negative");
    const json& map = Require(root, "map", resourcePath, "map");
    RequireShape(map, chunk.height, chunk.width, resourcePath, "map");
    for (size_t r = 0; r < map.size(); ++r) {
        for (size_t c = 0; c < map[r].size(); ++c) {
            const json& cell = map[r][c];
            if (!IsEmptyCell(cell) && !IsRecordCell(cell)) {
                throw DataError(resourcePath, CellKey("map", r, c),
                                "expected an integer (empty cell) or a record object, got " + Describe(cell));
            }
        }
    }
    chunk.map = map;
    return chunk;
}

int WarClassIndex(const std::string& name) {
    if (name == "warrior") return 0;
    if (name == "tank") return 1;
    if (name == "archer") return 2;
    return -1;
}

bool IsEmptyCell(const json& cell) {
    return cell.is_number_integer();
}
bool IsRecordCell(const json& cell) {
    return cell.is_object();
}

std::optional<GridCard> ReadGridCell(const LevelFile& level, int row, int col,
                                     const std::string& resourcePath) {
    CheckCellIndex(level.grid, row, col);
    const json& cell = level.grid[row][col];
    const std::string key = CellKey("grid", row, col);
    if (IsEmptyCell(cell)) return std::nullopt;
    if (!cell.is_object()) {
        throw DataError(resourcePath, key,
                        "expected an integer (empty slot) or a card object, got " + Describe(cell));
    }
    GridCard card;
    const std::string classKey = ChildKey(key, "warClass");
    card.warClass = RequireClass(Require(cell, "warClass", resourcePath, classKey), resourcePath, classKey);
    const std::string levelKey = ChildKey(key, "mergeLevel");
    card.mergeLevel =
        RequireMergeLevel(Require(cell, "mergeLevel", resourcePath, levelKey), resourcePath, levelKey);
    return card;
}

const json* ReadMapCell(const ChunkFile& chunk, int row, int col, const std::string& resourcePath) {
    CheckCellIndex(chunk.map, row, col);
    const json& cell = chunk.map[row][col];
    if (IsEmptyCell(cell)) return nullptr;
    if (!cell.is_object()) {
        throw DataError(resourcePath, CellKey("map", row, col),
                        "expected an integer (empty cell) or a record object, got " + Describe(cell));
    }
    return &cell;
}

std::string ReadRecordType(const json& record, const std::string& resourcePath, const std::string& keyPath) {
    if (!record.is_object()) throw DataError(resourcePath, keyPath, "expected a record object");
    const std::string key = ChildKey(keyPath, "type");
    return RequireString(Require(record, "type", resourcePath, key), resourcePath, key);
}

SoldierRecord ReadSoldierRecord(const json& record, const std::string& resourcePath,
                                const std::string& keyPath) {
    if (!record.is_object()) throw DataError(resourcePath, keyPath, "expected a record object");
    SoldierRecord soldier;
    const std::string classKey = ChildKey(keyPath, "warClass");
    if (const json* v = Optional(record, "warClass", resourcePath, classKey)) {
        RequireClass(*v, resourcePath, classKey);
        soldier.warClass = v->get<std::string>();
    }
    const std::string levelKey = ChildKey(keyPath, "mergeLevel");
    if (const json* v = Optional(record, "mergeLevel", resourcePath, levelKey)) {
        soldier.mergeLevel = RequireMergeLevel(*v, resourcePath, levelKey);
    }
    const std::string bossKey = ChildKey(keyPath, "isBoss");
    if (const json* v = Optional(record, "isBoss", resourcePath, bossKey)) {
        soldier.isBoss = RequireBool(*v, resourcePath, bossKey);
    }
    return soldier;
}

SawbladeRecord ReadSawbladeRecord(const json& record, const std::string& resourcePath,
                                  const std::string& keyPath) {
    if (!record.is_object()) throw DataError(resourcePath, keyPath, "expected a record object");
    SawbladeRecord saw;
    const std::pair<const char*, float*> numbers[] = {
        {"scale", &saw.scale},
        {"pos1", &saw.pos1},
        {"pos2", &saw.pos2},
        {"speed", &saw.speed},
        {"rotateSpeed", &saw.rotateSpeed},
    };
    for (const auto& [name, field] : numbers) {
        const std::string key = ChildKey(keyPath, name);
        if (const json* v = Optional(record, name, resourcePath, key))
            *field = RequireFloat(*v, resourcePath, key);
    }
    const std::string startKey = ChildKey(keyPath, "startPos");
    if (const json* v = Optional(record, "startPos", resourcePath, startKey)) {
        saw.startPos = RequireInt(*v, resourcePath, startKey);
    }
    return saw;
}

std::optional<std::string> IntegerProblem(const json& value) {
    if (value.is_null()) return "null value";
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return "integer out of range";
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return "integer out of range";
        }
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v) return "expected an integer, got " + Describe(value);
        if (v < static_cast<double>(std::numeric_limits<int>::min()) ||
            v > static_cast<double>(std::numeric_limits<int>::max())) {
            return "integer out of range";
        }
        return std::nullopt;
    }
    return "expected an integer, got " + Describe(value);
}

std::optional<std::string> NumberProblem(const json& value) {
    if (value.is_null()) return "null value";
    if (!value.is_number()) return "expected a number, got " + Describe(value);
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return "number out of range";
    return std::nullopt;
}

std::optional<std::string> StringProblem(const json& value) {
    if (value.is_null()) return "null value";
    if (!value.is_string()) return "expected a string, got " + Describe(value);
    return std::nullopt;
}

std::optional<std::string> BooleanProblem(const json& value) {
    if (value.is_null()) return "null value";
    if (!value.is_boolean()) return "expected a boolean, got " + Describe(value);
    return std::nullopt;
}

int ToInt(const json& value) {
    if (value.is_number_unsigned()) return static_cast<int>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<int>(value.get<std::int64_t>());
    return static_cast<int>(value.get<double>());
}

float ToFloat(const json& value) {
    return static_cast<float>(value.get<double>());
}

std::string CellKey(const std::string& arrayKey, size_t row, size_t col) {
    return arrayKey + "[" + std::to_string(row) + "][" + std::to_string(col) + "]";
}

std::string ChildKey(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string QuoteValue(const std::string& text) {
    constexpr size_t kMaxLength = 48;
    std::string quoted = json(text).dump(-1, ' ', true, json::error_handler_t::replace);
    if (quoted.size() > kMaxLength) quoted = quoted.substr(0, kMaxLength - 4) + "...\"";
    return quoted;
}

TrackLayout LayoutTrack(const std::vector<ChunkFile>& trackChunks, const std::string& levelResource) {
    TrackLayout layout;
    float startZ = kFirstChunkZ;
    for (size_t i = 0; i < trackChunks.size(); ++i) {
        const ChunkFile& chunk = trackChunks[i];
        if (chunk.width < 1 || chunk.height < 0) {
            throw DataError(levelResource, "chunks[" + std::to_string(i) + "]", "chunk has an invalid size");
        }
        const float depth = static_cast<float>(chunk.height) / static_cast<float>(chunk.width);
        layout.chunkStartZ.push_back(startZ);
        startZ += depth;
        layout.trackSum += depth;
    }
    if (!(layout.trackSum < kMaxTrackSum)) throw DataError(levelResource, "chunks", "track too long");
    layout.groundTiles = static_cast<int>(std::ceil(layout.trackSum)) + 6;
    return layout;
}

glm::vec3 TrackCellPosition(int width, int height, float startZ, int row, int col) {
    if (width < 1 || row < 0 || row >= height || col < 0 || col >= width) {
        throw std::invalid_argument("cell outside the chunk");
    }
    const float w = static_cast<float>(width);
    const float x = static_cast<float>(col) / w - (0.5f - 0.5f / w);
    const float z = startZ + static_cast<float>(height - 1 - row) / w;
    return {x, 0.0f, z};
}

glm::vec3 BossCellPosition(int width, int height, int groundTiles, int row, int col) {
    if (width < 1 || row < 0 || row >= height || col < 0 || col >= width) {
        throw std::invalid_argument("cell outside the chunk");
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float x = static_cast<float>(col) / w - (0.5f - 0.5f / w);
    const float step = 2.0f / h;
    const float z = static_cast<float>(groundTiles) + 1.0f - 0.5f +
                    step * static_cast<float>(height - 1 - row) - (step * h * 0.5f - step * 0.5f);
    return {x, 0.0f, z};
}

}  // namespace mf
