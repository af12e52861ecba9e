#include "hud/text_fps.hpp"

#include <charconv>
#include <cmath>

namespace mf {

std::string TextFps::FloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void TextFps::Update() {
    // Real frame time: the readout measures the machine, and slow motion must not multiply it.
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * kWeight;
    // Before any measurable frame there is no rate to show, and infinity is no reading.
    if (!fpsText || !(deltaTime > 0.f)) return;
    fpsText->text = FloatText(std::ceil(1.f / deltaTime));
}

}  // namespace mf
