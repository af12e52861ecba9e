#include "platform/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.hpp"

namespace mf::sdl {

namespace {
// Sounds further than this to the side come out of one speaker only.
constexpr float kPanWidth = 6.f;
// Up to this distance a sound plays at full volume; beyond, it fades to kFarVolume.
constexpr float kNearDistance = 10.f;
constexpr float kFadeDistance = 40.f;
constexpr float kFarVolume = 0.35f;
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
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->_open = true;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&audio->_rate, &format, &audio->_outputChannels);
    Mix_AllocateChannels(kChannels);

    if (!clips) return audio;
    for (const std::string& name : clips->Names()) {
        std::vector<float> mono = clips->Samples(name, audio->_rate);
        if (mono.empty()) continue;
        // The mixer plays raw chunks only in the device's own format: convert once here.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, audio->_rate, format,
                              static_cast<Uint8>(audio->_outputChannels), audio->_rate) < 0)
            continue;
        Clip clip;
        const size_t bytes = mono.size() * sizeof(float);
        clip.samples.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(clip.samples.data(), mono.data(), bytes);
        cvt.buf = clip.samples.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) continue;
        clip.samples.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        clip.chunk = Mix_QuickLoad_RAW(clip.samples.data(), static_cast<Uint32>(clip.samples.size()));
        if (!clip.chunk) continue;
        audio->_chunks.emplace(name, std::move(clip));
        if (const size_t slash = name.find('/'); slash != std::string::npos)
            audio->_packs[name.substr(0, slash)].clips.push_back(name);
    }
    return audio;
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : _chunks)
        Mix_FreeChunk(clip.chunk);  // the samples are ours: freed below
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Find(const std::string& clip) {
    auto it = _chunks.find(clip);
    if (it == _chunks.end())
        if (const auto pack = _packs.find(clip); pack != _packs.end() && !pack->second.clips.empty()) {
            Pack& p = pack->second;
            it = _chunks.find(p.clips[p.next++ % p.clips.size()]);
        }
    return it == _chunks.end() ? nullptr : it->second.chunk;
}

int SdlAudio::TakeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel >= 0) Mix_HaltChannel(channel);
    return channel;
}

void SdlAudio::PlayOneShot(const std::string& clip, glm::vec3 position, float volume) {
    Mix_Chunk* chunk = Find(clip);
    if (!chunk || !(volume > 0.f)) return;
    const int channel = TakeChannel();
    if (channel < 0) return;
    const StereoGain g = PanFor(position, listener());
    const float level = std::clamp(volume, 0.f, 1.f) * g.volume;
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
    if (_outputChannels >= 2)
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(g.left * 255.f)),
                       static_cast<Uint8>(std::lround(g.right * 255.f)));
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::Play(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Find(clip);
    if (!chunk || !(volume > 0.f)) return;
    const int channel = TakeChannel();
    if (channel < 0) return;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    if (_outputChannels >= 2) Mix_SetPanning(channel, 255, 255);
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

int SdlAudio::playingCount() const {
    return _open ? Mix_Playing(-1) : 0;
}

}  // namespace mf::sdl
