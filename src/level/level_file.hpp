#pragma once
// Level and chunk files: reading them into structures, reading the records their cells hold, and
// mapping a cell to its place in the world. Every data fault is a DataError naming the resource and
// the key path ("chunks[2]", "map[3][1]", "grid[0][4].mergeLevel").
//
// Conversions: where an integer is expected, a JSON integer or a number with no fractional part
// (2.0) is accepted; 2.5, a value outside the int range or a boolean is an error rather than being
// truncated, because a designer who wrote 2.5 meant something we cannot guess. Where a number is
// expected, any finite JSON number that fits a float is accepted.

#include <nlohmann/json.hpp>

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/data_limits.hpp"
#include "platform/resources.hpp"

namespace mf {

struct LevelFile {
    std::vector<std::string> chunks;  // track chunks in order; the last entry is the boss chunk
    int gridWidth = 0;
    int gridHeight = 0;
    nlohmann::json grid;  // gridHeight rows of gridWidth cells, top row first
};

struct ChunkFile {
    int width = 0;
    int height = 0;
    nlohmann::json map;  // height rows of width cells, far end first
};

// A starting card of the merge grid.
struct GridCard {
    int warClass = 0;  // WarClassIndex of the class name
    int mergeLevel = 1;
};

struct SoldierRecord {
    std::string warClass = "warrior";
    int mergeLevel = 1;
    bool isBoss = false;
};

struct SawbladeRecord {
    float scale = 1.0f;
    float pos1 = -0.5f;
    float pos2 = 0.5f;
    float speed = 1.0f;
    float rotateSpeed = 112.5f;
    int startPos = 1;
};

std::string LevelResourcePath(const std::string& levelName);
std::string ChunkResourcePath(const std::string& chunkName);

// Text of the resource parsed as a JSON object (shared with later reads of the same text).
std::shared_ptr<const nlohmann::json> ParseJsonObject(const Resources& resources,
                                                      const std::string& resourcePath);
nlohmann::json ParseJsonObjectText(const std::string& text, const std::string& resourcePath);

// "chunks" is a non-empty array of strings, the grid sizes are at least 1 and "grid" has exactly
// that shape, so the grid can be indexed without further checks. Cell contents are read by
// ReadGridCell.
LevelFile ReadLevelFile(const Resources& resources, const std::string& levelName);
LevelFile ParseLevelFile(const nlohmann::json& root, const std::string& resourcePath);
// The two halves of a level file, for a loader that builds the world before it reads the grid.
std::vector<std::string> ReadChunkNames(const nlohmann::json& root, const std::string& resourcePath);
void ReadLevelGrid(const nlohmann::json& root, const std::string& resourcePath, LevelFile& level);

// "width" > 0, "height" >= 0 and "map" has exactly that shape; each cell is an integer or an object.
ChunkFile ReadChunkFile(const Resources& resources, const std::string& chunkName);
ChunkFile ParseChunkFile(const nlohmann::json& root, const std::string& resourcePath);

// "warrior" 0, "tank" 1, "archer" 2, anything else -1.
int WarClassIndex(const std::string& name);

// A JSON integer of any value marks an empty cell; an object is a record; nothing else is allowed.
bool IsEmptyCell(const nlohmann::json& cell);
bool IsRecordCell(const nlohmann::json& cell);

// Grid cell of file row `row` (0 = top): nothing for an empty slot. A card needs a known "warClass"
// and a "mergeLevel" >= 1; there are no defaults here.
std::optional<GridCard> ReadGridCell(const LevelFile& level, int row, int col,
                                     const std::string& resourcePath);

// Map cell: nullptr for an empty cell, else the record.
const nlohmann::json* ReadMapCell(const ChunkFile& chunk, int row, int col, const std::string& resourcePath);

// `keyPath` is the cell's own path, e.g. "map[3][1]"; the record's keys are appended to it.
std::string ReadRecordType(const nlohmann::json& record, const std::string& resourcePath,
                           const std::string& keyPath);
SoldierRecord ReadSoldierRecord(const nlohmann::json& record, const std::string& resourcePath = "",
                                const std::string& keyPath = "");
SawbladeRecord ReadSawbladeRecord(const nlohmann::json& record, const std::string& resourcePath = "",
                                  const std::string& keyPath = "");

struct KeyProblem {
    std::string key;  // full key path, e.g. "map[3][1].pos1"
    std::string problem;
};
// Every fault of a record's optional keys, in key order; empty for a record the game takes as it is.
std::vector<KeyProblem> GridCardProblems(const nlohmann::json& card, const std::string& keyPath);
std::vector<KeyProblem> SoldierRecordProblems(const nlohmann::json& record, const std::string& keyPath);
std::vector<KeyProblem> SawbladeRecordProblems(const nlohmann::json& record, const std::string& keyPath);
// The records a chunk's map holds, by kind; summed over the chunks of a level (each use counted) for
// the level's limits.
struct RecordCounts {
    int records = 0;
    int soldiers = 0;
    int sawblades = 0;
    RecordCounts& operator+=(const RecordCounts& other);
};
// Cells that are records, by their "type" (a record without a string type counts as a record only).
RecordCounts CountRecords(const nlohmann::json& map);
// The first limit a level's summed records pass, for the key "chunks", or nothing.
std::optional<std::string> LevelRecordsProblem(const RecordCounts& total);
// "must be at least LO" / "must not be negative" / "must be at most HI", or nothing inside [lo, hi].
std::optional<std::string> RangeProblem(int value, int lo, int hi);
// A level listing more chunks than a level may, or nothing.
std::optional<std::string> ChunkCountProblem(size_t count);

// Depth of a chunk along the track, and the fault of a track of that summed length, if any.
float ChunkDepth(int width, int height);
std::optional<std::string> TrackLengthProblem(float trackSum);

// Value checks shared with the validator: the problem text, or nothing when the value fits.
std::optional<std::string> IntegerProblem(const nlohmann::json& value);
std::optional<std::string> NumberProblem(const nlohmann::json& value);
std::optional<std::string> StringProblem(const nlohmann::json& value);
std::optional<std::string> BooleanProblem(const nlohmann::json& value);
// Only call when IntegerProblem / NumberProblem found none.
int ToInt(const nlohmann::json& value);
float ToFloat(const nlohmann::json& value);

std::string CellKey(const std::string& arrayKey, size_t row, size_t col);  // "map[3][1]"
std::string ChildKey(const std::string& parent, const std::string& key);   // "map[3][1].type"
// A file value quoted for a one-line message: escaped, ASCII only, shortened when long.
std::string QuoteValue(const std::string& text);

// Where the cells of a level land. Track chunks start at z = 5.5 and follow one another; the ground
// is `groundTiles` tiles at z = 0 .. groundTiles - 1; the boss area is laid out from groundTiles.
struct TrackLayout {
    std::vector<float> chunkStartZ;  // one per track chunk
    float trackSum = 0.0f;           // S, summed in 32-bit floats in chunk order
    int groundTiles = 6;             // E = ceil(S) + 6
    float BossGroundZ() const { return static_cast<float>(groundTiles) + 1.0f; }
};

constexpr float kFirstChunkZ = 5.5f;

// `trackChunks` excludes the boss chunk. Throws DataError for a track so long that its tile count
// would not fit an int.
TrackLayout LayoutTrack(const std::vector<ChunkFile>& trackChunks, const std::string& levelResource = "");

// Position (x, 0, z) of a cell, relative to the map loader. Throw std::invalid_argument for a cell
// outside the chunk.
glm::vec3 TrackCellPosition(int width, int height, float startZ, int row, int col);
glm::vec3 BossCellPosition(int width, int height, int groundTiles, int row, int col);

}  // namespace mf
