/*
 * Guards JSON parsing with two checks made on the raw text, then turns parser failures into
 * DataError. ParseLimitedJson tests the size, lets FindTooDeepKey scan the brackets, and only then
 * builds the tree, so a document that is too deep never becomes one. The scan keeps a stack of
 * open arrays and objects, from which KeyPath spells out where the limit was passed.
 */
#include "platform/limited_json.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/data_error.hpp"

namespace mf {

using nlohmann::json;

namespace {

// `byte` counts from 1 and points one past the end when the text stops early.
std::string TextPosition(std::string_view text, size_t byte) {
    const size_t offset = byte == 0 ? 0 : byte - 1;
    if (offset >= text.size()) return "(unexpected end of text)";
    const size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return "(line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

struct Level {
    bool object;
    bool expectKey;  // objects only: the next string is a key
    size_t index;    // arrays only
    std::string key;
};

std::string KeyPath(const std::vector<Level>& levels) {
    std::string path;
    for (const Level& level : levels) {
        if (level.object) {
            if (!path.empty()) path += '.';
            path += level.key;
        } else {
            path += "[" + std::to_string(level.index) + "]";
        }
    }
    return path;
}

}  // namespace

// With maxDepth 2, {"a":[0,[1]]} opens two levels, the comma moves the index to 1, and the inner
// bracket finds the stack full: the result is "a[1]". An empty string still means too deep, with
// no level open to name; nullopt means within the limit.
std::optional<std::string> FindTooDeepKey(std::string_view text, int maxDepth) {
    std::vector<Level> levels;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i + 1;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            if (!levels.empty() && levels.back().object && levels.back().expectKey) {
                // The key is kept as written, escapes included. An escape at the very end of the
                // text can carry `i` past it, hence the min.
                levels.back().key = std::string(text.substr(start, std::min(i, text.size()) - start));
                // Strings up to the next comma are values and must not replace the key.
                levels.back().expectKey = false;
            }
        } else if (c == '[' || c == '{') {
            if (static_cast<int>(levels.size()) >= maxDepth) {
                return levels.empty() ? std::string() : KeyPath(levels);
            }
            levels.push_back({c == '{', c == '{', 0, {}});
        } else if (c == ']' || c == '}') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            if (levels.back().object)
                levels.back().expectKey = true;
            else
                ++levels.back().index;
        }
    }
    return std::nullopt;
}

json ParseLimitedJson(std::string_view text, const std::string& resource) {
    if (text.size() > kMaxJsonBytes)
        throw DataError(resource, "", "larger than " + std::to_string(kMaxJsonBytes) + " bytes");
    if (const std::optional<std::string> key = FindTooDeepKey(text, kMaxJsonDepth)) {
        throw DataError(resource, *key,
                        "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects");
    }
    // parse_error derives from json::exception, so it has to be caught first. What reaches the
    // second handler is a number too large to store, such as 1e999.
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // The reader's own message quotes raw input bytes; a line and column are enough to find the fault.
        throw DataError(resource, "", "not valid JSON " + TextPosition(text, e.byte));
    } catch (const json::exception&) {
        throw DataError(resource, "", "not valid JSON (a number is out of range)");
    }
}

}  // namespace mf
