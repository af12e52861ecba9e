#pragma once
// Audio through SDL2_mixer: every clip of a clip source is rendered at start-up into a mixer chunk;
// one-shots at a point are panned by the point's side of the listener and fade a little with distance.
// Clips are named "pack/name"; a bare pack name plays the pack's clips in turn (a random sound of a
// pack, varied without drawing on the game's random numbers).
// The object opens the mixer itself and closes it when destroyed, so it may outlive the window.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio.hpp"
#include "platform/clip_source.hpp"

struct Mix_Chunk;

namespace mf::sdl {

struct StereoGain {
    float left = 1.f, right = 1.f;  // 0..1 per side; both 1 in the middle
    float volume = 1.f;             // distance attenuation, 0..1
};
// How a sound at `position` is heard from `listener`.
StereoGain PanFor(glm::vec3 position, glm::vec3 listener);

class SdlAudio : public Audio {
public:
    // nullptr, with one warning line, when no audio device opens. Without a source it plays nothing.
    static std::unique_ptr<SdlAudio> Open(const ClipSource* clips);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const std::string& clip, glm::vec3 position, float volume = 1.f) override;
    void Play(const std::string& clip, float volume, bool loop) override;

    bool HasClip(const std::string& clip) const {
        return _chunks.count(clip) != 0 || _packs.count(clip) != 0;
    }
    size_t clipCount() const { return _chunks.size(); }
    int playingCount() const;  // mixer channels sounding now
    int sampleRate() const { return _rate; }

    static constexpr int kChannels = 32;

private:
    SdlAudio() = default;
    // The named clip (or the next one of a bare pack name), or nullptr.
    Mix_Chunk* Find(const std::string& clip);
    // A channel to play on: a free one, else the oldest gives way; -1 when none.
    int TakeChannel();
    struct Clip {
        std::vector<uint8_t> samples;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::string, Clip> _chunks;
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
