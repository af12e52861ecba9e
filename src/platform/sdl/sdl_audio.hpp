#pragma once
// Audio through SDL2_mixer's device: every clip of a clip source is rendered at start-up at the device's
// rate and played through the game's own mixer (AudioMix), whose limiter keeps a crowd of sounds from
// clipping. One-shots at a point are panned by the point's side of the listener and fade a little with
// distance. Clips are named "pack/name"; a bare pack name plays the pack's clips in turn (a random sound
// of a pack, varied without drawing on the game's random numbers).
// The object opens the mixer itself and closes it when destroyed, so it may outlive the window.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio.hpp"
#include "platform/audio_mix.hpp"
#include "platform/clip_source.hpp"

namespace mf::sdl {

using mf::PanFor;
using mf::StereoGain;

class SdlAudio : public Audio {
public:
    // nullptr, with one warning line, when no audio device opens. Without a source it plays nothing.
    static std::unique_ptr<SdlAudio> Open(const ClipSource* clips);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const std::string& clip, glm::vec3 position, float volume = 1.f) override;
    void Play(const std::string& clip, float volume, bool loop) override;
    void StopLoop(const std::string& clip) override;

    bool HasClip(const std::string& clip) const { return _clips.count(clip) != 0 || _packs.count(clip) != 0; }
    size_t clipCount() const { return _clips.size(); }
    int playingCount() const;  // voices sounding now
    int sampleRate() const { return _rate; }

    static constexpr int kChannels = 32;

private:
    SdlAudio() = default;
    // The named clip (or the next one of a bare pack name), or nullptr.
    AudioMix::Samples Find(const std::string& clip);
    static void Feed(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<AudioMix> _mix;
    std::vector<float> _scratch;  // the device thread's stereo buffer
    std::unordered_map<std::string, AudioMix::Samples> _clips;
    struct Pack {
        std::vector<std::string> clips;  // in the source's order
        size_t next = 0;
    };
    std::unordered_map<std::string, Pack> _packs;
    int _rate = 0;
    int _outputChannels = 0;
    bool _open = false;
};

}  // namespace mf::sdl
