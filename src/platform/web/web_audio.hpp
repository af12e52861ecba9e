#pragma once
// Sound in the browser through emscripten's OpenAL (Web Audio underneath): every clip of the clip source
// is rendered once at start-up into a buffer; one-shots at a point are heard as the desktop's mixer
// hears them (PanFor): panned by the point's side of the listener, fading a little with distance. Clips are
// named "pack/name"; a bare pack name plays the pack's clips in turn.
//
// Browsers keep a page's sound suspended until the player first touches it: `Resume` is called from
// inside a touch, click or key handler, the only place the browser allows it.

#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio.hpp"
#include "platform/clip_source.hpp"

namespace mf::web {

class WebAudio : public Audio {
public:
    // nullptr, with one warning line, when the browser gives no sound.
    static std::unique_ptr<WebAudio> Open(const ClipSource* clips);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void PlayOneShot(const std::string& clip, glm::vec3 position, float volume = 1.f) override;
    void Play(const std::string& clip, float volume, bool loop) override;
    void StopLoop(const std::string& clip) override;

    static void Resume();

    static constexpr int kSampleRate = 44100;
    static constexpr int kVoices = 32;

private:
    WebAudio() = default;
    unsigned Find(const std::string& clip);  // a buffer name, 0 for none
    // A source to play on: an idle one, else the one that started longest ago.
    unsigned TakeVoice();
    void Start(unsigned voice, unsigned buffer, float gain, float pan, bool loop);

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::unordered_map<std::string, unsigned> _buffers;
    struct Pack {
        std::vector<std::string> clips;
        size_t next = 0;
    };
    std::unordered_map<std::string, Pack> _packs;
    std::vector<unsigned> _voices;
    std::vector<unsigned long long> _voiceStarted;  // play order, to pick the oldest
    std::vector<std::string> _voiceLoop;            // the clip a voice loops, empty for a one-shot
    unsigned long long _plays = 0;
};

}  // namespace mf::web
