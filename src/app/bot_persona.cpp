#include "app/bot_persona.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

namespace {
// Keeps the bot's stream apart from the game's, which starts from the bare seed.
constexpr uint64_t kStreamSalt = 0x9e3779b97f4a7c15ULL;
// A walker stops on average this many frames apart when its hesitation is 1.
constexpr float kWalkingPauseFrames = 60.f * 4.f;
}  // namespace

BotPersona::BotPersona(uint64_t seed) : _stream(seed ^ kStreamSalt) {
    // 150 to 400 ms: quick to slow, all of them people.
    _reactionFrames = _stream.Range(9, 25);
    _aimError = _stream.Range(0.04f, 0.2f);
    _hesitation = _stream.Range(0.05f, 0.4f);
    _pauseFrames = _stream.Range(15, 60);
}

int BotPersona::Reaction() {
    const float r = static_cast<float>(_reactionFrames) * (1.f + 0.25f * Spread());
    return std::clamp(static_cast<int>(std::lround(r)), 4, 3 * _reactionFrames);
}

glm::vec2 BotPersona::Land(glm::vec2 target, float targetSize) {
    const float dx = Spread() * _aimError * targetSize;
    const float dy = Spread() * _aimError * targetSize;
    return target + glm::vec2(dx, dy);
}

bool BotPersona::Hesitates() {
    return _stream.Value() < _hesitation;
}

bool BotPersona::PausesWhileWalking() {
    return _stream.Value() * kWalkingPauseFrames < _hesitation;
}

int BotPersona::Pause() {
    const float p = static_cast<float>(_pauseFrames) * (1.f + 0.4f * Spread());
    return std::clamp(static_cast<int>(std::lround(p)), 5, 3 * _pauseFrames);
}

float BotPersona::Spread() {
    // The sum of four uniforms on [-0.5, 0.5] has variance 1/3; scaled to 1.
    float sum = 0.f;
    for (int i = 0; i < 4; ++i)
        sum += _stream.Value() - 0.5f;
    return sum * std::sqrt(3.f);
}

}  // namespace mf
