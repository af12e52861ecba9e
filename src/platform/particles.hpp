#pragma once
// CPU particle systems: bursts and streams of coloured quads with gravity, start colour ranges and a
// colour-over-lifetime gradient. Simulated by the engine every frame in scaled time; drawn as camera
// facing quads by the backend.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/recycler.hpp"

namespace mf {

struct Gradient {
    struct ColorKey {
        Color color;
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };
    std::vector<ColorKey, recycler::Allocator<ColorKey>> colorKeys;  // sorted by time
    std::vector<AlphaKey, recycler::Allocator<AlphaKey>> alphaKeys;  // sorted by time
    Color Evaluate(float t) const;
};

class ParticleSystem;

// A setting that can give a waiting system work again: each write wakes the system, which the frame's
// walk leaves out while it waits.
template <typename T>
class WakingSetting {
public:
    WakingSetting(ParticleSystem& owner, T value) : _owner(owner), _value(value) {}
    WakingSetting(const WakingSetting&) = delete;
    WakingSetting& operator=(const WakingSetting& other) { return *this = other._value; }
    WakingSetting& operator=(T value);
    operator T() const { return _value; }

private:
    ParticleSystem& _owner;
    T _value;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() : Component(ComponentKind::Particles, registry::kPresentation) {}
    enum class Shape { Sphere, Hemisphere, Cone, Point };
    enum class StopAction { None, Destroy, Disable };

    // Main module.
    float duration = 1.f;
    bool loop = false;
    WakingSetting<bool> playOnAwake{*this, true};
    glm::vec2 startLifetime{0.5f, 1.f};  // min, max
    glm::vec2 startSpeed{1.f, 2.f};
    glm::vec2 startSize{0.05f, 0.1f};
    Color startColorMin{1.f};
    Color startColorMax{1.f};
    float gravityModifier = 0.f;
    bool worldSpace = true;
    int maxParticles = 200;
    WakingSetting<StopAction> stopAction{*this, StopAction::None};
    bool additive = false;  // drawn as light added to the picture (sparks, glows), not as a cover
    // Emission.
    float rateOverTime = 0.f;
    int burstCount = 20;  // emitted at the start of each cycle
    // Shape.
    Shape shape = Shape::Sphere;
    float shapeRadius = 0.1f;
    float coneAngle = 25.f;
    // Over lifetime.
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;
    float sizeOverLifetimeEnd = 1.f;  // size factor at the end of life (linear from 1)

    struct Particle {
        glm::vec3 position;  // world, or local to the system when !worldSpace
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };

    void Play();
    void Stop();  // stop emitting; living particles finish
    void Clear();
    bool isPlaying() const { return _playing; }
    bool isAlive() const { return _playing || particleCount() != 0; }
    size_t particleCount() const { return _particles.size() + _unseenCount; }
    using ParticleList = std::vector<Particle, recycler::Allocator<Particle>>;
    // Empty in a simulation, which keeps only when each particle ends.
    const ParticleList& particles() const { return _particles; }
    // The colour a particle is drawn in now.
    Color ParticleColor(const Particle& p) const;
    glm::vec3 ParticleWorldPosition(const Particle& p) const;

    void Simulate(float dt);
    // Simulate would change nothing: not playing, nothing alive, and neither a play on awake nor a stop
    // action still due. The frame's walk leaves a resting system out until a Play or a write to one of
    // those settings wakes it.
    bool resting() const {
        return !_playing && particleCount() == 0 &&
               (_awakePlayed ? stopAction == StopAction::None : !playOnAwake);
    }
    void Wake();

private:
    void Emit(int count);
    // A simulation's births: their lifetimes, and the numbers the rest of each would have drawn.
    void EmitUnseen(size_t room);
    void AgeUnseen(float dt);
    void DropSpentCohorts();
    ParticleList _particles;
    // A simulation's particles: those born in one call age by the same steps, so a cohort keeps one age
    // and its lifetimes (a range of _unseenLifetimes, shortest first) and its dead go from the front.
    struct Cohort {
        float age;
        uint32_t first;
        uint32_t end;
    };
    std::vector<Cohort, recycler::Allocator<Cohort>> _cohorts;
    std::vector<float, recycler::Allocator<float>> _unseenLifetimes;
    size_t _unseenCount = 0;
    bool _playing = false;
    bool _awakePlayed = false;
    float _cycleTime = 0.f;
    float _emitAccumulator = 0.f;
};

template <typename T>
WakingSetting<T>& WakingSetting<T>::operator=(T value) {
    _value = value;
    _owner.Wake();
    return *this;
}

}  // namespace mf
