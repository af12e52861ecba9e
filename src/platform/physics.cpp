#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine.hpp"
#include "platform/four_floats.hpp"

namespace mf {

glm::vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(center);
}

float Collider::WorldRadius() const {
    const glm::vec3 s = glm::abs(transform().lossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

[[gnu::noinline]] Collider::Bounds Collider::SphereBounds() const {
    const glm::vec3 c = WorldCenter();
    const float r = WorldRadius();
    return {c - glm::vec3(r), c + glm::vec3(r)};
}

namespace {
bool IsZero(uint32_t bits) {
    return (bits & 0x7fffffffu) == 0;
}
}  // namespace

void Collider::NoteParent(const Transform* parent) const {
    KeptFrame& frame = _keptFrame;
    Above above = Above::Nothing;
    std::array<glm::vec3, 4> columns{};
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    glm::vec3 scale(1.f);
    if (parent) {
        const glm::mat4 m = parent->localToWorldMatrix();
        columns = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2]), glm::vec3(m[3])};
        rotation = parent->rotation();
        scale = parent->lossyScale();
        // Unturned by a turn of no angle, whatever the signs of its zeros: the child's world turn is its
        // own but for those, which no matrix element's size depends on.
        const bool identity = SameBits(m, glm::mat4(1.f)) && BitsOf(rotation.w) == BitsOf(1.f) &&
                              IsZero(BitsOf(rotation.x) | BitsOf(rotation.y) | BitsOf(rotation.z)) &&
                              SameBits(scale, glm::vec3(1.f));
        above = identity ? Above::Identity : Above::Other;
    }
    // The terms kept go by the parent's first three columns, and the extent by its turn and scale.
    const bool same =
        above == frame.above &&
        (above != Above::Other ||
         (SameBits(columns[0], frame.parentColumns[0]) && SameBits(columns[1], frame.parentColumns[1]) &&
          SameBits(columns[2], frame.parentColumns[2]) && SameBits(rotation, frame.parentRotation) &&
          SameBits(scale, frame.parentScale)));
    frame.known = frame.known && same;
    frame.parent = parent;
    frame.parentSerial = parent ? parent->gameObject().serial() : 0;
    frame.parentVersion = parent ? parent->worldVersion() : 0;
    frame.above = above;
    frame.parentColumns = columns;
    frame.parentRotation = rotation;
    frame.parentScale = scale;
}

namespace {
// As glm works it out: 0 + abs(r[0]) * half.x + abs(r[1]) * half.y + abs(r[2]) * half.z, each axis
// summing its share of the three sides in turn, with half = 0.5 * size * abs(scale).
FourFloats TurnedExtent(const FourFloats* r, glm::vec3 size, glm::vec3 scale) {
    const FourFloats half = FourFloats::All(0.5f) * FourFloats::Of(size) * GlmAbs(FourFloats::Of(scale));
    return FourFloats::All(0.f) + GlmAbs(r[0]) * half.Spread<0>() + GlmAbs(r[1]) * half.Spread<1>() +
           GlmAbs(r[2]) * half.Spread<2>();
}
void ColumnsOf(glm::quat rotation, FourFloats* columns) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    for (int i = 0; i < 3; ++i)
        columns[i] = FourFloats::Of(r[i]);
}
}  // namespace

inline const glm::vec3& Collider::KeepExtent(glm::quat rotation, glm::vec3 scale,
                                             const FourFloats* turn) const {
    // A collider that only moves keeps its extent, worked out again when its size, scale or turn change.
    KeptExtent& kept = _keptExtent;
    if (!kept.known || !SameBits(kept.size, size) || !SameBits(kept.scale, scale) ||
        !SameBits(kept.rotation, rotation)) {
        FourFloats columns[3] = {FourFloats::All(0.f), FourFloats::All(0.f), FourFloats::All(0.f)};
        if (!turn) {
            ColumnsOf(rotation, columns);
            turn = columns;
        }
        kept = {true, size, scale, rotation, TurnedExtent(turn, size, scale).xyz()};
    }
    return kept.extent;
}

// Inline in the one caller below, which keeps the bounds.
[[gnu::always_inline]] inline Collider::Bounds Collider::ComputeBoxBounds() const {
    const Transform& t = transform();
    // A transform left unread since it last changed counts no further change in its version, which the
    // kept bounds go by: one of its world values is read, first, so that nothing is held across it.
    (void)t.lossyScale();
    const Transform* parent = t.parent();
    KeptFrame& frame = _keptFrame;
    if (frame.parent != parent || (parent && (frame.parentVersion != parent->worldVersion() ||
                                              frame.parentSerial != parent->gameObject().serial())))
        NoteParent(parent);
    // The local matrix's last column, as it makes it: never -0, nor is any world matrix's. As the last
    // term of the centre's sums, it keeps every sign of a zero in the other terms from the centre, since
    // such a sign only tells in a sum of zeros: the terms kept need not follow them.
    const glm::vec3 place = t.localPosition() + 0.f;
    const glm::quat turn = t.localRotation();
    const glm::vec3 stretch = t.localScale();
    if (frame.known && SameBits(frame.rotation, turn) && SameBits(frame.scale, stretch) &&
        SameBits(frame.center, center) && SameBits(_keptExtent.size, size)) {
        const auto& p = frame.parentColumns;
        // Under the identity, 1 times each coordinate plus zeros: the coordinate, never -0 here.
        const glm::vec3 last =
            frame.above == Above::Other ? p[0] * place.x + p[1] * place.y + p[2] * place.z + p[3] : place;
        const glm::vec3 c = frame.across + (frame.up + last);
        return {c - _keptExtent.extent, c + _keptExtent.extent};
    }
    return RebuildBoxBounds(place, turn, stretch);
}

// Out of line, with the box's usual case inline in it: the walks that ask for bounds keep their own
// values in registers across this call only.
[[gnu::noinline]] Collider::Bounds Collider::KeepWorldBounds() const {
    const Bounds bounds = shape == Shape::Sphere ? SphereBounds() : ComputeBoxBounds();
    _kept = {bounds, transform().worldVersion(), shape, center, size, radius};
    return bounds;
}

// Out of line: the usual case above, a box that has only moved, keeps no registers for this one.
[[gnu::noinline]] Collider::Bounds Collider::RebuildBoxBounds(glm::vec3 place, glm::quat turn,
                                                              glm::vec3 stretch) const {
    const Transform& t = transform();
    KeptFrame& frame = _keptFrame;
    FourFloats c = FourFloats::All(0.f);
    glm::vec3 extent;
    if (frame.above == Above::Other) {
        // The centre as TransformPoint has it: the first two columns' terms, plus the sum of the last two.
        const glm::mat4 m = t.localToWorldMatrix();
        frame.across = glm::vec3(m[0]) * center.x + glm::vec3(m[1]) * center.y;
        frame.up = glm::vec3(m[2]) * center.z;
        c = FourFloats::Of(frame.across + (frame.up + glm::vec3(m[3])));
        const glm::vec3 scale = t.lossyScale();
        extent = KeepExtent(t.rotation(), scale, nullptr);
    } else {
        // The world matrix's turned columns are the local turn's scaled, but for the signs of zeros, which
        // the local matrix and the product with the identity decide. Column by column, as glm has it:
        // across = r[0] * stretch.x * center.x + r[1] * stretch.y * center.y, up = r[2] * stretch.z *
        // center.z, each product in that order.
        FourFloats r[3] = {FourFloats::All(0.f), FourFloats::All(0.f), FourFloats::All(0.f)};
        ColumnsOf(turn, r);
        const FourFloats across = r[0] * FourFloats::All(stretch.x) * FourFloats::All(center.x) +
                                  r[1] * FourFloats::All(stretch.y) * FourFloats::All(center.y);
        const FourFloats up = r[2] * FourFloats::All(stretch.z) * FourFloats::All(center.z);
        frame.across = across.xyz();
        frame.up = up.xyz();
        c = across + (up + FourFloats::Of(place));
        extent = KeepExtent(turn, stretch, r);
    }
    frame.known = true;
    frame.rotation = turn;
    frame.scale = stretch;
    frame.center = center;
    const FourFloats e = FourFloats::Of(extent);
    return {(c - e).xyz(), (c + e).xyz()};
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (isKinematic) return;
    const float inverseMass = mass > 0.f ? 1.f / mass : 0.f;
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Impulse:
            velocity += force * inverseMass;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::Integrate(glm::vec3 gravityAcceleration, float dt) {
    const glm::vec3 force = _force;
    _force = glm::vec3(0.f);
    if (isKinematic) return;
    const float inverseMass = mass > 0.f ? 1.f / mass : 0.f;
    velocity += force * inverseMass * dt;
    if (useGravity) velocity += gravityAcceleration * dt;
    if (drag > 0.f) velocity *= 1.f / (1.f + drag * dt);
    if (angularDrag > 0.f) angularVelocity *= 1.f / (1.f + angularDrag * dt);
    Transform& t = transform();
    t.SetPosition(t.position() + velocity * dt);
    const float speed = glm::length(angularVelocity);
    if (speed > 0.f) {
        const glm::quat turn = glm::angleAxis(speed * dt, angularVelocity / speed);
        t.SetRotation(glm::normalize(turn * t.rotation()));
    }
}

namespace {
template <typename List>
[[gnu::noinline]] void KeepRoomOf(List& list, const List& other) {
    if (list.capacity() < other.capacity()) list.reserve(other.capacity());
}
bool BoxesOverlap(const Collider::Bounds& a, const Collider::Bounds& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
           a.min.z < b.max.z && b.min.z < a.max.z;
}
template <typename T>
bool SortedContains(const std::vector<T>& sorted, const T& value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// The least and the greatest of the points taken, each coordinate on its own, by the comparisons of
// glm::min and glm::max in the same order, all three at once. Take reads four floats at each point,
// whose last lane is never read back: a point must lie inside a larger object, such as the corners of
// an entry's box.
class Extremes {
public:
    void Take(const glm::vec3& least, const glm::vec3& greatest) {
        _least = GlmMin(_least, FourFloats::AtFour(&least.x));
        _greatest = GlmMax(_greatest, FourFloats::AtFour(&greatest.x));
    }
    glm::vec3 least() const { return _least.xyz(); }
    glm::vec3 greatest() const { return _greatest.xyz(); }

private:
    // From the first point on: nothing is below +inf or above -inf.
    FourFloats _least = FourFloats::All(std::numeric_limits<float>::infinity());
    FourFloats _greatest = FourFloats::All(-std::numeric_limits<float>::infinity());
};
}  // namespace

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const Pair key = Key(a, b);
    if (ignore) {
        _ignored.Insert(key);
        // The pairs that just met, ignoring each other from their enter hooks, go in one pass after.
        if (_sendingEnters) {
            _contactsToDrop.push_back(key);
        } else if (const auto at = std::find(_contacts.begin(), _contacts.end(), key);
                   at != _contacts.end()) {
            _contacts.erase(at);
        }
    } else if (_ignored.size() != 0 && _ignored.Contains(key)) {
        _ignored.Erase(key);
        _ignoredOverlapsValid = false;
        // It may have touched before it was ignored: the next touch is an enter again.
        _rejoined.push_back(key);
    }
}

bool Physics::IsIgnored(const Collider& a, const Collider& b) const {
    return _ignored.size() != 0 && _ignored.Contains(Key(a, b));
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
    if (ignore) {
        _layerMeets[x] &= ~(1u << y);
        _layerMeets[y] &= ~(1u << x);
        if (x == y) _meetThemselves &= ~(1u << x);
    } else if (!LayersMeet(x, y)) {
        _layerMeets[x] |= 1u << y;
        _layerMeets[y] |= 1u << x;
        if (x == y) _meetThemselves |= 1u << x;
        // Their pairs may have touched before: the next touch is an enter again.
        _layersLetGo[x] |= 1u << y;
        _layersLetGo[y] |= 1u << x;
        _anyLayersLetGo = true;
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !LayersMeet(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

uint32_t Physics::LayerOf(const GameObject& object) {
    return object.layer >= 0 && object.layer < kLayerCount ? static_cast<uint32_t>(object.layer) : 0u;
}

bool Physics::Overlap(const Collider& a, const Collider& b) {
    return Overlap(a, a.WorldBounds(), b, b.WorldBounds());
}

bool Physics::Overlap(const Collider& a, const Collider::Bounds& boundsA, const Collider& b,
                      const Collider::Bounds& boundsB) {
    using S = Collider::Shape;
    if (a.shape == S::Sphere && b.shape == S::Sphere) {
        const float r = a.WorldRadius() + b.WorldRadius();
        const glm::vec3 d = a.WorldCenter() - b.WorldCenter();
        return glm::dot(d, d) < r * r;
    }
    if (a.shape == S::Sphere || b.shape == S::Sphere) {
        const Collider& sphere = a.shape == S::Sphere ? a : b;
        const auto& bb = a.shape == S::Sphere ? boundsB : boundsA;
        const glm::vec3 c = sphere.WorldCenter();
        const glm::vec3 closest = glm::clamp(c, bb.min, bb.max);
        const glm::vec3 d = c - closest;
        const float r = sphere.WorldRadius();
        return glm::dot(d, d) < r * r;
    }
    const auto& ba = boundsA;
    const auto& bb = boundsB;
    return ba.min.x < bb.max.x && bb.min.x < ba.max.x && ba.min.y < bb.max.y && bb.min.y < ba.max.y &&
           ba.min.z < bb.max.z && bb.min.z < ba.max.z;
}

void Physics::Step(Engine& engine, float dt) {
    _moving.clear();
    engine.ForEachInRegistry<Rigidbody>(registry::kRigidbodies, [&](Rigidbody& body) {
        body.Integrate(gravity, dt);
        if (!body.isKinematic) _moving.push_back(&body);
    });
    if (!_moving.empty()) ResolveSolidContacts(engine, _moving);

    // Active colliders in creation order, swept along the axis they spread out most along (the track's
    // length, mostly): the pairs found do not depend on it, only how many candidates are looked at.
    const bool knowsIgnoredOverlaps = _ignoredOverlapsValid;
    const uint64_t stepNumber = ++_stepNumber;
    // Written in place: the lists only grow, and the counts say how much of them this step holds.
    const std::vector<Collider*>& colliders = engine.colliders();
    if (_active.size() < colliders.size()) {
        _active.resize(colliders.size());
        _apartEntries.resize(colliders.size());
        _othersEntries.resize(colliders.size());
    }
    Entry* const active = _active.data();
    uint32_t* const apartEntries = _apartEntries.data();
    uint32_t* const othersEntries = _othersEntries.data();
    const uint32_t meetThemselves = _meetThemselves;
    uint32_t count = 0, apartTotal = 0, othersTotal = 0;
    uint32_t apartLayers = 0;
    Extremes apartExtremes;               // around all of them
    uint16_t apartAllFlags = UINT16_MAX;  // the flags every one of them has
    Extremes starts;                      // of every one's box
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        const uint32_t last = c->_sweptStep + 1 == stepNumber ? c->_sweptIndex : kUnseen;
        const GameObject& object = c->gameObject();
        // Field by field: a whole entry built at once goes through the stack.
        Entry& e = active[count];
        e.collider = c;
        e.bounds = c->WorldBounds();
        e.object = &object;
        e.before = knowsIgnoredOverlaps ? last : kUnseen;
        e.last = last;
        const uint32_t layer = LayerOf(object);
        e.layer = layer;
        const uint16_t flags = static_cast<uint16_t>((c->isTrigger ? SweepKey::kTrigger : 0) |
                                                     (c->shape == Collider::Shape::Box ? SweepKey::kBox : 0));
        e.flags = flags;
        const Collider::Bounds& b = e.bounds;
        c->_sweptStep = stepNumber;
        c->_sweptIndex = count;
        if ((meetThemselves >> layer & 1u) == 0) {
            apartExtremes.Take(b.min, b.max);
            apartAllFlags &= flags;
            apartEntries[apartTotal++] = count;
            apartLayers |= 1u << layer;
        } else {
            othersEntries[othersTotal++] = count;
        }
        starts.Take(b.min, b.min);
        ++count;
    }
    _activeCount = count;
    const Collider::Bounds apartBounds{apartExtremes.least(), apartExtremes.greatest()};
    glm::vec3 low = starts.least(), high = starts.greatest();
    if (count == 0) low = high = glm::vec3(0.f);
    const glm::vec3 spread = high - low;
    const int axis = spread.z >= spread.x && spread.z >= spread.y ? 2 : spread.y > spread.x ? 1 : 0;
    const int cross = axis == 0   ? (spread.z > spread.y ? 2 : 1)
                      : axis == 1 ? (spread.z > spread.x ? 2 : 0)
                                  : (spread.y > spread.x ? 1 : 0);
    // Different layers of the apart colliders that meet each other are swept among them too.
    bool apartMeetApart = false;
    for (uint32_t left = apartLayers; left != 0 && !apartMeetApart; left &= left - 1)
        apartMeetApart = (_layerMeets[__builtin_ctz(left)] & apartLayers) != 0;
    // A crowd apart with a few others to meet it: each of the few looks at every one of the crowd, and
    // the crowd is never put in order along the sweep.
    const bool apartLookedAtOneByOne =
        apartTotal != 0 && !apartMeetApart && othersTotal <= kFewToLookAtTheApartOneByOne;
    SortAlongSweep(axis, apartLookedAtOneByOne ? othersEntries : nullptr, othersTotal);
    _swept.clear();
    _apart.clear();
    for (const Place& place : _places) {
        const uint32_t i = place.entry;
        const Entry& e = _active[i];
        const Swept swept{e.bounds, e.object, e.collider->id().packed(), i, e.before, e.last, e.layer};
        if (LayersMeet(e.layer, e.layer))
            _swept.push_back(swept);
        else
            _apart.push_back(swept);
    }
    CutIntoStrips(axis, cross);
    _apartKeys.clear();
    _apartReach.clear();
    for (uint32_t k = 0; k < _apart.size(); ++k) {
        _apartKeys.push_back(SweepKeyOf(_apart[k], k, axis, cross, 0));
        // Never below its start, so one that starts later is never passed over.
        const float reach = std::max(_apartKeys.back().start, _apartKeys.back().reach);
        _apartReach.push_back(k == 0 ? reach : std::max(_apartReach.back(), reach));
    }

    _now.clear();
    // Room ahead of the last step's count, and as much as the buffer it trades with: a crowd that creeps
    // past it does not reallocate step by step.
    if (_now.capacity() < std::max(_contacts.capacity(), _contacts.size() + _contacts.size() / 2))
        _now.reserve(std::max(_contacts.capacity(), 2 * _contacts.size()));
    _entered.clear();
    _partners.clear();
    _partnerRange.resize(_activeCount);
    _touching.clear();
    // Each trades with last step's list: as much room as it, so a crowd's count that grew once grows
    // neither again.
    KeepRoomOf(_partners, _lastPartners);
    KeepRoomOf(_touching, _lastTouching);
    _touchingRange.resize(_activeCount);
    const bool anyIgnored = _ignored.size() != 0;
    if (knowsIgnoredOverlaps) _partnerMarks.assign(_lastPartnerRange.size(), 0);
    // Most steps of a level follow one where nothing touched.
    const bool anyTouched = !_lastTouching.empty();
    if (anyTouched) _touchingMarks.assign(_lastTouchingRange.size(), 0);
    std::sort(_rejoined.begin(), _rejoined.end());
    const auto markLastPartners = [&](const Swept& a, uint32_t mark) {
        if (a.before != kUnseen) {
            const auto [from, to] = _lastPartnerRange[a.before];
            for (uint32_t k = from; k < to; ++k)
                _partnerMarks[_lastPartners[k]] = mark;
        }
        if (anyTouched && a.last != kUnseen) {
            const auto [from, to] = _lastTouchingRange[a.last];
            for (uint32_t k = from; k < to; ++k)
                _touchingMarks[_lastTouching[k]] = mark;
        }
    };
    // A pair that overlaps, with a trigger in it, on two objects and layers that meet: ignored, touching
    // still, or entered. a's last partners are marked.
    const auto overlapping = [&](const Swept& a, const Swept& b, uint32_t mark) {
        // Most overlaps of a crowd are pairs that were ignored and overlapping a step ago already.
        if (anyIgnored && a.before != kUnseen && b.before != kUnseen && _partnerMarks[b.before] == mark) {
            _partners.push_back(b.entry);
            return;
        }
        const Pair key = a.id < b.id ? Pair{a.id, b.id} : Pair{b.id, a.id};
        if (anyIgnored && (WasIgnoring(a, b, mark) || _ignored.Contains(key))) {
            _partners.push_back(b.entry);
            return;
        }
        _now.push_back(key);
        _touching.push_back(b.entry);
        if (!anyTouched || !WasTouching(a, b, mark, key))
            _entered.emplace_back(std::min(a.entry, b.entry), std::max(a.entry, b.entry));
    };
    // Two boxes overlap as their world boxes do, told by the keys alone; a sphere needs its own test.
    // `ka` is the earlier of the two along the sweep, and `kb` does not start past its reach.
    const auto meet = [&](const Swept& a, const SweepKey& ka, const Swept& b, const SweepKey& kb) {
        if (((ka.flags | kb.flags) & SweepKey::kTrigger) == 0) return false;
        if ((ka.flags & kb.flags & SweepKey::kBox) != 0)
            return kb.crossMin < ka.crossMax && ka.crossMin < kb.crossMax && kb.start < ka.reach &&
                   ka.start < kb.reach && kb.thirdMin < ka.thirdMax && ka.thirdMin < kb.thirdMax &&
                   a.object != b.object;
        return a.object != b.object &&
               Overlap(*_active[a.entry].collider, a.bounds, *_active[b.entry].collider, b.bounds);
    };
    // Collider by collider along the sweep, each in every strip it lies in and against the apart
    // colliders it reaches: its pairs are found together, so its partners of this step are listed in one
    // stretch.
    const bool oneStrip = _stripStart.size() == 2;
    const uint32_t sweptCount = static_cast<uint32_t>(_swept.size());
    const uint32_t apartCount = static_cast<uint32_t>(_apart.size());
    for (uint32_t i = 0; i < sweptCount; ++i) {
        const Swept& a = _swept[i];
        const uint32_t mark = i + 1;
        markLastPartners(a, mark);
        const uint32_t partnersFrom = static_cast<uint32_t>(_partners.size());
        const uint32_t touchingFrom = static_cast<uint32_t>(_touching.size());
        const uint32_t meets = _layerMeets[a.layer];
        // One strip holds every key in sweep order.
        const auto [firstStrip, lastStrip] = oneStrip ? std::pair<uint16_t, uint16_t>{0, 0} : _strips[i];
        for (uint32_t strip = firstStrip; strip <= lastStrip; ++strip) {
            const uint32_t stripEnd = _stripStart[strip + 1];
            const uint32_t ki = oneStrip ? i : _keyAt[_keyAtStart[i] + (strip - firstStrip)];
            const SweepKey& ka = _keys[ki];
            for (uint32_t kj = ki + 1; kj < stripEnd; ++kj) {
                const SweepKey& kb = _keys[kj];
                if (kb.start > ka.reach) break;
                if (std::max(ka.firstStrip, kb.firstStrip) != strip) continue;
                const Swept& b = _swept[kb.swept];
                if (!meet(a, ka, b, kb) || (meets >> b.layer & 1u) == 0) continue;
                overlapping(a, b, mark);
            }
        }
        if (apartCount != 0 && (meets & apartLayers) != 0) {
            const SweepKey& ka = _keys[oneStrip ? i : _keyAt[_keyAtStart[i]]];
            // The first apart collider that may reach this one; from there on those that start before
            // its reach, earlier or later along the sweep.
            const uint32_t first = static_cast<uint32_t>(
                std::lower_bound(_apartReach.begin(), _apartReach.end(), ka.start) - _apartReach.begin());
            const float until = std::max(ka.start, ka.reach);
            for (uint32_t k = first; k < apartCount; ++k) {
                const SweepKey& kb = _apartKeys[k];
                if (kb.start > until) break;
                const Swept& b = _apart[k];
                if ((meets >> b.layer & 1u) == 0) continue;
                const bool bEarlier = kb.start < ka.start || (kb.start == ka.start && b.entry < a.entry);
                if (bEarlier ? ka.start > kb.reach || !meet(b, kb, a, ka)
                             : kb.start > ka.reach || !meet(a, ka, b, kb))
                    continue;
                overlapping(a, b, mark);
            }
        } else if (apartLookedAtOneByOne && (meets & apartLayers) != 0) {
            const SweepKey& ka = _keys[oneStrip ? i : _keyAt[_keyAtStart[i]]];
            // Copies, and the lists read by address: what a found pair adds to the other lists is not
            // read again, so the walk keeps them at hand.
            const Collider::Bounds ba = a.bounds;
            const bool aBox = (ka.flags & SweepKey::kBox) != 0;
            const uint32_t* const apart = apartEntries;
            // Boxes that overlap are never passed over along the sweep, and a box clear of the whole
            // crowd's meets none of it.
            const bool clearOfAll =
                aBox && (apartAllFlags & SweepKey::kBox) != 0 && !BoxesOverlap(ba, apartBounds);
            for (uint32_t k = 0; k < (clearOfAll ? 0 : apartTotal); ++k) {
                const uint32_t j = apart[k];
                const Entry& e = active[j];
                const Collider::Bounds& bb = e.bounds;
                const bool bothBoxes = aBox && (e.flags & SweepKey::kBox) != 0;
                if (bothBoxes && !BoxesOverlap(ba, bb)) continue;
                if ((meets >> e.layer & 1u) == 0 || ((ka.flags | e.flags) & SweepKey::kTrigger) == 0 ||
                    a.object == e.object)
                    continue;
                const Swept b{bb, e.object, e.collider->id().packed(), j, e.before, e.last, e.layer};
                if (!bothBoxes) {
                    // As the sweep would have it: the earlier of the two reaching the other, then their
                    // own test.
                    const SweepKey kb = SweepKeyOf(b, 0, axis, cross, 0);
                    const bool bEarlier = kb.start < ka.start || (kb.start == ka.start && j < a.entry);
                    if (bEarlier ? ka.start > kb.reach || !meet(b, kb, a, ka)
                                 : kb.start > ka.reach || !meet(a, ka, b, kb))
                        continue;
                }
                overlapping(a, b, mark);
            }
        }
        _partnerRange[a.entry] = {partnersFrom, static_cast<uint32_t>(_partners.size())};
        _touchingRange[a.entry] = {touchingFrom, static_cast<uint32_t>(_touching.size())};
    }
    // Looked at one by one, they list none of their pairs.
    if (apartLookedAtOneByOne)
        for (uint32_t k = 0; k < apartTotal; ++k) {
            const uint32_t j = apartEntries[k];
            _partnerRange[j] = {0, 0};
            _touchingRange[j] = {0, 0};
        }
    // Their pairs with the others are listed under the others.
    for (uint32_t j = 0; j < apartCount; ++j) {
        const Swept& a = _apart[j];
        const uint32_t partnersFrom = static_cast<uint32_t>(_partners.size());
        const uint32_t touchingFrom = static_cast<uint32_t>(_touching.size());
        if (apartMeetApart) {
            const uint32_t mark = sweptCount + j + 1;
            markLastPartners(a, mark);
            const uint32_t meets = _layerMeets[a.layer];
            const SweepKey& ka = _apartKeys[j];
            for (uint32_t k = j + 1; k < apartCount; ++k) {
                const SweepKey& kb = _apartKeys[k];
                if (kb.start > ka.reach) break;
                const Swept& b = _apart[k];
                if ((meets >> b.layer & 1u) == 0 || !meet(a, ka, b, kb)) continue;
                overlapping(a, b, mark);
            }
        }
        _partnerRange[a.entry] = {partnersFrom, static_cast<uint32_t>(_partners.size())};
        _touchingRange[a.entry] = {touchingFrom, static_cast<uint32_t>(_touching.size())};
    }
    _partners.swap(_lastPartners);
    _partnerRange.swap(_lastPartnerRange);
    _ignoredOverlapsValid = true;
    _touching.swap(_lastTouching);
    _touchingRange.swap(_lastTouchingRange);
    _rejoined.clear();
    _layersLetGo.fill(0);
    _anyLayersLetGo = false;
    // Each pair is met once in the sweep: the list has no repeats.
    _contacts.swap(_now);

    // Enters in creation order of the pair, so a replay sends them the same way.
    std::sort(_entered.begin(), _entered.end());
    _sendingEnters = true;
    for (auto [x, y] : _entered) {
        Collider* a = _active[x].collider;
        Collider* b = _active[y].collider;
        auto notify = [&](Collider& self, Collider& other) {
            if (!self.alive() || !other.alive() || IsIgnored(self, other) || !LayersMeet(self, other)) return;
            // The hooks may add components or start another step: each call reads its own stretch of
            // the shared list by index.
            const size_t from = _receivers.size();
            // A behaviour that once showed it lacks the hook would only be called for nothing.
            for (const auto& c : self.gameObject().components())
                if (c->alive() && c->isBehaviour()) {
                    auto* behaviour = static_cast<Behaviour*>(c.get());
                    if (!behaviour->_lacksTriggerEnter) _receivers.push_back(behaviour);
                }
            const size_t to = _receivers.size();
            for (size_t i = from; i < to; ++i) {
                Behaviour* behaviour = _receivers[i];
                if (behaviour->isActiveAndEnabled())
                    engine.Guard(behaviour, "OnTriggerEnter", [&] { behaviour->OnTriggerEnter(other); });
            }
            _receivers.resize(from);
        };
        notify(*a, *b);
        notify(*b, *a);
    }
    _sendingEnters = false;
    if (!_contactsToDrop.empty()) {
        std::sort(_contactsToDrop.begin(), _contactsToDrop.end());
        std::erase_if(_contacts, [&](const Pair& p) { return SortedContains(_contactsToDrop, p); });
        _contactsToDrop.clear();
    }
}

namespace {
// Whether the object's first rigid body moves it: told by the components' kinds, with no type test.
bool IsDynamic(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->alive() && c->kind() == ComponentKind::Rigidbody) {
            const auto* body = static_cast<const Rigidbody*>(c.get());
            return body->enabled() && !body->isKinematic;
        }
    return false;
}
}  // namespace

void Physics::ResolveSolidContacts(Engine& engine, const std::vector<Rigidbody*>& moving) {
    _bodies.clear();
    for (Rigidbody* body : moving)
        for (const auto& component : body->gameObject().components())
            if (component->alive() && component->kind() == ComponentKind::Collider) {
                const auto* own = static_cast<const Collider*>(component.get());
                if (!own->isTrigger && own->enabled()) _bodies.emplace_back(body, own);
            }
    if (_bodies.empty()) return;
    // Solid (non-trigger) colliders on objects that nothing moves: the floors that coins land on.
    _solids.clear();
    for (const Collider* c : engine.colliders())
        if (c->alive() && !c->isTrigger && c->isActiveAndEnabled() && !IsDynamic(c->gameObject()))
            _solids.push_back(c);
    constexpr float kBounce = 0.2f;    // share of the speed into the surface given back
    constexpr float kFriction = 0.2f;  // share of the sliding speed lost per step of contact
    for (const auto& [rb, own] : _bodies) {
        Rigidbody& body = *rb;
        for (const Collider* solid : _solids) {
            const Collider::Bounds a = own->WorldBounds();
            const Collider::Bounds b = solid->WorldBounds();
            // The shallowest way out of the solid's box.
            int axis = -1;
            float push = 0.f;
            for (int k = 0; k < 3; ++k) {
                const float up = b.max[k] - a.min[k];
                const float down = a.max[k] - b.min[k];
                if (up <= 0.f || down <= 0.f) {
                    axis = -1;
                    break;
                }
                const float way = up < down ? up : -down;
                if (axis < 0 || std::fabs(way) < std::fabs(push)) {
                    axis = k;
                    push = way;
                }
            }
            // Most solids are far away: the boxes are cheaper to compare than the pair to look up.
            if (axis < 0 || IsIgnored(*own, *solid) || !LayersMeet(*own, *solid)) continue;
            glm::vec3 offset(0.f);
            offset[axis] = push;
            body.transform().SetPosition(body.transform().position() + offset);
            if (body.velocity[axis] * push < 0.f) body.velocity[axis] *= -kBounce;
            for (int k = 0; k < 3; ++k)
                if (k != axis) body.velocity[k] *= 1.f - kFriction;
            body.angularVelocity *= 1.f - kFriction;
        }
    }
}

void Physics::SortAlongSweep(int axis, const uint32_t* only, uint32_t onlyCount) {
    // Last step's order first, then the newcomers: colliders move little from one step to the next,
    // so an insertion sort has little left to do.
    const uint32_t count = only ? onlyCount : _activeCount;
    const auto entryAt = [&](uint32_t k) { return only ? only[k] : k; };
    _places.swap(_lastPlaces);
    _places.resize(count);
    uint32_t placed = 0, newcomers = 0;
    if (axis == _lastAxis) {
        _byLastPlace.assign(_lastActiveCount, kUnseen);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t i = entryAt(k);
            const uint32_t last = _active[i].last;
            if (last == kUnseen)
                ++newcomers;
            else if (last < _byLastPlace.size())
                _byLastPlace[last] = i;
        }
        for (const Place& last : _lastPlaces)
            if (const uint32_t i = _byLastPlace[last.entry]; i != kUnseen)
                _places[placed++] = {_active[i].bounds.min[axis], i};
    }
    // Unless the last step's places account for everyone but the newcomers, all start in creation order.
    const bool fromScratch = placed + newcomers != count;
    if (fromScratch) placed = 0;
    if (placed != count)
        for (uint32_t k = 0; k < count; ++k)
            if (const uint32_t i = entryAt(k); fromScratch || _active[i].last == kUnseen)
                _places[placed++] = {_active[i].bounds.min[axis], i};
    // Equal starts stay in creation order: a total order, so any sort gives the same list.
    const auto before = [](const Place& x, const Place& y) {
        return x.start != y.start ? x.start < y.start : x.entry < y.entry;
    };
    // Past this many moves the list was far from sorted (a scene load, a change of axis).
    size_t budget = 8 * static_cast<size_t>(count) + 64;
    for (uint32_t i = 1; i < count && budget > 0; ++i) {
        const Place moving = _places[i];
        uint32_t j = i;
        for (; j > 0 && before(moving, _places[j - 1]) && budget > 0; --j, --budget)
            _places[j] = _places[j - 1];
        _places[j] = moving;
    }
    if (budget == 0) std::sort(_places.begin(), _places.end(), before);
    _lastAxis = axis;
    _lastActiveCount = _activeCount;
}

Physics::SweepKey Physics::SweepKeyOf(const Swept& swept, uint32_t index, int axis, int cross,
                                      uint16_t firstStrip) const {
    const Collider::Bounds& b = swept.bounds;
    const uint16_t flags = _active[swept.entry].flags;
    const int third = 3 - axis - cross;
    return {b.min[axis],  b.max[axis], b.min[cross], b.max[cross], b.min[third],
            b.max[third], index,       flags,        firstStrip};
}

void Physics::CutIntoStrips(int axis, int cross) {
    // Strips twice as wide as the middle collider: most lie in one or two. Spheres lie in all of them,
    // as their own test may pass where their boxes only touch.
    const uint32_t count = static_cast<uint32_t>(_swept.size());
    if (count < kCrowdForStrips) {
        // One strip: every collider lies in it alone.
        _stripStart.assign({0, count});
        _keys.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            _keys[i] = SweepKeyOf(_swept[i], i, axis, cross, 0);
        return;
    }
    _extents.clear();
    float low = 0.f, high = 0.f;
    for (size_t i = 0; i < count; ++i) {
        const Collider::Bounds& b = _swept[i].bounds;
        _extents.push_back(b.max[cross] - b.min[cross]);
        low = i == 0 ? b.min[cross] : std::min(low, b.min[cross]);
        high = i == 0 ? b.max[cross] : std::max(high, b.max[cross]);
    }
    size_t strips = 1;
    const auto middle = _extents.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(_extents.begin(), middle, _extents.end());
    const float width = 2.f * *middle;
    const float wanted = width > 0.f ? (high - low) / width : 1.f;
    if (wanted >= 2.f)
        strips = wanted < static_cast<float>(kMaxStrips) ? static_cast<size_t>(wanted) : kMaxStrips;
    const float scale = high > low ? static_cast<float>(strips) / (high - low) : 0.f;
    // Never decreasing in v, so two boxes that overlap across both lie in the strip of the larger start.
    const auto stripOf = [&](float v) -> uint16_t {
        const float t = (v - low) * scale;
        if (!(t >= 1.f)) return 0;
        if (t >= static_cast<float>(strips - 1)) return static_cast<uint16_t>(strips - 1);
        return static_cast<uint16_t>(t);
    };
    _strips.clear();
    _stripStart.assign(strips + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const Collider& c = *_active[_swept[i].entry].collider;
        const Collider::Bounds& b = _swept[i].bounds;
        const bool everywhere = c.shape != Collider::Shape::Box;
        const uint16_t first = everywhere ? 0 : stripOf(b.min[cross]);
        const uint16_t last = everywhere ? static_cast<uint16_t>(strips - 1) : stripOf(b.max[cross]);
        _strips.emplace_back(first, last);
        for (size_t s = first; s <= last; ++s)
            ++_stripStart[s + 1];
    }
    for (size_t s = 1; s <= strips; ++s)
        _stripStart[s] += _stripStart[s - 1];
    _keys.resize(_stripStart[strips]);
    _keyAt.resize(_stripStart[strips]);
    _keyAtStart.resize(count);
    for (uint32_t i = 0, at = 0; i < count; ++i) {
        const auto [first, last] = _strips[i];
        const SweepKey key = SweepKeyOf(_swept[i], i, axis, cross, first);
        _keyAtStart[i] = at;
        for (size_t s = first; s <= last; ++s) {
            _keyAt[at++] = _stripStart[s];
            _keys[_stripStart[s]++] = key;
        }
    }
    // The fill moved each start to the next strip's: back by one strip.
    for (size_t s = strips; s > 0; --s)
        _stripStart[s] = _stripStart[s - 1];
    _stripStart[0] = 0;
}

namespace {
// Whether b was among a's partners in the last step's lists (by place in that step's list); a's are
// marked. The two may have traded places along the sweep since: then the pair was kept under b.
bool WerePartners(uint32_t a, uint32_t b, uint32_t mark, const std::vector<uint32_t>& marks,
                  const std::vector<uint32_t>& partners,
                  const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    if (marks[b] == mark) return true;
    const auto [from, to] = ranges[b];
    for (uint32_t k = from; k < to; ++k)
        if (partners[k] == a) return true;
    return false;
}
}  // namespace

bool Physics::WasIgnoring(const Swept& a, const Swept& b, uint32_t mark) const {
    if (b.before == kUnseen || a.before == kUnseen) return false;
    return WerePartners(a.before, b.before, mark, _partnerMarks, _lastPartners, _lastPartnerRange);
}

bool Physics::WasTouching(const Swept& a, const Swept& b, uint32_t mark, const Pair& key) const {
    if (b.last == kUnseen || a.last == kUnseen) return false;
    return WerePartners(a.last, b.last, mark, _touchingMarks, _lastTouching, _lastTouchingRange) &&
           !(!_rejoined.empty() && SortedContains(_rejoined, key)) &&
           !(_anyLayersLetGo && (_layersLetGo[a.layer] >> b.layer & 1u) != 0);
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
    _ignored.EraseIf(gone);
    std::erase_if(_contacts, gone);
}

}  // namespace mf
