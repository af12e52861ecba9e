#pragma once
// Audio backend contract: play a named clip, either as a one-shot at a point in the world (panned by its
// side of the listener) or plainly, as heard from the listener. Clips are the game's own sounds,
// synthesised by the backend; an unknown clip is silently skipped. The headless backend records what
// was asked for.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mf {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayOneShot(const std::string& clip, glm::vec3 position, float volume = 1.f) = 0;
    // Centred, unattenuated; a looping clip plays until stopped or the backend closes.
    virtual void Play(const std::string& clip, float volume, bool loop) = 0;
    // Ends every loop of the clip started by Play; a backend without loops has nothing to stop.
    virtual void StopLoop(const std::string& /*clip*/) {}
    virtual void SetListener(glm::vec3 position) { _listener = position; }
    glm::vec3 listener() const { return _listener; }

private:
    glm::vec3 _listener{0.f};
};

class RecordingAudio : public Audio {
public:
    struct Played {
        std::string clip;
        glm::vec3 position;
        float volume;
        bool positional = true;
        bool loop = false;
    };
    void PlayOneShot(const std::string& clip, glm::vec3 position, float volume) override {
        Record({clip, position, volume, true, false});
    }
    void Play(const std::string& clip, float volume, bool loop) override {
        Record({clip, listener(), volume, false, loop});
    }
    void StopLoop(const std::string& clip) override { stopped.push_back(clip); }
    std::vector<Played> played;
    std::vector<std::string> stopped;

private:
    static constexpr std::size_t kKept = 4096;
    void Record(Played p) {
        // The whole window at once: a long run then keeps the one buffer instead of growing into it.
        if (played.capacity() == 0) played.reserve(kKept + 1);
        played.push_back(std::move(p));
        if (played.size() > kKept) played.erase(played.begin(), played.begin() + kKept / 2);
    }
};

}  // namespace mf
