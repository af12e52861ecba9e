/*
 * Loads a text resource, parses it and checks the kind of its root, so a caller gets the object or
 * array it asked for, or a DataError.
 */
#include "state/jlib.hpp"

#include "platform/data_error.hpp"
#include "platform/limited_json.hpp"
#include "state/common.hpp"

namespace mf {

nlohmann::json JLib::Parse(const std::string& resource, const std::string& text) {
    return ParseLimitedJson(text, resource);
}

nlohmann::json JLib::LoadJObject(const std::string& path) {
    const auto text = Common::GetTextRes(path);
    if (!text) throw DataError(path, "", "no such resource");
    nlohmann::json doc = Parse(path, *text);
    // Valid JSON can still have the wrong root: the text [1, 2] parses but is refused here.
    if (!doc.is_object()) throw DataError(path, "", "not a JSON object");
    return doc;
}

nlohmann::json JLib::LoadJArray(const std::string& path) {
    const auto text = Common::GetTextRes(path);
    if (!text) throw DataError(path, "", "no such resource");
    nlohmann::json doc = Parse(path, *text);
    if (!doc.is_array()) throw DataError(path, "", "not a JSON array");
    return doc;
}

}  // namespace mf
