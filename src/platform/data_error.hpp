#pragma once
// The error every data fault raises: a missing resource, text that is not JSON, a key that is absent,
// null or of the wrong type. It names the resource and the key so a designer can find the fault; the
// main loop catches it at the hook boundary, logs it, and the game goes on.

#include <stdexcept>
#include <string>

namespace mf {

class DataError : public std::runtime_error {
public:
    DataError(std::string resource, std::string key, const std::string& problem)
        : std::runtime_error(resource + ": " + (key.empty() ? std::string("(file)") : key) + ": " + problem),
          _resource(std::move(resource)),
          _key(std::move(key)),
          _problem(problem) {}

    const std::string& resource() const { return _resource; }
    const std::string& key() const { return _key; }
    const std::string& problem() const { return _problem; }

private:
    std::string _resource;
    std::string _key;
    std::string _problem;
};

}  // namespace mf
