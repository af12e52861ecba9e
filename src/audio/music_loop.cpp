/*
 * Compares the mute flag with what is playing on each update and starts or stops the sound only
 * when they differ. A missing sound manager just postpones the start.
 */
#include "audio/music_loop.hpp"

#include <stdexcept>

#include "audio/sound_manager.hpp"
#include "platform/log.hpp"
#include "state/game_static.hpp"

namespace mf {

void MusicLoop::Update() {
    SoundManager* manager = SoundManager::instance.get();
    if (!manager) return;
    const GameStatic* game = GameStatic::instance.get();
    // Without a GameStatic the music counts as wanted.
    const bool wanted = !(game && game->mute);
    if (wanted == _playing) return;
    AudioSource* found = nullptr;
    try {
        found = &manager->GetSound(pack, sound);
    } catch (const std::out_of_range&) {
        Log::Error("MusicLoop: the sound manager has no sound '" + sound + "' in pack '" + pack +
                   "'; the game plays without music");
        // Disabled so the failed lookup and its error aren't repeated every frame.
        SetEnabled(false);
        return;
    }
    AudioSource& source = *found;
    if (wanted)
        manager->PlaySound(source);
    else
        source.Stop();
    _playing = wanted;
}

void MusicLoop::OnDestroy() {
    if (!_playing) return;
    // GetSound can throw, but _playing is set only after the same lookup has succeeded.
    if (SoundManager* manager = SoundManager::instance.get()) manager->GetSound(pack, sound).Stop();
    _playing = false;
}

}  // namespace mf
