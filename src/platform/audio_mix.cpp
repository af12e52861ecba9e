#include "platform/audio_mix.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

namespace {
// Sounds further than this to the side come out of one speaker only.
constexpr float kPanWidth = 6.f;
// Up to this distance a sound plays at full volume; beyond, it fades to kFarVolume.
constexpr float kNearDistance = 10.f;
constexpr float kFadeDistance = 40.f;
constexpr float kFarVolume = 0.35f;
// The limiter lets the bus back up over about a quarter of a second: fast enough not to duck the next
// quiet moment, slow enough not to pump audibly under a fight.
constexpr float kReleaseSeconds = 0.25f;
// Starts of one clip closer together than this are heard as one.
constexpr float kCoincidenceSeconds = 0.03f;
}  // namespace

StereoGain PanFor(glm::vec3 position, glm::vec3 listener) {
    StereoGain g;
    const glm::vec3 d = position - listener;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) return g;
    const float pan = std::clamp(d.x / kPanWidth, -1.f, 1.f);
    g.left = std::min(1.f, 1.f - pan);
    g.right = std::min(1.f, 1.f + pan);
    const float far = std::clamp((glm::length(d) - kNearDistance) / kFadeDistance, 0.f, 1.f);
    g.volume = 1.f - far * (1.f - kFarVolume);
    return g;
}

AudioMix::AudioMix(int maxVoices, int sampleRate)
    : _maxVoices(std::max(1, maxVoices)),
      _release(1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1000))))),
      _coincidence(
          static_cast<size_t>(kCoincidenceSeconds * static_cast<float>(std::max(sampleRate, 1000)))) {}

void AudioMix::Start(Samples samples, float left, float right, bool loop, std::string tag) {
    if (!samples || samples->empty()) return;
    left = std::isfinite(left) ? std::clamp(left, 0.f, 1.f) : 0.f;
    right = std::isfinite(right) ? std::clamp(right, 0.f, 1.f) : 0.f;
    if (left <= 0.f && right <= 0.f) return;
    std::lock_guard lock(_mutex);
    // The same clip started again within a few milliseconds would add up sample for sample (twenty
    // swords swung in one frame are one swish twenty times as loud): the voice already sounding takes
    // the louder of the two levels instead.
    for (Voice& v : _voices)
        if (!v.loop && !loop && v.samples == samples && v.position < _coincidence) {
            v.left = std::max(v.left, left);
            v.right = std::max(v.right, right);
            return;
        }
    if (static_cast<int>(_voices.size()) >= _maxVoices) {
        // The oldest one-shot gives way; loops (the music) keep playing.
        auto oldest = _voices.end();
        for (auto it = _voices.begin(); it != _voices.end(); ++it)
            if (!it->loop && (oldest == _voices.end() || it->started < oldest->started)) oldest = it;
        if (oldest == _voices.end()) return;
        _voices.erase(oldest);
    }
    _voices.push_back({std::move(samples), 0, left, right, loop, std::move(tag), ++_startCount});
}

void AudioMix::Stop(const std::string& tag) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](const Voice& v) { return v.tag == tag; });
}

void AudioMix::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

void AudioMix::Render(float* stereo, size_t frames) {
    std::lock_guard lock(_mutex);
    for (size_t f = 0; f < frames; ++f) {
        float l = 0.f, r = 0.f;
        for (Voice& v : _voices) {
            if (v.position >= v.samples->size()) continue;
            const float s = (*v.samples)[v.position];
            l += s * v.left;
            r += s * v.right;
            if (++v.position >= v.samples->size() && v.loop) v.position = 0;
        }
        _gain += (1.f - _gain) * _release;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * _gain > kCeiling) _gain = kCeiling / peak;
        _lowestGain = std::min(_lowestGain, _gain);
        stereo[2 * f] = l * _gain;
        stereo[2 * f + 1] = r * _gain;
    }
    std::erase_if(_voices, [](const Voice& v) { return v.position >= v.samples->size(); });
}

int AudioMix::playingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

float AudioMix::TakeLowestGain() {
    std::lock_guard lock(_mutex);
    const float lowest = _lowestGain;
    _lowestGain = _gain;
    return lowest;
}

}  // namespace mf
