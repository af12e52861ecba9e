/*
 * Turns level and chunk JSON into checked structs and works out where chunk cells stand in the
 * world. Checks come in two styles: the Problem functions return a message or nothing, so several
 * faults can be gathered, while the Require, Parse and Read functions throw a DataError at the
 * first one. Conversion follows checking, because ToInt and ToFloat test no range themselves.
 * Parsing a file settles its sizes and shape; the keys inside a card or record are checked only
 * when its reader is called. LayoutTrack then gives the start z and ground tile count that the two
 * cell position functions take.
 */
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

// Only numbers show their value, as in "number 2.5"; other kinds give just their type name, so a
// long string or a nested object can't swell the message.
std::string Describe(const json& value) {
    if (value.is_number()) return "number " + value.dump();
    return value.type_name();
}

// The result points into `object` and lives no longer than it. Callers test is_object first: on
// another kind of value find returns end, and the message would wrongly be "missing key".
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

// Both lo and hi are accepted values. The key also serves as the key path, so this suits only keys
// at the root of a file.
int RequireIntIn(const json& object, const std::string& key, int lo, int hi, const std::string& resource) {
    const int value = RequireInt(Require(object, key, resource, key), resource, key);
    if (auto problem = RangeProblem(value, lo, hi)) throw DataError(resource, key, *problem);
    return value;
}

const std::string& RequireString(const json& value, const std::string& resource, const std::string& keyPath) {
    if (auto problem = StringProblem(value)) throw DataError(resource, keyPath, *problem);
    return value.get_ref<const std::string&>();
}

// Rows of `array` must be `rows` arrays of `cols` entries.
void RequireShape(const json& array, int rows, int cols, const std::string& resource,
                  const std::string& key) {
    if (!array.is_array()) throw DataError(resource, key, "expected an array, got " + Describe(array));
    // With rows at 0 only an empty array passes, which is the map a chunk of height 0 must have.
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

// A bad index is a mistake of the calling code, not of the data, so it is not a DataError. The row
// must be proven to exist before array[row] is read, since the const operator[] does not check
// bounds.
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

std::shared_ptr<const json> ParseJsonObject(const Resources& resources, const std::string& resourcePath) {
    std::shared_ptr<const json> root = resources.GetJson(resourcePath);
    if (!root) throw DataError(resourcePath, "", "missing resource");
    if (!root->is_object())
        throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(*root));
    return root;
}

json ParseJsonObjectText(const std::string& text, const std::string& resourcePath) {
    json root = ParseLimitedJson(text, resourcePath);
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    return root;
}

LevelFile ReadLevelFile(const Resources& resources, const std::string& levelName) {
    const std::string path = LevelResourcePath(levelName);
    // The parsed document is held by a temporary pointer that lasts until ParseLevelFile returns.
    // LevelFile keeps copies, so nothing in the result refers to the document afterwards.
    return ParseLevelFile(*ParseJsonObject(resources, path), path);
}

// Names keep their order and duplicates stay, so a chunk listed twice is returned twice. Whether a
// named chunk exists is not tested here.
std::vector<std::string> ReadChunkNames(const json& root, const std::string& resourcePath) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    const json& chunks = Require(root, "chunks", resourcePath, "chunks");
    if (!chunks.is_array()) {
        throw DataError(resourcePath, "chunks", "expected an array of strings, got " + Describe(chunks));
    }
    if (chunks.empty()) throw DataError(resourcePath, "chunks", "empty: the boss chunk is required");
    // Comes before the loop, so an overlong list is refused without reading its names.
    if (auto problem = ChunkCountProblem(chunks.size())) throw DataError(resourcePath, "chunks", *problem);
    std::vector<std::string> names;
    for (size_t i = 0; i < chunks.size(); ++i) {
        names.push_back(RequireString(chunks[i], resourcePath, "chunks[" + std::to_string(i) + "]"));
    }
    return names;
}

// The sizes are read first because they set the expected shape: gridWidth 5 and gridHeight 3 need
// 3 rows of 5 cells. Fields are filled along the way, so after a throw `level` may hold new sizes
// beside an old grid and should be dropped. Cell contents wait for ReadGridCell.
void ReadLevelGrid(const json& root, const std::string& resourcePath, LevelFile& level) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    level.gridWidth = RequireIntIn(root, "gridWidth", 1, kMaxGridWidth, resourcePath);
    level.gridHeight = RequireIntIn(root, "gridHeight", 1, kMaxGridHeight, resourcePath);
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
    return ParseChunkFile(*ParseJsonObject(resources, path), path);
}

ChunkFile ParseChunkFile(const json& root, const std::string& resourcePath) {
    if (!root.is_object()) throw DataError(resourcePath, "", "expected a JSON object, got " + Describe(root));
    ChunkFile chunk;
    chunk.width = RequireIntIn(root, "width", 1, kMaxChunkWidth, resourcePath);
    chunk.height = RequireIntIn(root, "height", 0, kMaxChunkHeight, resourcePath);
    const json& map = Require(root, "map", resourcePath, "map");
    RequireShape(map, chunk.height, chunk.width, resourcePath, "map");
    // Each cell must be empty or an object, but a record's own keys are not opened here;
    // ReadRecordType and the record readers do that.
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

// The match is exact, including case. The index is what GridCard::warClass stores; -1 is turned
// into a problem by ClassProblem before ReadGridCell could store it.
int WarClassIndex(const std::string& name) {
    if (name == "warrior") return 0;
    if (name == "tank") return 1;
    if (name == "archer") return 2;
    return -1;
}

// Any integer means empty, whatever its value: 0, 7 and -1 alike. A float such as 0.0 does not
// count, although IntegerProblem would accept it as a whole number.
bool IsEmptyCell(const json& cell) {
    return cell.is_number_integer();
}
bool IsRecordCell(const json& cell) {
    return cell.is_object();
}

namespace {

// An optional key: nothing when absent, "null value" when present and null, else the check's verdict.
template <typename Check>
void CheckOptional(const json& record, const char* name, const std::string& keyPath,
                   std::vector<KeyProblem>& out, Check check) {
    const auto it = record.find(name);
    if (it == record.end()) return;
    const std::string key = ChildKey(keyPath, name);
    if (it->is_null()) {
        out.push_back({key, "null value"});
    } else if (std::optional<std::string> problem = check(*it)) {
        out.push_back({key, *problem});
    }
}

std::optional<std::string> ClassProblem(const json& v) {
    if (auto problem = StringProblem(v)) return problem;
    // The string check above has to come first, since get<std::string> throws on any other kind of
    // value.
    if (WarClassIndex(v.get<std::string>()) < 0)
        return "unknown class " + QuoteValue(v.get<std::string>()) +
               " (expected \"warrior\", \"tank\" or \"archer\")";
    return std::nullopt;
}

// IntegerProblem runs first because ToInt relies on a value that fits an int. A level of 20
// passes, 21 is refused, and 3.0 counts as 3.
std::optional<std::string> MergeLevelProblem(const json& v) {
    if (auto problem = IntegerProblem(v)) return problem;
    if (ToInt(v) < 1) return "merge level must be at least 1";
    if (ToInt(v) > kMaxMergeLevel) return "merge level must be at most " + std::to_string(kMaxMergeLevel);
    return std::nullopt;
}

// std::to_string writes six decimals, so 0.5 arrives as "0.500000" and is trimmed to "0.5". For
// 200 the trim stops at the decimal point, which is then dropped, so the zeros of "200" survive.
std::string Number(float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// A number in [lo, hi]; `open` makes lo itself a fault.
auto NumberIn(float lo, float hi, bool open = false) {
    // The bounds are captured by value because the check runs after NumberIn has returned.
    return [=](const json& v) -> std::optional<std::string> {
        if (auto problem = NumberProblem(v)) return problem;
        // Compared as a double, before any narrowing: 10.00000001 is over a limit of 10, though as
        // a float it would round to exactly 10.
        const double x = v.get<double>();
        if (open ? !(x > lo) : !(x >= lo)) {
            if (open && lo == 0.f) return std::string("must be greater than 0");
            if (lo == 0.f) return std::string("must not be negative");
            return "must be at least " + Number(lo);
        }
        if (!(x <= hi)) return "must be at most " + Number(hi);
        return std::nullopt;
    };
}

// Bridges the two styles: the first problem in checking order becomes the exception and the rest
// are dropped.
void ThrowFirst(const std::vector<KeyProblem>& problems, const std::string& resourcePath) {
    if (!problems.empty()) throw DataError(resourcePath, problems.front().key, problems.front().problem);
}

}  // namespace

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
    // Has to precede the lookups below: operator[] on a const object is undefined for an absent
    // key, and GridCardProblems reports both keys when they are missing.
    ThrowFirst(GridCardProblems(cell, key), resourcePath);
    GridCard card;
    card.warClass = WarClassIndex(cell["warClass"].get<std::string>());
    card.mergeLevel = ToInt(cell["mergeLevel"]);
    return card;
}

// Null means an empty cell. Otherwise the pointer leads into chunk.map, so it holds only while the
// chunk lives and its map is unchanged.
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

// Accepts any string; whether the type is a known one is left to the caller. For the cell
// "map[2][1]" a fault is reported at "map[2][1].type".
std::string ReadRecordType(const json& record, const std::string& resourcePath, const std::string& keyPath) {
    if (!record.is_object()) throw DataError(resourcePath, keyPath, "expected a record object");
    const std::string key = ChildKey(keyPath, "type");
    return RequireString(Require(record, "type", resourcePath, key), resourcePath, key);
}

std::vector<KeyProblem> GridCardProblems(const json& card, const std::string& keyPath) {
    std::vector<KeyProblem> problems;
    if (!card.is_object()) return {{keyPath, "expected a card object"}};
    // Both keys are required here, while CheckOptional passes over absent ones, so a key yields at
    // most one problem. A card with mergeLevel 0 and no warClass gives two: the missing key first,
    // then the level.
    for (const char* name : {"warClass", "mergeLevel"})
        if (!card.contains(name)) problems.push_back({ChildKey(keyPath, name), "missing key"});
    CheckOptional(card, "warClass", keyPath, problems, ClassProblem);
    CheckOptional(card, "mergeLevel", keyPath, problems, MergeLevelProblem);
    return problems;
}

// Every key may be absent, but one that is present must be valid. Keys not named here are ignored.
std::vector<KeyProblem> SoldierRecordProblems(const json& record, const std::string& keyPath) {
    std::vector<KeyProblem> problems;
    if (!record.is_object()) return {{keyPath, "expected a record object"}};
    CheckOptional(record, "warClass", keyPath, problems, ClassProblem);
    CheckOptional(record, "mergeLevel", keyPath, problems, MergeLevelProblem);
    CheckOptional(record, "isBoss", keyPath, problems, BooleanProblem);
    return problems;
}

std::vector<KeyProblem> SawbladeRecordProblems(const json& record, const std::string& keyPath) {
    std::vector<KeyProblem> problems;
    if (!record.is_object()) return {{keyPath, "expected a record object"}};
    // The trap's numbers are floats: a path or size that fits a float but not the range is refused,
    // not found out later as a non-finite position or a trap that never arrives.
    CheckOptional(record, "scale", keyPath, problems, NumberIn(0.f, kMaxSawScale, true));
    CheckOptional(record, "pos1", keyPath, problems, NumberIn(-kMaxSawPathX, kMaxSawPathX));
    CheckOptional(record, "pos2", keyPath, problems, NumberIn(-kMaxSawPathX, kMaxSawPathX));
    CheckOptional(record, "speed", keyPath, problems, NumberIn(0.f, kMaxSawSpeed));
    CheckOptional(record, "rotateSpeed", keyPath, problems,
                  NumberIn(-kMaxSawRotateSpeed, kMaxSawRotateSpeed));
    // Any integer passes: GroundSawBlade::CustomInit starts the trap at its second end for 2 and
    // at the first for every other value.
    CheckOptional(record, "startPos", keyPath, problems, IntegerProblem);
    return problems;
}

RecordCounts& RecordCounts::operator+=(const RecordCounts& other) {
    records += other.records;
    soldiers += other.soldiers;
    sawblades += other.sawblades;
    return *this;
}

// Works on raw JSON and steps over malformed rows and cells without complaint. Each object counts
// as a record even when its type is absent or unknown: two "human" cells, one "groundSawblade" and
// one untyped object give 4 records, 2 soldiers and 1 saw blade.
RecordCounts CountRecords(const json& map) {
    RecordCounts counts;
    if (!map.is_array()) return counts;
    for (const json& row : map) {
        if (!row.is_array()) continue;
        for (const json& cell : row) {
            if (!IsRecordCell(cell)) continue;
            ++counts.records;
            const auto type = cell.find("type");
            if (type == cell.end() || !type->is_string()) continue;
            if (*type == "human") ++counts.soldiers;
            if (*type == "groundSawblade") ++counts.sawblades;
        }
    }
    return counts;
}

// Limits are inclusive, so 160 soldiers pass and 161 do not. The order of the table decides the
// message: 201 soldiers break the record limit as well, but the soldiers are named.
std::optional<std::string> LevelRecordsProblem(const RecordCounts& total) {
    const struct {
        int count;
        int limit;
        const char* what;
    } checks[] = {
        {total.soldiers, kMaxLevelSoldiers, "soldiers"},
        {total.sawblades, kMaxLevelSawblades, "saw blades"},
        {total.records, kMaxLevelRecords, "records"},
    };
    for (const auto& check : checks) {
        if (check.count > check.limit) {
            return "the chunks hold " + std::to_string(check.count) + " " + check.what +
                   "; a level may hold at most " + std::to_string(check.limit);
        }
    }
    return std::nullopt;
}

std::optional<std::string> RangeProblem(int value, int lo, int hi) {
    if (value < lo)
        return lo == 0 ? std::string("must not be negative") : "must be at least " + std::to_string(lo);
    if (value > hi) return "must be at most " + std::to_string(hi);
    return std::nullopt;
}

std::optional<std::string> ChunkCountProblem(size_t count) {
    if (count <= static_cast<size_t>(kMaxLevelChunks)) return std::nullopt;
    return "lists " + std::to_string(count) + " chunks; a level may list at most " +
           std::to_string(kMaxLevelChunks);
}

// A chunk is 1 unit wide and its cells are square, so a cell's side is 1 / width: 5 columns by 15
// rows make 3 units of track. The width must not be 0; LayoutTrack tests that before calling.
float ChunkDepth(int width, int height) {
    return static_cast<float>(height) / static_cast<float>(width);
}

std::optional<std::string> TrackLengthProblem(float trackSum) {
    // A NaN fails this comparison too and is refused. The message replaces a sum that is not
    // finite with words, as it has no useful length to print.
    if (trackSum <= kMaxTrackLength) return std::nullopt;
    return "the track chunks are " + (std::isfinite(trackSum) ? Number(trackSum) : std::string("too many")) +
           " units long; a track may be at most " + Number(kMaxTrackLength) + " units";
}

// Validates the whole record before filling anything; an absent key leaves the default of
// SoldierRecord in place.
SoldierRecord ReadSoldierRecord(const json& record, const std::string& resourcePath,
                                const std::string& keyPath) {
    ThrowFirst(SoldierRecordProblems(record, keyPath), resourcePath);
    SoldierRecord soldier;
    if (const auto it = record.find("warClass"); it != record.end())
        soldier.warClass = it->get<std::string>();
    if (const auto it = record.find("mergeLevel"); it != record.end()) soldier.mergeLevel = ToInt(*it);
    if (const auto it = record.find("isBoss"); it != record.end()) soldier.isBoss = it->get<bool>();
    return soldier;
}

SawbladeRecord ReadSawbladeRecord(const json& record, const std::string& resourcePath,
                                  const std::string& keyPath) {
    ThrowFirst(SawbladeRecordProblems(record, keyPath), resourcePath);
    SawbladeRecord saw;
    // Pairs each key with the field it fills, so the loop can treat them alike; a field whose key
    // is absent keeps its default. A new number also needs its check in SawbladeRecordProblems,
    // since ToFloat tests no range.
    const std::pair<const char*, float*> numbers[] = {
        {"scale", &saw.scale},
        {"pos1", &saw.pos1},
        {"pos2", &saw.pos2},
        {"speed", &saw.speed},
        {"rotateSpeed", &saw.rotateSpeed},
    };
    for (const auto& [name, field] : numbers)
        if (const auto it = record.find(name); it != record.end()) *field = ToFloat(*it);
    if (const auto it = record.find("startPos"); it != record.end()) saw.startPos = ToInt(*it);
    return saw;
}

std::optional<std::string> IntegerProblem(const json& value) {
    if (value.is_null()) return "null value";
    // Must come before the signed branch, because is_number_integer is true for unsigned values as
    // well. Read as a signed 64-bit number, 18446744073709551615 would become -1 and pass.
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
    // A whole number written as a float is accepted, such as 3.0 or 1e2; 2.5 is not.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v) return "expected an integer, got " + Describe(value);
        // A double holds both int limits exactly, so 2147483647.0 passes and 2147483648.0 is
        // refused. That keeps the cast in ToInt defined.
        if (v < static_cast<double>(std::numeric_limits<int>::min()) ||
            v > static_cast<double>(std::numeric_limits<int>::max())) {
            return "integer out of range";
        }
        return std::nullopt;
    }
    return "expected an integer, got " + Describe(value);
}

// The limit is that of a float, because ToFloat narrows the value: 1e39 is a finite double but
// lies beyond FLT_MAX.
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

// Only true and false pass; 0 and 1 are numbers in JSON and are refused.
std::optional<std::string> BooleanProblem(const json& value) {
    if (value.is_null()) return "null value";
    if (!value.is_boolean()) return "expected a boolean, got " + Describe(value);
    return std::nullopt;
}

// Call only after IntegerProblem has found nothing. Each stored kind is read as itself, and a
// float such as 3.0 gives 3.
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

// An empty parent stands for the root, so the key is returned without a leading dot.
std::string ChildKey(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

// Non-ASCII characters are escaped and invalid UTF-8 is replaced instead of throwing, so the cut
// can't split a multi-byte character. A quoted text over 48 characters keeps its first 44 and
// gains three dots and a closing quote, which makes 48 again.
std::string QuoteValue(const std::string& text) {
    constexpr size_t kMaxLength = 48;
    std::string quoted = json(text).dump(-1, ' ', true, json::error_handler_t::replace);
    if (quoted.size() > kMaxLength) quoted = quoted.substr(0, kMaxLength - 4) + "...\"";
    return quoted;
}

// Lays the chunks end to end in list order from kFirstChunkZ. Chunks of 5 by 15 and 4 by 2 cells
// are 3 and 0.5 units deep, so the second starts 3 units after the first; the sum of 3.5 rounds up
// to 4 and gives 10 ground tiles.
TrackLayout LayoutTrack(const std::vector<ChunkFile>& trackChunks, const std::string& levelResource) {
    TrackLayout layout;
    float startZ = kFirstChunkZ;
    for (size_t i = 0; i < trackChunks.size(); ++i) {
        const ChunkFile& chunk = trackChunks[i];
        // Tested before ChunkDepth divides by the width, as a ChunkFile passed in need not have
        // come from ParseChunkFile.
        if (chunk.width < 1 || chunk.height < 0) {
            throw DataError(levelResource, "chunks[" + std::to_string(i) + "]", "chunk has an invalid size");
        }
        const float depth = ChunkDepth(chunk.width, chunk.height);
        layout.chunkStartZ.push_back(startZ);
        startZ += depth;
        layout.trackSum += depth;
    }
    // Must precede the cast below: turning an infinite or huge float into an int is undefined.
    if (auto problem = TrackLengthProblem(layout.trackSum))
        throw DataError(levelResource, "chunks", *problem);
    layout.groundTiles = static_cast<int>(std::ceil(layout.trackSum)) + 6;
    return layout;
}

// Columns are centred on x = 0: with width 5 they run from -0.4 to 0.4 in steps of 0.2. Rows count
// from the far end, so the last row lies at startZ and, with 15 rows, row 0 at startZ + 2.8. The
// next chunk starts at startZ + 3, one cell further, so the spacing carries on across the seam.
glm::vec3 TrackCellPosition(int width, int height, float startZ, int row, int col) {
    if (width < 1 || row < 0 || row >= height || col < 0 || col >= width) {
        throw std::invalid_argument("cell outside the chunk");
    }
    const float w = static_cast<float>(width);
    const float x = static_cast<float>(col) / w - (0.5f - 0.5f / w);
    const float z = startZ + static_cast<float>(height - 1 - row) / w;
    return {x, 0.0f, z};
}

// Unlike a track chunk, the boss chunk always spans 2 units in depth, whatever its height, centred
// on groundTiles + 0.5. With 4 rows and 10 ground tiles the step is 0.5: the last row stands at z
// = 9.75 and row 0 at 11.25.
glm::vec3 BossCellPosition(int width, int height, int groundTiles, int row, int col) {
    if (width < 1 || row < 0 || row >= height || col < 0 || col >= width) {
        throw std::invalid_argument("cell outside the chunk");
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float x = static_cast<float>(col) / w - (0.5f - 0.5f / w);
    // The height can't be 0 here, since with no rows every row index fails the guard above.
    const float step = 2.0f / h;
    const float z = static_cast<float>(groundTiles) + 1.0f - 0.5f +
                    step * static_cast<float>(height - 1 - row) - (step * h * 0.5f - step * 0.5f);
    return {x, 0.0f, z};
}

}  // namespace mf
