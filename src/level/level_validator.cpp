/*
 * Walks level files and the chunk files they list, collecting each fault as a file, key and text
 * entry instead of throwing. CheckLevels runs one Checker over the level names; CheckLevel checks
 * a level's chunk list and grid, then takes in each named chunk through CheckChunk. Chunk results
 * are cached by name across levels, so a shared chunk's own faults are reported once, while what
 * depends on its place in a level (absent file, boss without soldier, track length, record limits)
 * is judged at each use. Finish moves the collected list out, so it comes last.
 */
#include "level/level_validator.hpp"

#include <map>
#include <optional>

#include "level/level_file.hpp"
#include "platform/data_error.hpp"
#include "state/levels.hpp"

namespace mf {

using nlohmann::json;

namespace {

std::string Index(size_t i) {
    return "[" + std::to_string(i) + "]";
}

// A number is shown with its value, so 2.5 reads "number 2.5"; other values give only their JSON
// type, such as "string" or "object", which keeps a whole nested record out of a one-line message.
std::string Describe(const json& value) {
    if (value.is_number()) return "number " + value.dump();
    return value.type_name();
}

class Checker {
public:
    Checker(const Resources& resources, const std::set<std::string>& templateKeys)
        : _resources(resources), _templateKeys(templateKeys) {}

    void CheckLevel(const std::string& levelName) {
        const std::string file = LevelResourcePath(levelName);
        const std::optional<json> root = Load(file);
        if (!root) return;

        // Each name keeps its index in the file. Entries that are not strings are left out, so the
        // position in this list cannot tell which chunk is the boss or which key to report.
        std::vector<std::pair<size_t, std::string>> chunkNames;
        size_t chunkCount = 0;
        if (const json* chunks = Field(*root, "chunks", file, "chunks")) {
            if (!chunks->is_array()) {
                Add(file, "chunks", "expected an array of strings, got " + Describe(*chunks));
            } else if (chunks->empty()) {
                Add(file, "chunks", "empty: the boss chunk is required");
            } else if (auto problem = ChunkCountProblem(chunks->size())) {
                Add(file, "chunks", *problem);
            } else {
                chunkCount = chunks->size();
                for (size_t i = 0; i < chunks->size(); ++i) {
                    const json& entry = (*chunks)[i];
                    if (auto problem = StringProblem(entry)) {
                        Add(file, "chunks" + Index(i), *problem);
                    } else {
                        chunkNames.emplace_back(i, entry.get<std::string>());
                    }
                }
            }
        }

        // A size that is missing or out of range comes back as nothing, and CheckGrid then skips
        // the comparison with it: one bad gridWidth gives one problem, not one more for each row.
        const std::optional<int> width = IntField(*root, "gridWidth", file, 1, kMaxGridWidth);
        const std::optional<int> height = IntField(*root, "gridHeight", file, 1, kMaxGridHeight);
        if (const json* grid = Field(*root, "grid", file, "grid")) CheckGrid(*grid, width, height, file);

        float trackSum = 0.f;  // summed in chunk order, as the loader lays the track out
        RecordCounts records;
        for (const auto& [i, name] : chunkNames) {
            const ChunkInfo& info = CheckChunk(name);
            // The last listed entry is the boss chunk and adds no track length: with three
            // entries, indices 0 and 1 are summed and 2 is not. A chunk whose size could not be
            // read adds nothing, as its fault is already reported.
            if (i + 1 < chunkCount && info.depth) trackSum += *info.depth;
            // Added at each use, the boss chunk included, so a chunk listed twice counts twice,
            // just as LoadMap builds it twice.
            records += info.records;
            const std::string key = "chunks" + Index(i);
            // An absent file is reported at the entry that names it. The soldier test asks for a
            // readable chunk, since a file that failed to parse already has its own problem.
            if (!info.exists) {
                Add(file, key, "no chunk file " + QuoteValue(ChunkResourcePath(name)));
            } else if (i + 1 == chunkCount && info.readable && !info.hasHuman) {
                Add(file, key,
                    "boss chunk " + QuoteValue(name) + " holds no \"human\" record: the level cannot be won");
            }
        }
        if (auto problem = TrackLengthProblem(trackSum)) Add(file, "chunks", *problem);
        if (auto problem = LevelRecordsProblem(records)) Add(file, "chunks", *problem);
    }

    ValidationReport Finish(size_t levelCount) {
        ValidationReport report;
        report.problems = std::move(_problems);
        report.levels = levelCount;
        report.chunks = _chunks.size();
        return report;
    }

private:
    // What one chunk file contributes to a level that lists it. CheckChunk fills the fields as far
    // as it gets, so a file that does not parse has exists set and readable still false.
    struct ChunkInfo {
        bool exists = false;
        bool readable = false;  // a JSON object, so its records could be looked at
        bool hasHuman = false;
        std::optional<float> depth;  // along the track, when the size could be read
        RecordCounts records;
    };

    void Add(const std::string& file, const std::string& key, const std::string& problem) {
        _problems.push_back({file, key, problem});
    }

    // The text of a resource; a file too large or unreadable is reported here and gives nothing.
    std::optional<std::string> Text(const std::string& file, bool& exists) {
        exists = false;
        try {
            std::optional<std::string> text = _resources.GetText(file);
            exists = text.has_value();
            return text;
        } catch (const DataError& e) {
            // An error here means the file is there but could not be used. Setting exists keeps
            // the callers from reporting it a second time as missing.
            exists = true;
            Add(e.resource(), e.key(), e.problem());
            return std::nullopt;
        }
    }

    // Used for level files, where absence is a fault of the file itself and gets an empty key.
    // CheckChunk calls Text and Parse directly, because CheckLevel reports an absent chunk.
    std::optional<json> Load(const std::string& file) {
        bool exists = false;
        const std::optional<std::string> text = Text(file, exists);
        if (!text) {
            if (exists) return std::nullopt;
            Add(file, "", "missing resource");
            return std::nullopt;
        }
        return Parse(*text, file);
    }

    std::optional<json> Parse(const std::string& text, const std::string& file) {
        try {
            return ParseJsonObjectText(text, file);
        } catch (const DataError& e) {
            Add(e.resource(), e.key(), e.problem());
            return std::nullopt;
        }
    }

    // The value of a key that must be present and not null, else nullptr (and a problem when required).
    const json* Field(const json& object, const std::string& name, const std::string& file,
                      const std::string& key, bool required = true) {
        const auto it = object.find(name);
        if (it == object.end()) {
            if (required) Add(file, key, "missing key");
            return nullptr;
        }
        if (it->is_null()) {
            Add(file, key, "null value");
            return nullptr;
        }
        // Points into `object`, so it holds only while the parsed file is alive and unchanged.
        return &*it;
    }

    // A required integer key in [lo, hi].
    std::optional<int> IntField(const json& object, const std::string& name, const std::string& file, int lo,
                                int hi) {
        const json* value = Field(object, name, file, name);
        if (!value) return std::nullopt;
        // Type before range: ToInt may only run on a value IntegerProblem accepted. For a
        // gridWidth, 2.5 stops here, 2.0 goes on as 2, and 0 fails the range starting at 1.
        if (auto problem = IntegerProblem(*value)) {
            Add(file, name, *problem);
            return std::nullopt;
        }
        const int v = ToInt(*value);
        if (auto problem = RangeProblem(v, lo, hi)) {
            Add(file, name, *problem);
            return std::nullopt;
        }
        return v;
    }

    // Rows of `array`: a count of `rows` when known, each an array of `cols` when known. Calls `cell`
    // for every cell that exists, whatever the shape, so a mis-sized row still has its cells checked.
    template <typename CellCheck>
    void CheckRows(const json& array, std::optional<int> rows, std::optional<int> cols,
                   const std::string& file, const std::string& key, CellCheck cell) {
        if (!array.is_array()) {
            Add(file, key, "expected an array of rows, got " + Describe(array));
            return;
        }
        if (rows && array.size() != static_cast<size_t>(*rows)) {
            Add(file, key,
                "has " + std::to_string(array.size()) + " rows, expected " + std::to_string(*rows));
        }
        for (size_t r = 0; r < array.size(); ++r) {
            const json& row = array[r];
            const std::string rowKey = key + Index(r);
            if (!row.is_array()) {
                Add(file, rowKey, "expected an array of cells, got " + Describe(row));
                continue;
            }
            if (cols && row.size() != static_cast<size_t>(*cols)) {
                Add(file, rowKey,
                    "has " + std::to_string(row.size()) + " cells, expected " + std::to_string(*cols));
            }
            for (size_t c = 0; c < row.size(); ++c)
                cell(row[c], CellKey(key, r, c));
        }
    }

    void CheckGrid(const json& grid, std::optional<int> width, std::optional<int> height,
                   const std::string& file) {
        size_t cards = 0;
        // Rows are counted against the height and the cells of a row against the width, so the two
        // change places in this call.
        CheckRows(grid, height, width, file, "grid", [&](const json& cell, const std::string& key) {
            if (IsEmptyCell(cell)) return;
            if (!cell.is_object()) {
                Add(file, key, "expected an integer (empty slot) or a card object, got " + Describe(cell));
                return;
            }
            // Counted before its keys are checked, so a card with a bad mergeLevel is reported for
            // that alone and not also as a missing card.
            ++cards;
            for (const KeyProblem& p : GridCardProblems(cell, key))
                Add(file, p.key, p.problem);
        });
        if (grid.is_array() && cards == 0) Add(file, "grid", "no starting card: the army would be empty");
    }

    const ChunkInfo& CheckChunk(const std::string& name) {
        // A cached result returns without adding its problems again. References handed out earlier
        // stay valid as more chunks are added, because std::map does not move its elements.
        if (const auto it = _chunks.find(name); it != _chunks.end()) return it->second;
        ChunkInfo& info = _chunks[name];
        const std::string file = ChunkResourcePath(name);
        const std::optional<std::string> text = Text(file, info.exists);
        if (!text) return info;
        const std::optional<json> root = Parse(*text, file);
        if (!root) return info;
        info.readable = true;

        // A height of 0 is allowed and means a chunk without rows, but width starts at 1 because
        // LoadMap divides by it.
        const std::optional<int> width = IntField(*root, "width", file, 1, kMaxChunkWidth);
        const std::optional<int> height = IntField(*root, "height", file, 0, kMaxChunkHeight);
        if (width && height) info.depth = ChunkDepth(*width, *height);
        if (const json* map = Field(*root, "map", file, "map")) {
            info.records = CountRecords(*map);
            CheckRows(*map, height, width, file, "map", [&](const json& cell, const std::string& key) {
                if (IsEmptyCell(cell)) return;
                if (!cell.is_object()) {
                    Add(file, key,
                        "expected an integer (empty cell) or a record object, got " + Describe(cell));
                    return;
                }
                if (CheckRecord(cell, file, key)) info.hasHuman = true;
            });
        }
        return info;
    }

    // True for a soldier record.
    bool CheckRecord(const json& record, const std::string& file, const std::string& key) {
        const std::string typeKey = ChildKey(key, "type");
        const json* type = Field(record, "type", file, typeKey);
        if (!type) return false;
        if (auto problem = StringProblem(*type)) {
            Add(file, typeKey, *problem);
            return false;
        }
        const std::string& name = type->get_ref<const std::string&>();
        // An unknown type does not end the check: a record named "human" still has its keys
        // checked and still counts as a soldier.
        if (_templateKeys.count(name) == 0) {
            Add(file, typeKey, "unknown type " + QuoteValue(name) + " (not a template key)");
        }
        const bool soldier = name == "human";
        const std::vector<KeyProblem> problems = soldier ? SoldierRecordProblems(record, key)
                                                 : name == "groundSawblade"
                                                     ? SawbladeRecordProblems(record, key)
                                                     : std::vector<KeyProblem>{};
        for (const KeyProblem& p : problems)
            Add(file, p.key, p.problem);
        return soldier;
    }

    const Resources& _resources;
    const std::set<std::string>& _templateKeys;
    std::vector<ValidationProblem> _problems;
    std::map<std::string, ChunkInfo> _chunks;
};

}  // namespace

// An empty key prints as "(file)", so an absent level gives its resource path followed by ":
// (file): missing resource".
std::string FormatProblem(const ValidationProblem& problem) {
    return problem.file + ": " + (problem.key.empty() ? std::string("(file)") : problem.key) + ": " +
           problem.problem;
}

ValidationReport CheckLevels(const Resources& resources, const std::vector<std::string>& levelNames,
                             const std::set<std::string>& templateKeys) {
    // One checker serves all levels, so the chunk cache spans them. The level count is the number
    // of names asked for, whether or not their files could be read.
    Checker checker(resources, templateKeys);
    for (const std::string& name : levelNames)
        checker.CheckLevel(name);
    return checker.Finish(levelNames.size());
}

std::vector<ValidationProblem> ValidateLevels(const Resources& resources,
                                              const std::vector<std::string>& levelNames,
                                              const std::set<std::string>& templateKeys) {
    return CheckLevels(resources, levelNames, templateKeys).problems;
}

int RunValidate(const Resources& resources, const std::set<std::string>& templateKeys, std::ostream& out) {
    const std::vector<std::string> names(Levels::levels.begin(), Levels::levels.end());
    const ValidationReport report = CheckLevels(resources, names, templateKeys);
    for (const ValidationProblem& problem : report.problems)
        out << FormatProblem(problem) << '\n';
    if (report.problems.empty()) {
        out << "validate: " << report.levels << " levels, " << report.chunks << " chunks, no problems\n";
        return 0;
    }
    return 1;
}

}  // namespace mf
