#pragma once
// Audio backend contract: play a named clip once, optionally at a point in the world (panned by its
// side of the listener). Clips are the game's own sounds, synthesised by the backend; an unknown clip
// is silently skipped. The headless backend records what was asked for.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mf {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayOneShot(const std::string& clip, glm::vec3 position, float volume = 1.f) = 0;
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
    };
    void PlayOneShot(const std::string& clip, glm::vec3 position, float volume) override {
        played.push_back({clip, position, volume});
        if (played.size() > 4096) played.erase(played.begin(), played.begin() + 2048);
    }
    std::vector<Played> played;
};

}  // namespace mf
