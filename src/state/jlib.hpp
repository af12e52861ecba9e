#pragma once
// Text resources read and parsed as JSON. A missing resource or text of another shape raises a
// DataError naming the resource.

#include <string>

#include <nlohmann/json.hpp>

namespace mf {

struct JLib {
    static nlohmann::json LoadJObject(const std::string& path);
    static nlohmann::json LoadJArray(const std::string& path);
    // Parses `text` (from `resource`, for the message) without ever throwing anything but DataError.
    static nlohmann::json Parse(const std::string& resource, const std::string& text);
};

}  // namespace mf
