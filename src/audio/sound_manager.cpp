/*
 * Makes one audio source for each listed sound at Awake and files it by pack and sound name.
 * Requests by name or at random first look up a source, then end in one of the two PlaySound
 * overloads that take a source, where mute is checked. The pack list therefore has to be filled in
 * before Awake runs.
 */
#include "audio/sound_manager.hpp"

#include "platform/engine.hpp"
#include "state/game_static.hpp"

namespace mf {

void SoundManager::Awake() {
    // A second manager (a later scene's copy) stays idle: requests keep going to the first.
    if (instance) return;
    instance = this;
    // Both loops take references because AddAudio writes the resolved volume back into the listed
    // sound.
    for (SoundsPack& pack : soundsPacks)
        for (SoundReference& refe : pack.reff)
            AddAudio(refe, pack);
}

void SoundManager::AddAudio(SoundReference& refe, const SoundsPack& pack) {
    OrderedMap<Ref<AudioSource>>& sounds = _soundDict[pack.name];
    // A sound left at 0 in a pack whose default is 0.6 plays at 0.6. This has to come before
    // CreateAudio, which copies the volume into the source.
    if (refe.settings.volume == 0.f) refe.settings.volume = pack.defaultVolume;
    AudioSource& source = CreateAudio(refe);
    // When a pack lists the same name twice, the later source takes over the entry.
    if (sounds.contains(refe.name))
        sounds.at(refe.name) = source;
    else
        sounds.Add(refe.name, source);
}

AudioSource& SoundManager::CreateAudio(const SoundReference& refe) {
    // Each call adds another source to the manager's object and files it nowhere; AddAudio does
    // the filing.
    AudioSource& source = gameObject().AddComponent<AudioSource>();
    source.clip = refe.audioClip;
    source.playOnAwake = refe.settings.playOnAwake;
    source.loop = refe.settings.loop;
    source.volume = refe.settings.volume;
    return source;
}

bool SoundManager::Muted() {
    // Without a game state nothing is muted.
    return GameStatic::instance && GameStatic::instance->mute;
}

void SoundManager::PlaySound(AudioSource& audioSource) {
    if (Muted()) return;
    audioSource.Play();
}

void SoundManager::PlaySound(AudioSource& audioSource, glm::vec3 src) {
    if (Muted()) return;
    audioSource.PlayOneShotAt(src);
}

AudioSource& SoundManager::GetSound(const std::string& packName, const std::string& name) {
    return *_soundDict.at(packName).at(name);
}

void SoundManager::PlaySound(const std::string& packName, const std::string& name) {
    PlaySound(GetSound(packName, name));
}

void SoundManager::PlaySound(const std::string& packName, const std::string& name, glm::vec3 src) {
    PlaySound(GetSound(packName, name), src);
}

AudioSource& SoundManager::RandomSound(const std::string& packName) {
    const OrderedMap<Ref<AudioSource>>& sounds = _soundDict.at(packName);
    // Drawn from the presentation numbers: which swish plays must not change how a seeded battle goes.
    const int r = engine().presentationRandom().Range(0, static_cast<int>(sounds.size()));
    if (sounds.empty()) return *sounds.at("virer");
    return *sounds.entries()[static_cast<size_t>(r)].second;
}

void SoundManager::PlayRandomSound(const std::string& packName) {
    PlaySound(RandomSound(packName));
}

void SoundManager::PlayRandomSound(const std::string& packName, glm::vec3 src) {
    PlaySound(RandomSound(packName), src);
}

}  // namespace mf
