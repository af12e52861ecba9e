#pragma once
// Holds a JSON object handed to it at set-up, for whoever asks for it later.

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"

namespace mf {

class InitListener : public Behaviour {
public:
    void CustomInit(nlohmann::json param) { _param = std::move(param); }
    const nlohmann::json& GetParam() const { return _param; }

private:
    nlohmann::json _param = nlohmann::json::object();
};

}  // namespace mf
