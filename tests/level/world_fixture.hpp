#pragma once
// A fresh headless engine with an object standing where the map loader stands (the world origin), under
// which the world pieces are placed as the loader places them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace mf::test {

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    Engine engine;
    Engine::Scope scope{engine};
    GameObject& loader = engine.CreateObject("MapLoader");

    // Children of `parent` with the given name, in child order.
    static std::vector<Transform*> ChildrenNamed(const Transform& parent, const std::string& name) {
        std::vector<Transform*> out;
        for (Transform* child : parent.children())
            if (child->gameObject().name == name) out.push_back(child);
        return out;
    }
    // Runs frames until `steps` more fixed steps have passed.
    void RunFixedSteps(uint64_t steps) {
        const uint64_t until = engine.time().fixedStepCount() + steps;
        while (engine.time().fixedStepCount() < until)
            engine.Tick(kFrame);
    }
};

}  // namespace mf::test
