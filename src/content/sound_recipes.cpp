/*
 * Turns recipes into samples. Small functions describe each sound as a list of voices built with
 * Tone and Hiss, and SoundTable files the recipes under the keys from SoundClips. When samples are
 * asked for, Synthesize sizes one buffer, Render adds each voice into it, and the sum is scaled to
 * the recipe's peak. The table keeps recipes, not samples, so the sample rate is free until that
 * moment. Noise is seeded per voice, so a recipe gives the same sound on every run.
 */
#include "content/sound_recipes.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound_clips.hpp"

namespace mf {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kMaxSeconds = 10.f;  // no recipe may render longer than this (the music loop)

// A xorshift generator giving white noise between about -1 and 1. A state of zero would stay zero
// for good, hence the + 1 that keeps seed 0 usable.
class Noise {
public:
    explicit Noise(unsigned seed) : _state(seed * 2654435761u + 1u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.f - 1.f;
    }

private:
    unsigned _state;
};

// Share of the gap to the input that a one-pole low-pass closes per sample: 900 Hz at a rate of
// 44100 gives 1 - exp(-0.128), about 0.12. A higher cutoff moves it towards 1, which lets the
// input through unchanged.
float OnePoleCoefficient(float cutoff, int rate) {
    return 1.f - std::exp(-2.f * kPi * cutoff / static_cast<float>(rate));
}

// Adds one voice to the buffer, which may already hold others. Per sample the order is pitch,
// waveform, low-pass, high-pass, then envelope; the filters carry their state from sample to
// sample, so the loop can't be split or reordered. Parts of a voice beyond the buffer's end are
// dropped.
void Render(const Voice& v, int rate, std::vector<float>& out) {
    const int first = static_cast<int>(std::max(0.f, v.start) * static_cast<float>(rate));
    const int count = static_cast<int>(std::clamp(v.duration, 0.f, kMaxSeconds) * static_cast<float>(rate));
    if (count <= 0 || first >= static_cast<int>(out.size())) return;
    Noise noise(v.seed);
    float phase = 0.f, low = 0.f, highIn = 0.f, highOut = 0.f;
    // Karplus-Strong: a burst of noise circulating in a delay line one period long, gently damped.
    std::vector<float> line;
    size_t linePos = 0;
    if (v.wave == Voice::Wave::Pluck) {
        // The delay line's length sets the pitch: 118 Hz at 44100 gives 373 samples. The 20 Hz
        // floor avoids a division by zero and bounds the line, and two samples are the least the
        // averaging below can use. Sweeps and vibrato have no effect on a pluck, since the length
        // stays fixed.
        const size_t period =
            static_cast<size_t>(std::max(2.f, static_cast<float>(rate) / std::max(v.frequency, 20.f)));
        line.resize(period);
        for (float& s : line)
            s = noise.Next();
    }
    // The closing fade lasts 6 ms, or 30% of a shorter voice: at 44100 a 12 ms click has 529
    // samples and fades over about 159 instead of 265.
    const float fadeOut = std::min(0.006f * static_cast<float>(rate), static_cast<float>(count) * 0.3f);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float u = static_cast<float>(i) / static_cast<float>(count);
        float f = v.frequency;
        // Equal ratios in equal times, as the ear hears pitch: a sweep from 420 to 80 Hz passes
        // 183 Hz halfway, not 250. Both ends must be positive for the power to make sense.
        if (v.frequencyEnd > 0.f && v.frequency > 0.f)
            f = v.frequency * std::pow(v.frequencyEnd / v.frequency, u);
        if (v.vibratoRate > 0.f) f *= 1.f + v.vibratoDepth * std::sin(2.f * kPi * v.vibratoRate * t);
        // Phase is accumulated rather than computed from t, so a changing frequency bends the wave
        // without jumps. Dropping the whole part keeps it in 0..1, as the square, triangle and saw
        // formulas need.
        phase += f / static_cast<float>(rate);
        phase -= std::floor(phase);
        float s = 0.f;
        switch (v.wave) {
            case Voice::Wave::Sine:
                s = std::sin(2.f * kPi * phase);
                break;
            case Voice::Wave::Square:
                s = phase < 0.5f ? 0.7f : -0.7f;
                break;
            case Voice::Wave::Triangle:
                s = 4.f * std::fabs(phase - 0.5f) - 1.f;
                break;
            case Voice::Wave::Saw:
                s = 2.f * phase - 1.f;
                break;
            case Voice::Wave::Noise:
                s = noise.Next();
                break;
            case Voice::Wave::Pluck: {
                const size_t next = (linePos + 1) % line.size();
                s = line[linePos];
                // Averaging neighbours wears the high partials away first, as on a real string;
                // two times 0.498 makes a loss of 0.4% per pass even for the lowest ones.
                line[linePos] = 0.498f * (line[linePos] + line[next]);
                linePos = next;
                break;
            }
        }
        if (v.lowpass > 0.f) {
            const float cutoff =
                v.lowpassEnd > 0.f ? v.lowpass * std::pow(v.lowpassEnd / v.lowpass, u) : v.lowpass;
            // The coefficient is worked out anew for every sample because the cutoff may be
            // sweeping.
            low += OnePoleCoefficient(cutoff, rate) * (s - low);
            s = low;
        }
        if (v.highpass > 0.f) {
            // The matching one-pole high-pass: it passes changes of the input and lets a steady
            // level leak away. It runs on the low-passed signal, so both together leave a band.
            const float a = 1.f / (1.f + 2.f * kPi * v.highpass / static_cast<float>(rate));
            highOut = a * (highOut + s - highIn);
            highIn = s;
            s = highOut;
        }
        float level = v.volume;
        if (v.attack > 0.f && t < v.attack) level *= t / v.attack;
        // After one decay time the level is down to 37%, after three to 5%. It multiplies with the
        // attack ramp, so a long attack with a short decay never reaches full volume.
        if (v.decay > 0.f) level *= std::exp(-t / v.decay);
        const float remaining = static_cast<float>(count - i);
        if (remaining < fadeOut) level *= remaining / fadeOut;  // no click at the cut
        out[static_cast<size_t>(first + i)] += s * level;
    }
}

using W = Voice::Wave;

// Fields not passed keep the Voice defaults, among them the 5 ms attack and no filters. Zero for
// fEnd means no sweep, zero for decay a held level.
Voice Tone(W wave, float start, float duration, float f, float fEnd, float decay, float volume) {
    Voice v;
    v.wave = wave;
    v.start = start;
    v.duration = duration;
    v.frequency = f;
    v.frequencyEnd = fEnd;
    v.decay = decay;
    v.volume = volume;
    return v;
}

// Filtered noise. The frequency is zero because noise ignores it; brightness comes from the
// cutoffs, and a falling lowpassEnd darkens the sound as it fades.
Voice Hiss(float start, float duration, float lowpass, float lowpassEnd, float decay, float volume,
           unsigned seed, float highpass = 0.f) {
    Voice v = Tone(W::Noise, start, duration, 0.f, 0.f, decay, volume);
    v.lowpass = lowpass;
    v.lowpassEnd = lowpassEnd;
    v.highpass = highpass;
    v.seed = seed;
    return v;
}

// A rising C major arpeggio, a note every 60 ms, each doubled an octave up by a quieter sine. The
// bright hiss enters at 0.18 s together with the top note.
SoundRecipe Merge() {
    SoundRecipe r;
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        r.voices.push_back(
            Tone(W::Triangle, 0.06f * static_cast<float>(i), 0.3f, notes[i], 0.f, 0.12f, 0.6f));
        r.voices.push_back(
            Tone(W::Sine, 0.06f * static_cast<float>(i), 0.3f, notes[i] * 2.f, 0.f, 0.08f, 0.25f));
    }
    r.voices.push_back(Hiss(0.18f, 0.3f, 9000.f, 0.f, 0.08f, 0.12f, 7, 4000.f));
    return r;
}

// A puff of darkening noise over a falling square tone. A higher k raises the tone: k = 2 gives a
// pitch of 1.3, a fall from 546 to 104 Hz.
SoundRecipe Death(int k) {
    SoundRecipe r;
    const float pitch = 1.f + 0.15f * static_cast<float>(k);
    r.voices.push_back(Hiss(0.f, 0.4f, 3500.f, 250.f, 0.1f, 0.9f, 11u + static_cast<unsigned>(k)));
    r.voices.push_back(Tone(W::Square, 0.f, 0.28f, 420.f * pitch, 80.f * pitch, 0.09f, 0.35f));
    return r;
}

// A voice-like saw gliding down: k = 1 gives a base of 205 Hz, a glide from 277 to 164. With no
// decay it holds its level until the closing fade.
SoundRecipe Shout(int k) {
    SoundRecipe r;
    const float base = 150.f + 55.f * static_cast<float>(k);
    Voice v = Tone(W::Saw, 0.f, 0.24f, base * 1.35f, base * 0.8f, 0.f, 0.8f);
    v.attack = 0.02f;
    v.vibratoRate = 7.f;
    v.vibratoDepth = 0.03f;
    v.lowpass = 1700.f;
    v.lowpassEnd = 700.f;
    r.voices.push_back(v);
    // The copy takes over attack, vibrato and filter. Scaling both ends by 2.01 keeps the glide
    // parallel, and missing the octave slightly makes the two beat against each other.
    Voice formant = v;
    formant.frequency *= 2.01f;
    formant.frequencyEnd *= 2.01f;
    formant.volume = 0.3f;
    r.voices.push_back(formant);
    return r;
}

// The swish brightens for 70 ms before the blow lands; ring tones and impact noise share that
// start.
SoundRecipe SwordHit(int k) {
    SoundRecipe r;
    const float ring = 1.f + 0.08f * static_cast<float>(k);
    r.voices.push_back(Hiss(0.f, 0.12f, 900.f, 5000.f, 0.f, 0.45f, 21u + static_cast<unsigned>(k), 500.f));
    // The partials are no whole multiples of one tone, which makes them sound like metal. Lower
    // ones ring longer: 1240 Hz decays over 0.118 s, 3390 Hz over 0.088 s.
    for (const float partial : {1240.f, 1873.f, 2611.f, 3390.f})
        r.voices.push_back(Tone(W::Sine, 0.07f, 0.35f, partial * ring, 0.f, 0.07f + 60.f / partial, 0.28f));
    r.voices.push_back(Hiss(0.07f, 0.05f, 6000.f, 0.f, 0.012f, 0.5f, 31u + static_cast<unsigned>(k)));
    return r;
}

// A plucked string, 14 Hz higher per variant, with the arrow's brightening hiss 15 ms behind it.
SoundRecipe BowShot(int k) {
    SoundRecipe r;
    Voice string = Tone(W::Pluck, 0.f, 0.35f, 118.f + 14.f * static_cast<float>(k), 0.f, 0.12f, 0.9f);
    string.seed = 41u + static_cast<unsigned>(k);
    r.voices.push_back(string);
    r.voices.push_back(
        Hiss(0.015f, 0.22f, 2500.f, 7000.f, 0.07f, 0.35f, 51u + static_cast<unsigned>(k), 1200.f));
    return r;
}

// A shield's rim driven into armour: a dull wooden knock under a short metal clank.
SoundRecipe ShieldBash(int k) {
    SoundRecipe r;
    const float pitch = 1.f + 0.1f * static_cast<float>(k);
    r.voices.push_back(Tone(W::Sine, 0.f, 0.16f, 190.f * pitch, 95.f * pitch, 0.045f, 1.f));
    r.voices.push_back(Hiss(0.f, 0.1f, 1400.f, 400.f, 0.03f, 0.7f, 131u + static_cast<unsigned>(k)));
    // Two unrelated partials give the clank; at 0.12 each they stay well under the knock.
    for (const float partial : {610.f, 947.f})
        r.voices.push_back(Tone(W::Square, 0.005f, 0.12f, partial * pitch, 0.f, 0.03f, 0.12f));
    return r;
}

// Variants shrink as k grows: k = 0 has size 1.54, so 1.7 s of rumble and a thump from 62 Hz; k =
// 3 has size 1. From k = 9 on size would be negative, so the pack must stay smaller than that.
SoundRecipe Explosion(int k) {
    SoundRecipe r;
    const float size = 1.f + 0.18f * static_cast<float>(3 - k);
    r.voices.push_back(
        Hiss(0.f, 1.1f * size, 1800.f, 120.f, 0.28f * size, 1.f, 61u + static_cast<unsigned>(k)));
    r.voices.push_back(Tone(W::Sine, 0.f, 0.5f * size, 95.f / size, 32.f, 0.16f * size, 0.9f));
    r.voices.push_back(Hiss(0.f, 0.06f, 8000.f, 0.f, 0.02f, 0.6f, 71u + static_cast<unsigned>(k)));
    return r;
}

// The peak below the default of 0.8 keeps this frequent sound modest.
SoundRecipe Click() {
    SoundRecipe r;
    r.voices.push_back(Tone(W::Sine, 0.f, 0.05f, 1600.f, 1100.f, 0.014f, 1.f));
    r.voices.push_back(Hiss(0.f, 0.012f, 7000.f, 0.f, 0.004f, 0.3f, 81));
    r.peak = 0.6f;
    return r;
}

// Two notes, the second starting 15 ms before the first ends so that no gap is heard; the sine
// adds its octave.
SoundRecipe Coin() {
    SoundRecipe r;
    r.voices.push_back(Tone(W::Square, 0.f, 0.09f, 987.77f, 0.f, 0.05f, 0.5f));
    r.voices.push_back(Tone(W::Square, 0.075f, 0.4f, 1318.5f, 0.f, 0.13f, 0.5f));
    r.voices.push_back(Tone(W::Sine, 0.075f, 0.4f, 2637.f, 0.f, 0.08f, 0.25f));
    r.peak = 0.65f;
    return r;
}

// The fast, deep vibrato roughens the saw into a creak, and a short thud at 0.45 s overlaps its
// end.
SoundRecipe ChestOpening() {
    SoundRecipe r;
    Voice creak = Tone(W::Saw, 0.f, 0.55f, 85.f, 150.f, 0.f, 0.7f);
    creak.attack = 0.05f;
    creak.vibratoRate = 13.f;
    creak.vibratoDepth = 0.12f;
    creak.lowpass = 900.f;
    r.voices.push_back(creak);
    r.voices.push_back(Hiss(0.45f, 0.12f, 1200.f, 300.f, 0.04f, 0.6f, 91));
    return r;
}

// Five rising notes 50 ms apart ring into one chord under a long bright shimmer.
SoundRecipe ChestOpen() {
    SoundRecipe r;
    const float notes[] = {783.99f, 987.77f, 1174.7f, 1568.f, 1975.5f};
    for (int i = 0; i < 5; ++i)
        r.voices.push_back(Tone(W::Triangle, 0.05f * static_cast<float>(i), 0.5f, notes[i], 0.f, 0.2f, 0.5f));
    r.voices.push_back(Hiss(0.1f, 0.7f, 12000.f, 0.f, 0.25f, 0.18f, 101, 5000.f));
    return r;
}

// The whistle lasts exactly until 0.45 s, where the boom and the noise start; move all three times
// together.
SoundRecipe Firework(int k) {
    SoundRecipe r;
    Voice whistle = Tone(W::Sine, 0.f, 0.45f, 700.f + 90.f * static_cast<float>(k), 2100.f, 0.f, 0.35f);
    whistle.attack = 0.05f;
    r.voices.push_back(whistle);
    r.voices.push_back(Tone(W::Sine, 0.45f, 0.4f, 80.f, 40.f, 0.12f, 0.8f));
    r.voices.push_back(Hiss(0.45f, 0.6f, 3000.f, 400.f, 0.15f, 0.8f, 111u + static_cast<unsigned>(k)));
    // Crackle: short bright bursts after the bang.
    for (int i = 0; i < 8; ++i) {
        // The uneven offset stops the crackle from ticking regularly. It changes by +26 or -39 ms
        // from one burst to the next, so the gaps are 96 or 31 ms and the order holds.
        const float at = 0.6f + 0.07f * static_cast<float>(i) + 0.013f * static_cast<float>((i * 7 + k) % 5);
        r.voices.push_back(
            Hiss(at, 0.03f, 9000.f, 0.f, 0.008f, 0.45f, 121u + static_cast<unsigned>(i * 3 + k), 2500.f));
    }
    return r;
}

// A falling thump with a wobbling tone that rises an octave or less against it, 20 ms later.
SoundRecipe CastleBounce(int k) {
    SoundRecipe r;
    r.voices.push_back(Tone(W::Sine, 0.f, 0.3f, 120.f + 20.f * static_cast<float>(k), 60.f, 0.08f, 1.f));
    Voice boing = Tone(W::Triangle, 0.02f, 0.35f, 260.f + 40.f * static_cast<float>(k), 520.f, 0.12f, 0.4f);
    boing.vibratoRate = 18.f;
    boing.vibratoDepth = 0.04f;
    r.voices.push_back(boing);
    return r;
}

// Four bars at 120 beats a minute on a I-V-vi-IV round in C, looping seamlessly: every note has died
// away by the loop's end. A plucked bass, a soft triangle arpeggio and a light off-beat shaker.
SoundRecipe Music() {
    SoundRecipe r;
    constexpr float kBeat = 0.5f;
    const float roots[] = {130.81f, 98.f, 110.f, 87.31f};  // C3 G2 A2 F2
    // Chord tones in semitones above each root, as the arpeggio climbs and falls.
    const int shapes[4][8] = {{12, 16, 19, 24, 19, 16, 12, 16},
                              {12, 16, 19, 23, 19, 16, 12, 16},
                              {12, 15, 19, 24, 19, 15, 12, 15},
                              {12, 16, 19, 24, 21, 19, 16, 12}};
    for (int bar = 0; bar < 4; ++bar) {
        const float barStart = 4.f * kBeat * static_cast<float>(bar);
        // Bass notes on the first and third beat, each 20 ms short of the next.
        for (const int beat : {0, 2}) {
            Voice bass = Tone(W::Pluck, barStart + kBeat * static_cast<float>(beat), 2.f * kBeat - 0.02f,
                              roots[bar], 0.f, 0.35f, 0.9f);
            bass.seed = 141u + static_cast<unsigned>(bar * 2 + beat);
            bass.lowpass = 900.f;
            r.voices.push_back(bass);
        }
        for (int step = 0; step < 8; ++step) {
            const float at = barStart + 0.5f * kBeat * static_cast<float>(step);
            // Twelve semitones double the frequency: over the C root, step 12 gives 261.6 Hz and
            // step 16 gives 329.6 Hz.
            const float f = roots[bar] * std::pow(2.f, static_cast<float>(shapes[bar][step]) / 12.f);
            // Notes on the beat are louder than those between. The last one ends at 8 s and so
            // sets the loop's length; a voice reaching further would delay the repeat.
            Voice note = Tone(W::Triangle, at, 0.5f * kBeat, f, 0.f, 0.12f, step % 2 == 0 ? 0.45f : 0.32f);
            note.attack = 0.008f;
            r.voices.push_back(note);
        }
        for (int beat = 0; beat < 4; ++beat)
            r.voices.push_back(Hiss(barStart + kBeat * (static_cast<float>(beat) + 0.5f), 0.06f, 0.f, 0.f,
                                    0.018f, 0.12f, 151u + static_cast<unsigned>(bar * 4 + beat), 6500.f));
    }
    r.peak = 0.6f;
    return r;
}

}  // namespace

// The buffer reaches to the end of the last voice, capped at kMaxSeconds, with one extra sample so
// that it is never empty.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate) {
    if (recipe.voices.empty() || sampleRate < 1000 || sampleRate > 384000) return {};
    float length = 0.f;
    for (const Voice& v : recipe.voices)
        length = std::max(length, std::max(0.f, v.start) + std::max(0.f, v.duration));
    length = std::min(length, kMaxSeconds);
    std::vector<float> out(static_cast<size_t>(length * static_cast<float>(sampleRate)) + 1, 0.f);
    for (const Voice& v : recipe.voices)
        Render(v, sampleRate, out);
    float peak = 0.f;
    for (const float s : out)
        peak = std::max(peak, std::fabs(s));
    // Voice volumes count only relative to each other: a sum peaking at 1.6 with a target of 0.8
    // is halved, a quiet one is raised. Silence is left alone, as it would divide by zero.
    if (peak > 0.f && std::isfinite(peak)) {
        const float gain = std::clamp(recipe.peak, 0.f, 1.f) / peak;
        for (float& s : out)
            s *= gain;
    }
    return out;
}

// Built on the first call and kept. Keys come from the same SoundClips entries that the sound
// packs use, so both sides agree.
const std::vector<std::pair<std::string, SoundRecipe>>& SoundTable() {
    static const std::vector<std::pair<std::string, SoundRecipe>> table = [] {
        std::vector<std::pair<std::string, SoundRecipe>> t;
        // Runs make for k from 0 to count - 1, so a larger pack gets further variants from the
        // same formula.
        const auto each = [&](const SoundPack& pack, SoundRecipe (*make)(int)) {
            for (int k = 0; k < pack.count; ++k)
                t.emplace_back(pack.Clip(k), make(k));
        };
        using C = SoundClips;
        t.emplace_back(C::kMerge.Key(), Merge());
        each(C::kEntityDeath, Death);
        each(C::kEntityShout, Shout);
        each(C::kWarriorAttack, SwordHit);
        each(C::kArcherAttack, BowShot);
        each(C::kTankAttack, ShieldBash);
        each(C::kExplosions, Explosion);
        t.emplace_back(C::kClick.Key(), Click());
        t.emplace_back(C::kCoin.Key(), Coin());
        t.emplace_back(C::kChestOpening.Key(), ChestOpening());
        t.emplace_back(C::kChestOpen.Key(), ChestOpen());
        // The castle's own rocket: a fourth shell, higher than the celebration's three.
        t.emplace_back(C::kCastleFirework.Key(), Firework(C::kFireworks.count));
        t.emplace_back(C::kMusic.Key(), Music());
        each(C::kCastleBounce, CastleBounce);
        each(C::kFireworks, Firework);
        return t;
    }();
    return table;
}

namespace {
class TableSource : public ClipSource {
public:
    std::vector<std::string> Names() const override {
        std::vector<std::string> names;
        for (const auto& [name, recipe] : SoundTable())
            names.push_back(name);
        return names;
    }
    // Synthesises afresh on every call; an unknown name gives an empty result.
    std::vector<float> Samples(const std::string& name, int sampleRate) const override {
        for (const auto& [key, recipe] : SoundTable())
            if (key == name) return Synthesize(recipe, sampleRate);
        return {};
    }
};
}  // namespace

const ClipSource& GameSounds() {
    static const TableSource source;
    return source;
}

}  // namespace mf
