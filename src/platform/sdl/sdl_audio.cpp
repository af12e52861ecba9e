/*
 * Plays named clips through one software mixer that a device callback drains. Opening sets up the
 * device, loads the clips at its rate and groups them into packs; only then is the callback
 * hooked, as it needs the mixer and the channel count. Play calls resolve a name to shared samples
 * and start a voice, and the callback later renders the voices to 16-bit frames. Without a mixer
 * the play and stop calls do nothing.
 */
#include "platform/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/log.hpp"

namespace mf::sdl {

std::unique_ptr<SdlAudio> SdlAudio::Open(const ClipSource* clips) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: no audio device, the game runs silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // From here the object owns the device. The flag is set before the format check, so an early
    // return still lets the destructor close it.
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->_open = true;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&audio->_rate, &format, &audio->_outputChannels);
    // Feed writes int16 samples and divides by the channel count, so any other format leaves the
    // callback unhooked.
    if (format != AUDIO_S16SYS || audio->_outputChannels < 1) {
        Log::Warning("audio: the device offers no 16-bit output, the game runs silent");
        return audio;
    }
    audio->_mix = std::make_unique<AudioMix>(kChannels, audio->_rate);
    if (clips)
        for (const std::string& name : clips->Names()) {
            std::vector<float> mono = clips->Samples(name, audio->_rate);
            if (mono.empty()) continue;
            audio->_clips.emplace(name, std::make_shared<const std::vector<float>>(std::move(mono)));
            // Only clips with samples reach this point, so a name listed in a pack can be found in
            // _clips. "hit/a" joins the pack "hit".
            if (const size_t slash = name.find('/'); slash != std::string::npos)
                audio->_packs[name.substr(0, slash)].clips.push_back(name);
        }
    // The mixer's own channels stay idle: every sound goes through our bus, fed to the device here.
    Mix_HookMusic(&SdlAudio::Feed, audio.get());
    return audio;
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    // Unhooked first: the callback uses _mix and _scratch, which are destroyed after this body.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Feed(void* self, unsigned char* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const int channels = audio._outputChannels;
    // One frame is one sample per channel: 4096 bytes in stereo make 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * static_cast<size_t>(channels));
    audio._scratch.resize(frames * 2);
    audio._mix->Render(audio._scratch.data(), frames);
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (size_t f = 0; f < frames; ++f) {
        const float l = audio._scratch[2 * f], r = audio._scratch[2 * f + 1];
        int16_t* frame = out + f * static_cast<size_t>(channels);
        if (channels == 1) {
            frame[0] = static_cast<int16_t>(std::lround(0.5f * (l + r) * 32767.f));
            continue;
        }
        frame[0] = static_cast<int16_t>(std::lround(l * 32767.f));
        frame[1] = static_cast<int16_t>(std::lround(r * 32767.f));
        for (int c = 2; c < channels; ++c)
            frame[c] = 0;
    }
}

AudioMix::Samples SdlAudio::Find(const std::string& clip) {
    auto it = _clips.find(clip);
    if (it == _clips.end())
        if (const auto pack = _packs.find(clip); pack != _packs.end() && !pack->second.clips.empty()) {
            Pack& p = pack->second;
            // The counter wraps by the pack's size: three clips play as 0, 1, 2, 0.
            it = _clips.find(p.clips[p.next++ % p.clips.size()]);
        }
    return it == _clips.end() ? nullptr : it->second;
}

void SdlAudio::PlayOneShot(const std::string& clip, glm::vec3 position, float volume) {
    // Written as a negated test so that a NaN volume is refused too.
    if (!_mix || !(volume > 0.f)) return;
    AudioMix::Samples samples = Find(clip);
    if (!samples) return;
    const StereoGain g = PanFor(position, listener());
    const float level = std::clamp(volume, 0.f, 1.f) * g.volume;
    // With one output channel Feed averages both sides, so pan gains would change the loudness;
    // only the distance volume is kept.
    const bool stereo = _outputChannels >= 2;
    _mix->Start(std::move(samples), level * (stereo ? g.left : 1.f), level * (stereo ? g.right : 1.f));
}

void SdlAudio::Play(const std::string& clip, float volume, bool loop) {
    if (!_mix || !(volume > 0.f)) return;
    AudioMix::Samples samples = Find(clip);
    if (!samples) return;
    const float level = std::clamp(volume, 0.f, 1.f);
    // A loop is started under the name asked for, not the clip Find picked, so StopLoop takes the
    // same pack name.
    _mix->Start(std::move(samples), level, level, loop, loop ? clip : std::string());
}

void SdlAudio::StopLoop(const std::string& clip) {
    if (_mix) _mix->Stop(clip);
}

int SdlAudio::playingCount() const {
    return _mix ? _mix->playingCount() : 0;
}

}  // namespace mf::sdl
