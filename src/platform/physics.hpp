#pragma once
// Physics: colliders as trigger volumes, rigid bodies (gravity, forces, velocities, kinematic bodies),
// and pairs of colliders that ignore each other. The only collision response is a moving body's solid
// collider being pushed out of solid colliders that nothing moves (coins landing on the floor), box
// against box, along the shallowest axis. Contacts are found once per fixed step, after every FixedUpdate;
// OnTriggerEnter is sent to the behaviours of both objects when a pair starts to overlap and at least one of
// the two is a trigger. Colliders on two layers that ignore each other (the objects' `layer`) never touch.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object.hpp"
#include "platform/pair_set.hpp"

namespace mf {

class FourFloats;

class Collider : public Component {
public:
    Collider() : Component(ComponentKind::Collider) {}
    enum class Shape { Box, Sphere };
    Shape shape = Shape::Box;
    glm::vec3 center{0.f};  // local
    glm::vec3 size{1.f};    // box, local
    float radius = 0.5f;    // sphere, local
    bool isTrigger = false;

    struct Bounds {
        glm::vec3 min, max;
    };
    // World-space box around the collider (rotation folded into the box). Inline while kept: asked
    // many times a step by the sweep, the pair tests and the bot, of colliders most of which have not
    // moved.
    Bounds WorldBounds() const {
        if (_kept.worldVersion == transform().worldVersion() && _kept.shape == shape &&
            SameBits(_kept.center, center) && SameBits(_kept.size, size) && SameBits(_kept.radius, radius))
            return _kept.bounds;
        return KeepWorldBounds();
    }
    glm::vec3 WorldCenter() const;
    float WorldRadius() const;

private:
    friend class Physics;
    Bounds KeepWorldBounds() const;
    Bounds SphereBounds() const;
    // The last bounds and what they were worked out from.
    struct Kept {
        Bounds bounds{};
        uint64_t worldVersion = 0;
        Shape shape = Shape::Box;
        glm::vec3 center{0.f}, size{0.f};
        float radius = 0.f;
    };
    mutable Kept _kept;
    struct KeptExtent {
        bool known = false;
        glm::vec3 size{0.f}, scale{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 extent{0.f};
    };
    mutable KeptExtent _keptExtent;
    // A box's world matrix is its parent's times its local one. While the parent stands and the local
    // turn and scale stay, only the last column moves: the centre is the product's other terms, kept,
    // plus that column, worked out from the parent's kept columns as the product does. Under no parent
    // or one at the identity, the turned columns are the local turn's scaled, made without a matrix.
    enum class Above : uint8_t { Nothing, Identity, Other };
    struct KeptFrame {
        bool known = false;  // the terms below, for these local values
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{0.f};
        glm::vec3 center{0.f};
        glm::vec3 across{0.f}, up{0.f};  // the first two columns' terms, and the third's
        // The parent as of its version: its world matrix without the last row, turn and scale.
        const Transform* parent = nullptr;
        uint64_t parentSerial = 0, parentVersion = 0;
        Above above = Above::Nothing;
        std::array<glm::vec3, 4> parentColumns{};
        glm::quat parentRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 parentScale{1.f};
    };
    mutable KeptFrame _keptFrame;
    Bounds ComputeBoxBounds() const;
    // The kept frame worked out again, for a box turned or scaled since, or first seen.
    Bounds RebuildBoxBounds(glm::vec3 place, glm::quat turn, glm::vec3 stretch) const;
    void NoteParent(const Transform* parent) const;
    // The extent of the box turned by `rotation` (whose matrix's columns are `turn` where known) and
    // scaled.
    const glm::vec3& KeepExtent(glm::quat rotation, glm::vec3 scale, const FourFloats* turn) const;
    // Where the last step that saw this collider listed it, to find the pairs it was ignoring then.
    uint64_t _sweptStep = 0;
    uint32_t _sweptIndex = 0;
};

enum class ForceMode {
    Force,           // continuous: mass-weighted, spread over the next fixed step
    Impulse,         // mass-weighted, at once
    VelocityChange,  // at once, whatever the mass
};

class Rigidbody : public Component {
public:
    Rigidbody() : Component(ComponentKind::Rigidbody, registry::kRigidbodies) {}
    glm::vec3 velocity{0.f};
    glm::vec3 angularVelocity{0.f};  // world axes, radians per second
    float mass = 1.f;
    bool useGravity = true;
    // Moved only by whoever sets its transform: forces, gravity and velocities leave it alone.
    bool isKinematic = false;
    float drag = 0.f;
    float angularDrag = 0.05f;

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Forces added since the last fixed step, applied by the next one.
    glm::vec3 pendingForce() const { return _force; }

private:
    friend class Physics;
    void Integrate(glm::vec3 gravity, float dt);
    glm::vec3 _force{0.f};
};

class Engine;

class Physics {
public:
    glm::vec3 gravity{0.f, -9.81f, 0.f};

    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    // Layers 0 to 31; every layer meets every layer until told otherwise. An object on a layer outside
    // them counts as on layer 0, and a call with one changes nothing. The next step sweeps by the new
    // matrix and layers; enters of this step not yet sent are not sent to pairs that ignore each other
    // by then. Layers let meet again give their touching pairs an enter on the next step.
    static constexpr int kLayerCount = 32;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    static bool Overlap(const Collider& a, const Collider& b);

    // One fixed step: integrate rigid bodies, then send trigger enters (called by the engine).
    void Step(Engine& engine, float dt);
    size_t contactCount() const { return _contacts.size(); }
    // Drops the pairs of colliders that are gone (the engine calls it when colliders die and on scene
    // loads).
    void ForgetDead(const SlotTable& slots);

private:
    // By id, not address: a collider made where a dead one was is a stranger to its pairs.
    using Pair = std::pair<uint64_t, uint64_t>;
    static Pair Key(const Collider& a, const Collider& b);
    // Overlap with the world boxes the sweep has already made.
    static bool Overlap(const Collider& a, const Collider::Bounds& boundsA, const Collider& b,
                        const Collider::Bounds& boundsB);
    void ResolveSolidContacts(Engine& engine, const std::vector<Rigidbody*>& moving);
    static uint32_t LayerOf(const GameObject& object);
    bool LayersMeet(uint32_t a, uint32_t b) const { return (_layerMeets[a] >> b & 1u) != 0; }
    bool LayersMeet(const Collider& a, const Collider& b) const {
        return LayersMeet(LayerOf(a.gameObject()), LayerOf(b.gameObject()));
    }

    PairSet _ignored;
    // Bit b of row a: layers a and b meet. Kept symmetric.
    std::array<uint32_t, kLayerCount> _layerMeets = Everyone();
    static constexpr std::array<uint32_t, kLayerCount> Everyone() {
        std::array<uint32_t, kLayerCount> rows{};
        for (uint32_t& row : rows)
            row = ~0u;
        return rows;
    }
    // Bit l: layer l meets itself, the diagonal of the rows above.
    uint32_t _meetThemselves = ~0u;
    // The layer pairs let meet again since the last sweep, the same way.
    std::array<uint32_t, kLayerCount> _layersLetGo{};
    bool _anyLayersLetGo = false;
    // Without repeats, in no order: rebuilt by every step.
    std::vector<Pair> _contacts;

    static constexpr uint32_t kUnseen = UINT32_MAX;
    static constexpr size_t kCrowdForStrips = 64;
    static constexpr size_t kMaxStrips = 64;
    // Up to this many colliders that meet the apart ones look at each of them in turn, cheaper than
    // putting a crowd in order along the sweep for them.
    static constexpr size_t kFewToLookAtTheApartOneByOne = 16;
    // Puts the active colliders in order along the sweep, or only the `onlyCount` listed.
    void SortAlongSweep(int axis, const uint32_t* only, uint32_t onlyCount);
    void CutIntoStrips(int axis, int cross);

    // Kept from step to step, so a step of a steady scene allocates nothing.
    struct Entry {
        Collider* collider;
        Collider::Bounds bounds;
        const GameObject* object;
        // Its place in the last step's list, or kUnseen; `before` only while the ignored overlaps of
        // that step are known.
        uint32_t before;
        uint32_t last;
        uint32_t layer;
        uint16_t flags;  // as its SweepKey's
    };
    // An active collider's place along the sweep.
    struct Place {
        float start;
        uint32_t entry;
    };
    // What the sweep reads of every candidate, in the order of its strip across the sweep: where it
    // starts and ends along the sweep, its extents across and along the third axis, and the first strip
    // it lies in.
    struct SweepKey {
        enum : uint16_t { kTrigger = 1, kBox = 2 };
        float start;
        float reach;
        float crossMin;
        float crossMax;
        float thirdMin;
        float thirdMax;
        uint32_t swept;
        uint16_t flags;
        uint16_t firstStrip;
    };
    // The rest of an active collider in sweep order.
    struct Swept {
        Collider::Bounds bounds;
        const GameObject* object;
        uint64_t id;
        uint32_t entry;
        uint32_t before;
        uint32_t last;
        uint32_t layer;
    };
    SweepKey SweepKeyOf(const Swept& swept, uint32_t index, int axis, int cross, uint16_t firstStrip) const;
    // Whether the pair overlapped and was ignored in the last step; a's partners of then are marked.
    bool WasIgnoring(const Swept& a, const Swept& b, uint32_t mark) const;
    // Whether the pair was one of the last step's contacts; a's partners of then are marked.
    bool WasTouching(const Swept& a, const Swept& b, uint32_t mark, const Pair& key) const;
    std::vector<Rigidbody*> _moving;
    std::vector<std::pair<Rigidbody*, const Collider*>> _bodies;  // with their solid colliders
    std::vector<const Collider*> _solids;
    std::vector<Entry> _active;  // the first `_activeCount`
    uint32_t _activeCount = 0;
    // By place in `_active`: those on layers that ignore themselves, and the others; as long as it,
    // each step's counts say how much it holds.
    std::vector<uint32_t> _apartEntries, _othersEntries;
    std::vector<Place> _places;  // sorted along the sweep
    // The last step's places along its sweep, by its list, and the sweep's axis.
    std::vector<Place> _lastPlaces;
    int _lastAxis = -1;
    uint32_t _lastActiveCount = 0;
    std::vector<uint32_t> _byLastPlace;  // by the last step's list: where each collider stands in this one
    // Colliders whose layer ignores itself are swept apart: a crowd on such a layer never has its own
    // pairs listed. `_swept` holds the others.
    std::vector<Swept> _swept;
    std::vector<Swept> _apart;
    std::vector<SweepKey> _apartKeys;  // in sweep order, by place in `_apart`
    // The furthest reach along the sweep of the apart colliders up to each one, for finding the first
    // that may reach a collider.
    std::vector<float> _apartReach;
    // The colliders cut into strips across the sweep, each swept on its own; a pair is looked at in the
    // first strip both lie in.
    std::vector<std::pair<uint16_t, uint16_t>> _strips;  // first and last strip of each swept collider
    std::vector<uint32_t> _stripStart;
    // Where each swept collider's key lies in each of its strips, from _keyAtStart on, when there are
    // more strips than one.
    std::vector<uint32_t> _keyAtStart, _keyAt;
    std::vector<SweepKey> _keys;  // strip by strip, each in sweep order
    std::vector<float> _extents;
    uint64_t _stepNumber = 1;  // above a fresh collider's `_sweptStep` + 1: no step saw it
    // The ignored pairs that overlapped in the last step, as the partners of the one of each pair met
    // first along that step's sweep, by their place in that step's list: a crowd meets the same few
    // neighbours step after step, and these are found without the big set. Dropped whenever a pair
    // stops being ignored. Each step lists its own beside the last step's, then they trade places.
    bool _ignoredOverlapsValid = false;
    std::vector<uint32_t> _lastPartners, _partners;
    std::vector<std::pair<uint32_t, uint32_t>> _lastPartnerRange, _partnerRange;  // by place in the list
    // For the collider being swept, the mark on each of its last partners.
    std::vector<uint32_t> _partnerMarks;
    // The last step's contacts the same way, by place in its list, for telling enters from stays
    // without searching the pairs; beside `_contacts`, which drops pairs as they are ignored. A pair let
    // go from ignoring since the sweep is not touching whatever the lists say.
    std::vector<uint32_t> _lastTouching, _touching;
    std::vector<std::pair<uint32_t, uint32_t>> _lastTouchingRange, _touchingRange;
    std::vector<uint32_t> _touchingMarks;
    std::vector<Pair> _rejoined;
    std::vector<Pair> _now;
    std::vector<std::pair<size_t, size_t>> _entered;
    bool _sendingEnters = false;
    std::vector<Pair> _contactsToDrop;
    std::vector<Behaviour*> _receivers;
};

}  // namespace mf
