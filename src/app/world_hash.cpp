/*
 * Folds the state of the live objects and the random generators into one 64-bit number, so two
 * runs can be compared by a single value. Values are chained, so the order of the Add calls and of
 * the engine's objects is part of the result. WorldHash takes in both generators and each live
 * object with its serial; LogicHash narrows this to one generator and the objects that carry a
 * live collider, entity or war class.
 */
#include "app/world_hash.hpp"

#include <cstdint>
#include <cstring>

#include "platform/physics.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {

// FNV-1a over the bytes of each value.
class Hasher {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        // Raw bytes are hashed, so T must be trivially copyable and free of padding, whose
        // contents are not fixed.
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            _h = (_h ^ b) * 0x100000001b3ULL;
    }
    // -0 is 0. The bits are copied out: not every C++ library the game is built with has std::bit_cast.
    void Add(float value) {
        const float v = value == 0.f ? 0.f : value;
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    void Add(glm::vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    // Added by component, so the order in which glm stores them does not matter.
    void Add(glm::quat q) {
        Add(q.w);
        Add(q.x);
        Add(q.y);
        Add(q.z);
    }
    uint64_t value() const { return _h; }

private:
    uint64_t _h = 0xcbf29ce484222325ULL;
};

// Where the object stands and how its fighters fare: what both fingerprints read of an object.
void AddObjectState(Hasher& h, const GameObject& object) {
    const Transform& t = object.transform();
    h.Add(object.activeSelf());
    h.Add(t.localPosition());
    h.Add(t.localRotation());
    h.Add(t.localScale());
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        // A component that is both a WarClass and an Entity counts by its health alone.
        if (const auto* warClass = dynamic_cast<const WarClass*>(c.get())) {
            h.Add(warClass->health);
            h.Add(warClass->maxHealth);
        } else if (const auto* entity = dynamic_cast<const Entity*>(c.get())) {
            h.Add(entity->isDead);
        }
    }
}

}  // namespace

uint64_t WorldHash(const Engine& engine) {
    Hasher h;
    // The cast is there to reach the generators; their state is read, not advanced.
    auto& e = const_cast<Engine&>(engine);
    h.Add(e.random().state());
    h.Add(e.presentationRandom().state());
    for (const auto& object : engine.objects()) {
        if (!object->alive()) continue;
        h.Add(object->serial());
        AddObjectState(h, *object);
    }
    return h.value();
}

uint64_t LogicHash(const Engine& engine) {
    Hasher h;
    h.Add(const_cast<Engine&>(engine).random().state());
    for (const auto& object : engine.objects()) {
        if (!object->alive()) continue;
        bool logic = false;
        for (const auto& c : object->components())
            if (c->alive() &&
                (dynamic_cast<const Collider*>(c.get()) || dynamic_cast<const Entity*>(c.get()) ||
                 dynamic_cast<const WarClass*>(c.get())))
                logic = true;
        // The serial is left out as well, so worlds that number the same objects differently can
        // still agree.
        if (!logic) continue;
        AddObjectState(h, *object);
    }
    return h.value();
}

}  // namespace mf
