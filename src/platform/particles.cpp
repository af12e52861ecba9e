#include "platform/particles.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/engine.hpp"

namespace mf {

Color Gradient::Evaluate(float t) const {
    Color out(1.f);
    auto sample = [t](const auto& keys, auto get, auto fallback) {
        if (keys.empty()) return fallback;
        if (t <= keys.front().time) return get(keys.front());
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].time) {
                const float span = keys[i].time - keys[i - 1].time;
                const float u = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
                return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * u;
            }
        return get(keys.back());
    };
    const glm::vec3 rgb = sample(
        colorKeys, [](const ColorKey& k) { return glm::vec3(k.color); }, glm::vec3(1.f));
    const float a = sample(
        alphaKeys, [](const AlphaKey& k) { return k.alpha; }, 1.f);
    out = Color(rgb, a);
    return out;
}

void ParticleSystem::Wake() {
    engine().WakePresentation(*this);
}

void ParticleSystem::Play() {
    Wake();
    _playing = true;
    _cycleTime = 0.f;
    _emitAccumulator = 0.f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Clear() {
    _particles.clear();
    _cohorts.clear();
    _unseenLifetimes.clear();
    _unseenCount = 0;
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    if (!useColorOverLifetime) return p.color;
    const float t = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
    return p.color * colorOverLifetime.Evaluate(t);
}

glm::vec3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Emit(int count) {
    // A burst takes its room at once rather than by doubling from one.
    const size_t living = particleCount();
    const size_t wanted = std::min(living + static_cast<size_t>(std::max(count, 0)),
                                   static_cast<size_t>(std::max(maxParticles, 0)));
    const size_t room = wanted > living ? wanted - living : 0;
    if (engine().simulating()) {
        EmitUnseen(room);
        return;
    }
    Random& rng = engine().presentationRandom();
    glm::vec3 origin(0.f);
    glm::quat rot(1, 0, 0, 0);
    float scale = 1.f;
    if (worldSpace) {
        origin = transform().position();
        rot = transform().rotation();
        scale = std::max(std::fabs(transform().lossyScale().x), 1e-4f);
    }
    if (_particles.capacity() < wanted) _particles.reserve(std::max(wanted, 2 * _particles.capacity()));
    // Born in place, from settings held apart: a write to a particle cannot change them.
    const size_t born = _particles.size();
    _particles.resize(born + room);
    Particle* const newcomers = _particles.data() + born;
    const Shape from = shape;
    const float cone = coneAngle;
    const float radius = shapeRadius;
    const glm::vec2 speeds = startSpeed;
    const glm::vec2 lifetimes = startLifetime;
    const glm::vec2 sizes = startSize;
    const Color colorMin = startColorMin;
    const Color colorMax = startColorMax;
    for (size_t i = 0; i < room; ++i) {
        glm::vec3 dir(0.f, 1.f, 0.f);
        switch (from) {
            case Shape::Cone: {
                const float angle = glm::radians(rng.Range(0.f, cone));
                const float around = glm::radians(rng.Range(0.f, 360.f));
                dir = {std::sin(angle) * std::cos(around), std::cos(angle),
                       std::sin(angle) * std::sin(around)};
                break;
            }
            case Shape::Point:
                break;
            case Shape::Sphere:
            case Shape::Hemisphere: {
                const float z = rng.Range(-1.f, 1.f);
                const float around = glm::radians(rng.Range(0.f, 360.f));
                const float r = std::sqrt(std::max(0.f, 1.f - z * z));
                dir = {r * std::cos(around), z, r * std::sin(around)};
                if (from == Shape::Hemisphere) dir.y = std::fabs(dir.y);
                break;
            }
        }
        Particle& p = newcomers[i];  // value-initialised: of age 0
        const float speed = rng.Range(speeds.x, speeds.y);
        p.lifetime = std::max(1e-3f, rng.Range(lifetimes.x, lifetimes.y));
        const float size = rng.Range(sizes.x, sizes.y);
        const float tint = rng.Value();
        p.position = origin + rot * (dir * radius * scale);
        p.velocity = rot * dir * speed * scale;
        p.size = size * scale;
        p.color = Lerp(colorMin, colorMax, tint);
    }
}

void ParticleSystem::EmitUnseen(size_t room) {
    if (room == 0) return;
    // Only the lifetimes are kept, but the generator moves on past every number a watched particle
    // draws, in its order: the direction (none for a point) and the speed before the lifetime, the size
    // and the tint after it.
    Random& rng = engine().presentationRandom();
    const uint32_t ahead = shape == Shape::Point ? 1u : 3u;
    const size_t born = _unseenLifetimes.size();
    _unseenLifetimes.resize(born + room);
    float* lifetimes = _unseenLifetimes.data() + born;
    rng.Discard(ahead);
    const Random::Stride between = rng.StrideOf(2u + ahead);
    for (size_t i = 0; i < room; ++i) {
        if (i != 0) rng.Discard(between);
        lifetimes[i] = std::max(1e-3f, rng.Range(startLifetime.x, startLifetime.y));
    }
    rng.Discard(2u);
    _unseenCount += room;
    // Born now, the newcomers age as a cohort of age 0 does (the last one, when nothing aged it yet).
    const bool joins = !_cohorts.empty() && _cohorts.back().age == 0.f && _cohorts.back().end == born;
    if (!joins) _cohorts.push_back({0.f, static_cast<uint32_t>(born), static_cast<uint32_t>(born)});
    Cohort& cohort = _cohorts.back();
    cohort.end = static_cast<uint32_t>(_unseenLifetimes.size());
    std::sort(_unseenLifetimes.begin() + cohort.first, _unseenLifetimes.end());
}

// Inline in Simulate: most frames only age a cohort or two.
inline void ParticleSystem::AgeUnseen(float dt) {
    bool emptied = false;
    for (Cohort& c : _cohorts) {
        c.age += dt;
        // The test of a watched particle, age >= lifetime, on the shortest lives left.
        while (c.first != c.end && c.age >= _unseenLifetimes[c.first]) {
            ++c.first;
            --_unseenCount;
        }
        emptied |= c.first == c.end;
    }
    if (emptied) DropSpentCohorts();
}

void ParticleSystem::DropSpentCohorts() {
    std::erase_if(_cohorts, [](const Cohort& c) { return c.first == c.end; });
    if (_cohorts.empty()) {
        _unseenLifetimes.clear();
        return;
    }
    // A stream that never stops would grow its lifetimes for ever: the spent front goes once it is half.
    const uint32_t spent = _cohorts.front().first;
    if (spent < 64 || 2 * static_cast<size_t>(spent) < _unseenLifetimes.size()) return;
    _unseenLifetimes.erase(_unseenLifetimes.begin(), _unseenLifetimes.begin() + spent);
    for (Cohort& c : _cohorts) {
        c.first -= spent;
        c.end -= spent;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (playOnAwake && !_awakePlayed) {
        _awakePlayed = true;
        Play();
    }
    // A simulation keeps the particles' ages, which end the system, but not where they fly: nobody sees it.
    if (engine().simulating()) {
        AgeUnseen(dt);
    } else {
        // One pass moves each particle and closes the list up behind the expired, keeping the order.
        const glm::vec3 g = engine().physics().gravity * gravityModifier;
        Particle* const first = _particles.data();
        Particle* const last = first + _particles.size();
        Particle* kept = first;
        // The velocity and the age lie side by side, and the place just before them: four lanes step the
        // velocity and the age together and then the place, each lane the float operation of one field
        // (the place's fourth lane is thrown away, overwritten by the velocity).
        using Lanes = float __attribute__((vector_size(16)));
        static_assert(offsetof(Particle, velocity) == 3 * sizeof(float) &&
                      offsetof(Particle, age) == 6 * sizeof(float));
        const glm::vec3 pull = g * dt;
        const Lanes step = {pull.x, pull.y, pull.z, dt};
        const Lanes span = {dt, dt, dt, dt};
        for (Particle* at = first; at != last; ++at) {
            Particle& p = *at;
            auto* const bytes = reinterpret_cast<unsigned char*>(&p);
            Lanes motion, place;
            std::memcpy(&motion, bytes + offsetof(Particle, velocity), sizeof motion);
            std::memcpy(&place, bytes, sizeof place);
            motion += step;
            place += motion * span;
            std::memcpy(bytes, &place, sizeof place);
            std::memcpy(bytes + offsetof(Particle, velocity), &motion, sizeof motion);
            if (p.age >= p.lifetime) continue;
            if (kept != at) *kept = p;
            ++kept;
        }
        _particles.erase(_particles.begin() + (kept - first), _particles.end());
    }
    if (_playing) {
        _cycleTime += dt;
        if (rateOverTime > 0.f) {
            _emitAccumulator += rateOverTime * dt;
            const int n = static_cast<int>(_emitAccumulator);
            _emitAccumulator -= static_cast<float>(n);
            Emit(n);
        }
        if (_cycleTime >= duration) {
            if (loop) {
                _cycleTime = 0.f;
                Emit(burstCount);
            } else {
                _playing = false;
            }
        }
    }
    if (!_playing && particleCount() == 0 && _awakePlayed) {
        if (stopAction == StopAction::Destroy)
            engine().Destroy(gameObject());
        else if (stopAction == StopAction::Disable)
            gameObject().SetActive(false);
    }
}

}  // namespace mf
