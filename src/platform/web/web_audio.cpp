/*
 * Plays clips from memory on a fixed set of OpenAL sources. Open converts the clips to 16-bit
 * buffers and groups them by pack; after that a play call only looks up a buffer with Find, picks
 * a voice with TakeVoice and hands both to Start. Voices are passed around as indexes, which the
 * source, start order and loop name lists share.
 */
#include "platform/web/web_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio_mix.hpp"
#include "platform/log.hpp"

namespace mf::web {

namespace {
// Emscripten's OpenAL keeps its contexts in the JavaScript object AL. Only suspended ones are
// resumed, so calling this on every input event is harmless.
EM_JS(void, mf_audio_resume, (), {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state == 'suspended') context.audioCtx.resume();
    }
});
}  // namespace

std::unique_ptr<WebAudio> WebAudio::Open(const ClipSource* clips) {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("audio: the browser gives no sound, the game runs silent");
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<WebAudio> audio(new WebAudio());
    audio->_device = device;
    audio->_context = context;
    audio->_voices.resize(kVoices);
    audio->_voiceStarted.assign(kVoices, 0);
    audio->_voiceLoop.assign(kVoices, std::string());
    alGenSources(kVoices, audio->_voices.data());
    if (!clips) return audio;
    std::vector<int16_t> pcm;
    for (const std::string& name : clips->Names()) {
        const std::vector<float> mono = clips->Samples(name, kSampleRate);
        if (mono.empty()) continue;
        pcm.resize(mono.size());
        for (size_t i = 0; i < mono.size(); ++i) {
            // NaN and infinity become silence, and the clamp keeps the product within int16_t: 0.5
            // gives 16384, while 1.7 gives 32767.
            const float s = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.f, 1.f) : 0.f;
            pcm[i] = static_cast<int16_t>(std::lround(s * 32767.f));
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     kSampleRate);
        if (alGetError() != AL_NO_ERROR) {
            // A clip whose upload fails gets no entry in either map, so Find returns 0 for it and
            // playing it does nothing.
            alDeleteBuffers(1, &buffer);
            continue;
        }
        audio->_buffers.emplace(name, buffer);
        if (const size_t slash = name.find('/'); slash != std::string::npos)
            audio->_packs[name.substr(0, slash)].clips.push_back(name);
    }
    return audio;
}

WebAudio::~WebAudio() {
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; the context goes before its device.
    if (!_voices.empty()) {
        for (const ALuint voice : _voices)
            alSourceStop(voice);
        alDeleteSources(static_cast<ALsizei>(_voices.size()), _voices.data());
    }
    for (auto& [name, buffer] : _buffers)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    if (_context) alcDestroyContext(_context);
    if (_device) alcCloseDevice(_device);
}

void WebAudio::Resume() {
    mf_audio_resume();
}

// An exact clip name wins over a pack name. For a pack, the counter wraps by the remainder: with
// three clips, a count of 4 picks index 1. Packs list only clips that have a buffer, so the last
// lookup finds its entry.
unsigned WebAudio::Find(const std::string& clip) {
    if (const auto it = _buffers.find(clip); it != _buffers.end()) return it->second;
    const auto pack = _packs.find(clip);
    if (pack == _packs.end() || pack->second.clips.empty()) return 0;
    Pack& p = pack->second;
    const std::string& name = p.clips[p.next % p.clips.size()];
    ++p.next;
    return _buffers.at(name);
}

// When every voice is playing, the lowest start number loses its sound, even if it is a loop.
unsigned WebAudio::TakeVoice() {
    size_t oldest = 0;
    for (size_t i = 0; i < _voices.size(); ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(_voices[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return static_cast<unsigned>(i);
        if (_voiceStarted[i] < _voiceStarted[oldest]) oldest = i;
    }
    return static_cast<unsigned>(oldest);
}

void WebAudio::Start(unsigned voice, unsigned buffer, float gain, float pan, bool loop) {
    const ALuint source = _voices[voice];
    // OpenAL rejects a new buffer on a source that is still playing.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Heard from the listener's own place, turned to the side by the pan: no 3-D distance model.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Keeps the direction at unit length, with -z ahead: a pan of 0.6 gives (0.6, 0, -0.8).
    alSource3f(source, AL_POSITION, pan, 0.f, -std::sqrt(std::max(0.f, 1.f - pan * pan)));
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    alSourcef(source, AL_GAIN, std::clamp(gain, 0.f, 1.f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    _voiceStarted[voice] = ++_plays;
    _voiceLoop[voice].clear();  // a voice taken over ends the loop it held
}

void WebAudio::PlayOneShot(const std::string& clip, glm::vec3 position, float volume) {
    const unsigned buffer = Find(clip);
    if (!buffer) return;
    // The desktop mixer's hearing: each side's gain from PanFor, turned into a direction to the side.
    const StereoGain gain = PanFor(position, listener());
    // Gains of 0.2 left and 0.8 right make a pan of 0.6.
    Start(TakeVoice(), buffer, volume * gain.volume, std::clamp(gain.right - gain.left, -1.f, 1.f), false);
}

void WebAudio::Play(const std::string& clip, float volume, bool loop) {
    const unsigned buffer = Find(clip);
    if (!buffer) return;
    const unsigned voice = TakeVoice();
    Start(voice, buffer, volume, 0.f, loop);
    // Set after Start, which clears the voice's loop name.
    if (loop) _voiceLoop[voice] = clip;
}

void WebAudio::StopLoop(const std::string& clip) {
    // Goes through all voices, as the same clip may be looping on several.
    for (size_t i = 0; i < _voices.size(); ++i) {
        if (_voiceLoop[i] != clip) continue;
        alSourceStop(_voices[i]);
        _voiceLoop[i].clear();
    }
}

}  // namespace mf::web
