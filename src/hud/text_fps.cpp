#include "hud/text_fps.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mf {

std::string TextFps::FloatText(float value) {
    // The shortest text that reads back as the same float, fixed or with an exponent ("60", "1e+07").
    // Built from printf because not every C++ library the game is built with converts floats in
    // <charconv>.
    std::string best;
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) != value && !std::isnan(value)) continue;
        if (best.empty() || std::string(text).size() < best.size()) best = text;
    }
    return best;
}

void TextFps::Update() {
    // Real frame time: the readout measures the machine, and slow motion must not multiply it.
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * kWeight;
    // Before any measurable frame there is no rate to show, and infinity is no reading.
    if (!fpsText || !(deltaTime > 0.f)) return;
    fpsText->text = FloatText(std::ceil(1.f / deltaTime));
}

}  // namespace mf
