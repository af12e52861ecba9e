#pragma once
// The frame-rate readout: an average of the frame time, 0.1 of each new frame, shown as whole frames per
// second rounded up.

#include <string>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

class TextFps : public Behaviour {
public:
    Ref<TextLabel> fpsText;
    float deltaTime = 0.f;  // smoothed frame time, seconds

    void Update() override;

    static constexpr float kWeight = 0.1f;
    // The shortest decimal text that reads back as `value`: "60", "600", "1e+07".
    static std::string FloatText(float value);
};

}  // namespace mf
