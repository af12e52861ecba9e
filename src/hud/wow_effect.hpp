#pragma once
// A praise word over a fallen enemy: a random word in a random colour pops up, rises a little while it
// fades in, then fades out and removes itself. The first one to start after a scene load also uncovers
// the screen: it makes the black overlay opaque and lets it fade out.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/render.hpp"

namespace mf {

class WowEffect : public Behaviour {
public:
    // Set on the template.
    std::vector<std::string> _wordArray;
    std::vector<Color> _colorArray;

    void Start() override;
    void FixedUpdate() override;

    int step() const { return _step; }
    float currentRatio() const { return _currentRatio; }

    static constexpr float kRise = 0.2f;
    static constexpr float kSpeed = 5.f;

private:
    glm::vec3 _basePos{0.f};
    float _targetRatio = 1.f;
    float _currentRatio = 0.f;
    Ref<TextMesh> _tmp;
    int _step = 0;
};

}  // namespace mf
