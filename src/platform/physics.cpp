#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"

namespace mf {

glm::vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(center);
}

float Collider::WorldRadius() const {
    const glm::vec3 s = glm::abs(transform().lossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

Collider::Bounds Collider::WorldBounds() const {
    const glm::vec3 c = WorldCenter();
    if (shape == Shape::Sphere) {
        const float r = WorldRadius();
        return {c - glm::vec3(r), c + glm::vec3(r)};
    }
    const glm::vec3 half = 0.5f * size * glm::abs(transform().lossyScale());
    const glm::mat3 r = glm::mat3_cast(transform().rotation());
    glm::vec3 extent(0.f);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            extent[axis] += std::fabs(r[k][axis]) * half[k];
    return {c - extent, c + extent};
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (ignore) {
        _ignored.insert(Key(a, b));
        _contacts.erase(Key(a, b));
    } else {
        _ignored.erase(Key(a, b));
    }
}

bool Physics::IsIgnored(const Collider& a, const Collider& b) const {
    return _ignored.count(Key(a, b)) != 0;
}

bool Physics::Overlap(const Collider& a, const Collider& b) {
    using S = Collider::Shape;
    if (a.shape == S::Sphere && b.shape == S::Sphere) {
        const float r = a.WorldRadius() + b.WorldRadius();
        const glm::vec3 d = a.WorldCenter() - b.WorldCenter();
        return glm::dot(d, d) < r * r;
    }
    if (a.shape == S::Sphere || b.shape == S::Sphere) {
        const Collider& sphere = a.shape == S::Sphere ? a : b;
        const Collider& box = a.shape == S::Sphere ? b : a;
        const auto bb = box.WorldBounds();
        const glm::vec3 c = sphere.WorldCenter();
        const glm::vec3 closest = glm::clamp(c, bb.min, bb.max);
        const glm::vec3 d = c - closest;
        const float r = sphere.WorldRadius();
        return glm::dot(d, d) < r * r;
    }
    const auto ba = a.WorldBounds();
    const auto bb = b.WorldBounds();
    return ba.min.x < bb.max.x && bb.min.x < ba.max.x && ba.min.y < bb.max.y && bb.min.y < ba.max.y &&
           ba.min.z < bb.max.z && bb.min.z < ba.max.z;
}

void Physics::Step(Engine& engine, float dt) {
    // Rigid bodies: gravity and velocity, nothing more (no collision response is ever needed).
    engine.ForEachActive<Rigidbody>([&](Rigidbody& body) {
        if (body.isKinematic) return;
        if (body.useGravity) body.velocity += gravity * dt;
        if (body.drag > 0.f) body.velocity *= 1.f / (1.f + body.drag * dt);
        body.transform().SetPosition(body.transform().position() + body.velocity * dt);
    });

    // Active colliders in creation order, swept along x.
    struct Entry {
        Collider* collider;
        Collider::Bounds bounds;
    };
    std::vector<Entry> active;
    for (Collider* c : engine.colliders())
        if (c->isActiveAndEnabled()) active.push_back({c, c->WorldBounds()});
    std::vector<size_t> order(active.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return active[x].bounds.min.x < active[y].bounds.min.x; });

    std::set<Pair> now;
    std::vector<std::pair<size_t, size_t>> entered;
    for (size_t oi = 0; oi < order.size(); ++oi) {
        const Entry& a = active[order[oi]];
        for (size_t oj = oi + 1; oj < order.size(); ++oj) {
            const Entry& b = active[order[oj]];
            if (b.bounds.min.x > a.bounds.max.x) break;
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (IsIgnored(*a.collider, *b.collider)) continue;
            if (!Overlap(*a.collider, *b.collider)) continue;
            const Pair key = Key(*a.collider, *b.collider);
            now.insert(key);
            if (!_contacts.count(key)) {
                const size_t x = std::min(order[oi], order[oj]), y = std::max(order[oi], order[oj]);
                entered.emplace_back(x, y);
            }
        }
    }
    _contacts = std::move(now);

    // Enters in creation order of the pair, so a replay sends them the same way.
    std::sort(entered.begin(), entered.end());
    for (auto [x, y] : entered) {
        Collider* a = active[x].collider;
        Collider* b = active[y].collider;
        auto notify = [&](Collider& self, Collider& other) {
            if (!self.alive() || !other.alive() || IsIgnored(self, other)) return;
            for (Behaviour* behaviour : self.gameObject().GetComponents<Behaviour>())
                if (behaviour->isActiveAndEnabled())
                    engine.Guard(behaviour, "OnTriggerEnter", [&] { behaviour->OnTriggerEnter(other); });
        };
        notify(*a, *b);
        notify(*b, *a);
    }
}

Physics::Pair Physics::Key(const Collider& a, const Collider& b) {
    const uint64_t x = a.id().packed(), y = b.id().packed();
    return x < y ? Pair{x, y} : Pair{y, x};
}

void Physics::ForgetDead(const SlotTable& slots) {
    auto gone = [&](const Pair& p) {
        const auto unpack = [](uint64_t packed) {
            return ObjectId{static_cast<uint32_t>(packed), static_cast<uint32_t>(packed >> 32)};
        };
        return !slots.Alive(unpack(p.first)) || !slots.Alive(unpack(p.second));
    };
    std::erase_if(_ignored, gone);
    std::erase_if(_contacts, gone);
}

}  // namespace mf
