#include "units/color_worker.hpp"

#include "platform/particles.hpp"
#include "state/common.hpp"

namespace mf {

void ColorWorker::ApplyColor(Color color) {
    auto* particles = gameObject().GetComponent<ParticleSystem>();
    if (!particles) return;
    particles->startColorMin = color;
    particles->startColorMax = color;
    // Each particle flashes pale blue, blends into the side colour early, fades in fast and out slowly.
    Gradient gradient;
    gradient.colorKeys = {{Common::ColorFromHex("A0BBFF"), 0.f}, {color, 0.118f}};
    gradient.alphaKeys = {{0.f, 0.f}, {1.f, 0.1f}, {1.f, 0.5f}, {0.f, 1.f}};
    particles->useColorOverLifetime = true;
    particles->colorOverLifetime = gradient;
}

}  // namespace mf
