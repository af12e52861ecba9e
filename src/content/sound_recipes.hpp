#pragma once
// A small synthesiser for the game's sounds (there are no sample files): each sound is a recipe of
// voices (sine, square, triangle, saw, noise, plucked string) with pitch sweeps and envelopes, rendered
// once at start-up.

#include <string>
#include <utility>
#include <vector>

#include "platform/clip_source.hpp"

namespace mf {

struct Voice {
    enum class Wave { Sine, Square, Triangle, Saw, Noise, Pluck };
    Wave wave = Wave::Sine;
    float start = 0.f;      // seconds into the sound
    float duration = 0.1f;  // seconds
    float frequency = 440.f;
    float frequencyEnd = 0.f;  // 0: no sweep; otherwise reached exponentially at the end
    float attack = 0.005f;     // seconds to full level
    float decay = 0.f;         // time constant of the exponential fall, seconds; 0 holds the level
    float volume = 1.f;
    float vibratoRate = 0.f;   // Hz
    float vibratoDepth = 0.f;  // fraction of the frequency
    float lowpass = 0.f;       // cutoff in Hz at the start; 0: none
    float lowpassEnd = 0.f;    // cutoff at the end; 0: as at the start
    float highpass = 0.f;      // cutoff in Hz; 0: none
    unsigned seed = 1;         // noise and pluck excitation
};

struct SoundRecipe {
    std::vector<Voice> voices;
    float peak = 0.8f;  // the rendered sound is scaled so its loudest sample reaches this
};

// Mono samples in -1..1 at `sampleRate`; empty for a recipe without voices or a bad rate.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate);

// Every clip the game can play, by "pack/name" key.
const std::vector<std::pair<std::string, SoundRecipe>>& SoundTable();

// The table as a backend takes it: each clip synthesised at the rate asked for.
const ClipSource& GameSounds();

}  // namespace mf
