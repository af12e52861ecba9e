#pragma once
// The one way the game parses a JSON document it reads from disk. A document may be at most
// kMaxJsonBytes long and nest arrays and objects at most kMaxJsonDepth deep: the parsed tree is
// copied and compared recursively, so an unbounded depth would end in a stack overflow. Every fault
// is a DataError naming the file and, for too deep a nesting, the key where the limit is passed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mf {

constexpr size_t kMaxJsonBytes = size_t{1} << 20;
constexpr int kMaxJsonDepth = 64;

nlohmann::json ParseLimitedJson(std::string_view text, const std::string& resource);

// The key path ("map[0][3].extra[0]") of the first value nested deeper than `maxDepth`, or nothing.
// Only looks at brackets outside strings: text that is not JSON is left to the parser.
std::optional<std::string> FindTooDeepKey(std::string_view text, int maxDepth);

}  // namespace mf
