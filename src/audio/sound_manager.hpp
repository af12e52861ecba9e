#pragma once
// Every sound of the game, filed by pack and sound name as audio sources on the manager's object. The
// player's mute setting drops every request; it is read at each request only.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio_source.hpp"
#include "platform/instance.hpp"
#include "platform/object.hpp"
#include "platform/ordered_map.hpp"
#include "platform/ref.hpp"

namespace mf {

struct SoundSettings {
    float volume = 1.f;  // 0 stands for the pack's default volume
    bool playOnAwake = false;
    bool loop = false;
};

struct SoundReference {
    std::string name;
    std::string audioClip;  // backend clip key
    SoundSettings settings;
};

struct SoundsPack {
    std::string name;
    float defaultVolume = 1.f;
    std::vector<SoundReference> reff;
};

class SoundManager : public Behaviour {
public:
    static inline Instance<SoundManager> instance;

    std::vector<SoundsPack> soundsPacks;

    void Awake() override;

    void PlaySound(AudioSource& audioSource);
    void PlaySound(AudioSource& audioSource, glm::vec3 src);
    void PlaySound(const std::string& packName, const std::string& name);
    void PlaySound(const std::string& packName, const std::string& name, glm::vec3 src);
    void PlayRandomSound(const std::string& packName);
    void PlayRandomSound(const std::string& packName, glm::vec3 src);
    AudioSource& GetSound(const std::string& packName, const std::string& name);

    AudioSource& CreateAudio(const SoundReference& refe);

private:
    void AddAudio(SoundReference& refe, const SoundsPack& pack);
    AudioSource& RandomSound(const std::string& packName);
    static bool Muted();

    OrderedMap<OrderedMap<Ref<AudioSource>>> _soundDict;
};

}  // namespace mf
