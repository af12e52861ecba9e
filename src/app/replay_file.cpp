/*
 * Writes and reads recorded runs as text with one JSON object per line: a header first, then one
 * line per frame. HeaderLine and FrameLine produce the lines, ParseReplay turns them back through
 * ParseHeader and ParseFrame, and the two sides must agree on keys and defaults. DataDigest
 * fingerprints the game data so a recording is refused when the data differ. Reading is strict:
 * unknown keys, wrong types and values out of range stop it, and the result then holds a problem
 * naming the line instead of a replay.
 */
#include "app/replay_file.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/bounded_file.hpp"
#include "platform/data_error.hpp"
#include "platform/limited_json.hpp"

namespace mf {

using nlohmann::json;

namespace {

// Start value and multiplier of the digest. Changing either one changes the digest of the same
// data, and existing recordings would then be refused.
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
// The same limit that `--window` applies, so a size accepted there can also be read back.
constexpr int kMaxScreenSide = 16384;
// Pointer positions are pixels; anything past this is no screen.
constexpr double kMaxPointerPx = 1e6;

// Folds one piece into the running hash byte by byte, so the order of calls matters. The cast to
// unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
void Mix(uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    // The length ends each piece, so "ab" + "c" and "a" + "bc" differ.
    for (int i = 0; i < 8; ++i) {
        // Takes the length one byte at a time, lowest first, which makes the result independent of
        // the machine's byte order.
        hash ^= (bytes.size() >> (8 * i)) & 0xff;
        hash *= kFnvPrime;
    }
}

// Zero-padded to 16 digits, so digests have one length and can be compared as text; the 17th
// character is the terminator.
std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Nine significant digits give back the same float.
std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string ScreenText(glm::ivec2 screen) {
    return "[" + std::to_string(screen.x) + "," + std::to_string(screen.y) + "]";
}

// A problem with what a line says, as opposed to a DataError from parsing it. ParseReplay catches
// both and adds the file name and line number, so messages thrown here leave those out.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const json& Get(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw LineError(std::string(key) + ": missing key");
    return *it;
}

// Both limits are included. The finiteness test is needed because NaN compares false with either
// limit and would pass.
double Number(const json& value, const char* key, double lo, double hi) {
    if (!value.is_number()) throw LineError(std::string(key) + ": expected a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) throw LineError(std::string(key) + ": out of range");
    return v;
}

// A missing key means false, which matches FrameLine: it writes a flag only when it is true.
bool Boolean(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) throw LineError(std::string(key) + ": expected a boolean");
    return it->get<bool>();
}

// Read as 64-bit and checked before narrowing, so a large number is refused instead of wrapping
// into a plausible size.
glm::ivec2 Screen(const json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() ||
        !value[1].is_number_integer())
        throw LineError("screen: expected [width, height]");
    const int64_t w = value[0].get<int64_t>(), h = value[1].get<int64_t>();
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) throw LineError("screen: out of range");
    return {static_cast<int>(w), static_cast<int>(h)};
}

// Refuses a line with a key outside the list, so a misspelled optional key such as "hold" is an
// error and not a silent false. The name is cut to 32 characters in the message.
void OnlyKeys(const json& object, std::initializer_list<const char*> keys) {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::none_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; }))
            throw LineError("unknown key \"" + key.substr(0, 32) + "\"");
    }
}

// Checks the format version before reading the values, and the data digest before the screen and
// preferences, so a recording from other data is reported as that.
ReplayHeader ParseHeader(const json& line, const std::string& expectedDigest) {
    OnlyKeys(line, {"replay", "seed", "data", "screen", "prefs"});
    const json& version = Get(line, "replay");
    if (!version.is_number_integer() || version.get<int64_t>() != kReplayVersion)
        throw LineError("replay: not a replay of this version (" + std::to_string(kReplayVersion) + ")");
    ReplayHeader header;
    const json& seed = Get(line, "seed");
    // The parser stores whole numbers without a minus sign as unsigned, so this accepts the full
    // 64-bit range and refuses negatives and fractions.
    if (!seed.is_number_unsigned()) throw LineError("seed: expected a whole number");
    header.seed = seed.get<uint64_t>();
    const json& digest = Get(line, "data");
    if (!digest.is_string()) throw LineError("data: expected a digest string");
    header.dataDigest = digest.get<std::string>();
    if (header.dataDigest != expectedDigest) {
        // At most 16 characters of the file's digest are shown, the length of a real one, since
        // the file could hold a string of another length.
        throw LineError("data: recorded on other data (digest " + header.dataDigest.substr(0, 16) +
                        ", these data " + expectedDigest + ")");
    }
    header.screen = Screen(Get(line, "screen"));
    const json& prefs = Get(line, "prefs");
    if (!prefs.is_object()) throw LineError("prefs: expected an object");
    for (const auto& [key, value] : prefs.items()) {
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
            value.get<int64_t>() > INT32_MAX)
            throw LineError("prefs." + key.substr(0, 32) + ": expected an int");
        header.prefs[key] = static_cast<int>(value.get<int64_t>());
    }
    return header;
}

// `dt`, `x` and `y` are required; the flags and the screen may be absent.
ReplayFrame ParseFrame(const json& line) {
    OnlyKeys(line, {"dt", "x", "y", "held", "down", "up", "space", "screen"});
    ReplayFrame frame;
    // Between 0 and 1 second, both included.
    frame.dt = static_cast<float>(Number(Get(line, "dt"), "dt", 0.0, 1.0));
    frame.input.position = {static_cast<float>(Number(Get(line, "x"), "x", -kMaxPointerPx, kMaxPointerPx)),
                            static_cast<float>(Number(Get(line, "y"), "y", -kMaxPointerPx, kMaxPointerPx))};
    frame.input.held = Boolean(line, "held");
    frame.input.down = Boolean(line, "down");
    frame.input.up = Boolean(line, "up");
    frame.input.space = Boolean(line, "space");
    // Unset when the line has no screen, which is different from a size of zero; that would be
    // refused.
    if (const auto it = line.find("screen"); it != line.end()) frame.screen = Screen(*it);
    return frame;
}

}  // namespace

// Hashes the relative path and content of the files below the root, so renaming a file changes the
// digest just as editing it does, while moving the whole tree elsewhere does not.
std::string DataDigest(const std::filesystem::path& dataRoot) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dataRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The notes beside the data are for people; the game never reads them.
        if (it->is_regular_file(ec) && it->path().extension() != ".md") files.push_back(it->path());
    }
    // Directory iteration has no defined order; without sorting, the same data could give
    // different digests.
    std::sort(files.begin(), files.end());
    uint64_t hash = kFnvOffset;
    for (const std::filesystem::path& file : files) {
        // The generic form uses forward slashes on every platform.
        Mix(hash, file.lexically_relative(dataRoot).generic_string());
        const BoundedRead read = ReadBoundedFile(file, kMaxJsonBytes);
        // A file that cannot be read adds its problem text in place of its content, so the digest
        // is still produced.
        Mix(hash, read.status == BoundedRead::Status::Ok ? read.text : "unread:" + read.problem);
    }
    return Hex(hash);
}

// Returns the line without its newline. ParseReplay insists on one at the end of the file, so
// whoever writes the line has to add it.
std::string HeaderLine(const ReplayHeader& header) {
    json prefs = json::object();
    for (const auto& [key, value] : header.prefs)
        prefs[key] = value;
    // The preferences are dumped as plain ASCII with invalid UTF-8 replaced; the default handling
    // would throw on such a key.
    return "{\"replay\":" + std::to_string(kReplayVersion) + ",\"seed\":" + std::to_string(header.seed) +
           ",\"data\":" + json(header.dataDigest).dump() + ",\"screen\":" + ScreenText(header.screen) +
           ",\"prefs\":" + prefs.dump(-1, ' ', true, json::error_handler_t::replace) + "}";
}

// Leaves out flags that are false and a screen that is unset, which keeps frame lines short. A
// `dt` of 1/60 is written as 0.0166666675 and reads back as the same float. The newline is again
// the caller's part.
std::string FrameLine(const ReplayFrame& frame) {
    const InputFrame& in = frame.input;
    std::string line = "{\"dt\":" + FloatText(frame.dt) + ",\"x\":" + FloatText(in.position.x) +
                       ",\"y\":" + FloatText(in.position.y);
    if (in.held) line += ",\"held\":true";
    if (in.down) line += ",\"down\":true";
    if (in.up) line += ",\"up\":true";
    if (in.space) line += ",\"space\":true";
    if (frame.screen) line += ",\"screen\":" + ScreenText(*frame.screen);
    return line + "}";
}

// Builds the replay in a local and hands it over only at the end, so a failure at a late line
// returns no half-read recording. A file with just a header is accepted and has no frames.
ReplayRead ParseReplay(const std::string& text, const std::string& fileName,
                       const std::string& expectedDigest) {
    ReplayRead result;
    Replay replay;
    size_t lineNumber = 0;
    size_t start = 0;
    try {
        while (start < text.size()) {
            // Without a further newline `find` gives npos, which `min` turns into the end of the
            // text.
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line(text.data() + start, end - start);
            ++lineNumber;
            // Steps over the newline. For "A\nB\n" the starts are 0, 2 and 4, and 4 equals the
            // size, so the final newline does not count as an extra empty line.
            start = end + 1;
            const json value = ParseLimitedJson(line, fileName);
            if (!value.is_object()) throw LineError("expected a JSON object");
            if (lineNumber == 1)
                replay.header = ParseHeader(value, expectedDigest);
            else
                replay.frames.push_back(ParseFrame(value));
        }
        // The last line of a file cut short by a crash has no newline and may parse as a shorter line.
        if (!text.empty() && text.back() != '\n') throw LineError("the last line is cut short");
        if (lineNumber == 0) throw LineError("empty file");
    } catch (const LineError& e) {
        result.problem =
            fileName + ": line " + std::to_string(std::max<size_t>(lineNumber, 1)) + ": " + e.what();
        return result;
    } catch (const DataError& e) {
        result.problem = fileName + ": line " + std::to_string(lineNumber) + ": " + e.problem();
        return result;
    }
    result.replay = std::move(replay);
    return result;
}

// Reads at most kMaxReplayBytes. A file that cannot be read gives a problem in the result, not an
// exception, so callers handle it like a refused replay.
ReplayRead ReadReplayFile(const std::filesystem::path& path, const std::string& expectedDigest) {
    const BoundedRead read = ReadBoundedFile(path, kMaxReplayBytes);
    if (read.status != BoundedRead::Status::Ok) {
        ReplayRead result;
        result.problem = path.string() + ": " + read.problem;
        return result;
    }
    return ParseReplay(read.text, path.string(), expectedDigest);
}

}  // namespace mf
