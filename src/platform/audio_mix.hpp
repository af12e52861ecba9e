#pragma once
// The game's own software mixer: voices of mono samples, each with a gain per side, summed into one
// stereo bus. A limiter on the bus holds the output under full scale: a sum that would overshoot is
// turned down at once and let back up slowly, so a crowd of sounds never clips and a lone sound passes
// untouched. Backends feed their device from Render; tests render a fight through it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mf {

struct StereoGain {
    float left = 1.f, right = 1.f;  // 0..1 per side; both 1 in the middle
    float volume = 1.f;             // distance attenuation, 0..1
};
// How a sound at `position` is heard from `listener`.
StereoGain PanFor(glm::vec3 position, glm::vec3 listener);

class AudioMix {
public:
    using Samples = std::shared_ptr<const std::vector<float>>;

    static constexpr float kCeiling = 0.95f;  // the bus never leaves -kCeiling..kCeiling

    // `maxVoices`: when all are busy the oldest one-shot gives way.
    explicit AudioMix(int maxVoices = 32, int sampleRate = 44100);

    // Starts a voice; a `tag` names it for Stop (loops). Nothing starts for empty samples or no gain.
    void Start(Samples samples, float left, float right, bool loop = false, std::string tag = {});
    void Stop(const std::string& tag);
    void StopAll();

    // Interleaved left/right floats for `frames` frames.
    void Render(float* stereo, size_t frames);

    int playingCount() const;
    int maxVoices() const { return _maxVoices; }
    // The smallest gain the limiter applied since the last call (1: it never had to act).
    float TakeLowestGain();

private:
    struct Voice {
        Samples samples;
        size_t position = 0;
        float left = 1.f, right = 1.f;
        bool loop = false;
        std::string tag;
        unsigned long long started = 0;
    };
    mutable std::mutex _mutex;  // Render runs on the device's thread
    std::vector<Voice> _voices;
    int _maxVoices;
    float _release;       // per frame, how far the limiter's gain recovers towards 1
    size_t _coincidence;  // frames within which a second start of a clip joins the first
    float _gain = 1.f;
    float _lowestGain = 1.f;
    unsigned long long _startCount = 0;
};

}  // namespace mf
