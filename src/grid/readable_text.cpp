#include "grid/readable_text.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

namespace {
float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
const Color kWhiteText(1.f, 1.f, 1.f, 1.f);
const Color kDarkText(0.f, 0.f, 0.f, 1.f);
}  // namespace

float RelativeLuminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(Color a, Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ReadableTextColor(Color ground) {
    if (ContrastRatio(kWhiteText, ground) >= kReadableContrast) return kWhiteText;
    return ContrastRatio(kDarkText, ground) > ContrastRatio(kWhiteText, ground) ? kDarkText : kWhiteText;
}

Color ReadableTextOutline(Color text) {
    // A dark rim lifts white text off the light edge of its ground; dark text needs none.
    return RelativeLuminance(text) > 0.5f ? Color(0.f, 0.f, 0.f, 0.45f) : Color(0.f, 0.f, 0.f, 0.f);
}

}  // namespace mf
