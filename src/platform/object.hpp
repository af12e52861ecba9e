#pragma once
// Scene objects: a GameObject has a name, a tag, an active flag, a Transform (parent, ordered children,
// local and world position, rotation and scale) and owned components. Behaviours are the components
// with hooks. Objects are owned by the Engine; destroying one is deferred to the end of the frame but
// visible through Ref at once. Each object and component has an id in its engine's slot table.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math.hpp"
#include "platform/recycler.hpp"
#include "platform/ref.hpp"
#include "platform/registry.hpp"
#include "platform/type_number.hpp"

namespace mf {

class Engine;
class GameObject;
class Transform;
class Collider;
class Sequence;

enum class Space { Self, World };

// The kinds of component that the loop and the backends handle themselves. Those classes set it, so a
// walk over thousands of components a frame tells them apart without a type test on each.
enum class ComponentKind : uint8_t {
    None,
    Camera,
    Animator,
    Mesh,
    Sprite,
    Text3D,
    Particles,
    Trail,
    Canvas,
    UIElement,
    Image,
    RectMask,
    Label,
    Collider,
    Rigidbody
};

// A number for each concrete component class, the same in every engine; 0 for none.
using ComponentTypes = TypeNumbers<struct ComponentClassFamily, 1>;

// Base of everything attached to an object: behaviours and the plain-data presentation components.
class Component : public recycler::Recycled {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    ObjectId id() const { return _id; }
    const std::shared_ptr<SlotTable>& slots() const;
    bool alive() const { return _alive; }
    ComponentKind kind() const { return _kind; }
    bool isBehaviour() const { return _isBehaviour; }

    // This component as a T, or nullptr: a dynamic_cast, asked once per concrete class and target and
    // then remembered as the pointer offset it gives, since lookups run thousands of times a frame.
    template <typename T>
    T* As();

protected:
    Component() = default;
    explicit Component(ComponentKind kind, RegistryId registry = registry::kNone)
        : _registry(registry), _kind(kind) {}
    // Set in the constructor: while enabled on an active object this component is in that registry.
    void JoinRegistry(RegistryId id) { _registry = id; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    ObjectId _id;          // given when attached
    uint64_t _serial = 0;  // attach order, which orders the registries within one object
    uint16_t _type = 0;    // the ComponentTypes number of the concrete class
    RegistryId _registry = registry::kNone;
    bool _registered = false;
    bool _alive = true;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;  // OnEnable sent and OnDisable not since
    // isActiveAndEnabled, asked before every hook and contact: the engine sets it with the registration,
    // which follows every change of the three.
    bool _live = false;
    // Started and live: the frame's walks over Update and FixedUpdate read this one byte.
    bool _runs = false;
    bool _inFlush = false;  // its OnDestroy ran in the flush under way: freed when that flush ends
    bool _isBehaviour = false;
    ComponentKind _kind = ComponentKind::None;
};

// A behaviour of the game logic. Every hook is optional; the loop calls them in creation order.
class Behaviour : public Component {
public:
    virtual void Awake() {}  // on creation (once the object is active)
    virtual void Start() {}  // before the first Update or FixedUpdate, whichever comes first
    // Every frame / every fixed step. Most behaviours have neither: the base hooks say so when first
    // called, and the loop leaves that behaviour out of the walk from then on.
    virtual void Update();
    virtual void FixedUpdate();
    // Sent for millions of contacts a campaign: the base hook marks the behaviour as lacking it too.
    virtual void OnTriggerEnter(Collider& /*other*/) { _lacksTriggerEnter = true; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Timed sequences run until they finish or this behaviour's object dies.
    void StartSequence(Sequence sequence);
    void StopAllSequences();

private:
    friend class Engine;
    friend class Physics;
    bool _lacksUpdate = false;
    bool _lacksFixedUpdate = false;
    bool _lacksTriggerEnter = false;
    bool _inUpdateWalk = false;  // in the engine's walk over Update, or coming back to it
    bool _inFixedUpdateWalk = false;
};

// A behaviour that wants UI presses: the pointer went down on its object's UI element (or a child's
// element that no one nearer handles).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown() = 0;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }
    // A transform lives and dies with its object.
    ObjectId id() const;
    const std::shared_ptr<SlotTable>& slots() const;

    // Hierarchy. Child order is kept: several parts of the game find children by index.
    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;  // throws std::out_of_range
    // From the engine's free lists: a level build gives thousands of objects their children.
    using ChildList = std::vector<Transform*, recycler::Allocator<Transform*>>;
    const ChildList& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Descendant by a "/"-separated path of names, or nullptr.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();

    // Local space.
    glm::vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 p);
    glm::quat localRotation() const {
        ResolveRotation();
        return _localRotation;
    }
    void SetLocalRotation(glm::quat q);
    glm::vec3 localScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const { return EulerAngles(localRotation()); }
    // The same rotation as SetLocalRotation(Euler(degrees)) gives, to the bit. Inline: posed bones are
    // given their angles every frame, most of them the ones they hold, and the rest wait to be read.
    void SetLocalEulerAngles(glm::vec3 degrees) {
        if (!_eulerKnown) {
            SetEulerAnglesAfterQuaternion(degrees);
            return;
        }
        if (SameBits(degrees, _euler)) return;
        // Finite angles give a finite rotation, so this is the check the rotation itself would get.
        RequireFinite(degrees, "a rotation");
        _euler = degrees;
        _eulerPending = true;
        NoteLocalChange();
        // Other degrees can still give the same rotation: a mark that changes nothing is harmless.
        MarkWorldStale();
    }

    // World space.
    // Inline while fresh: asked millions of times a campaign, mostly of values kept from before.
    glm::vec3 position() const {
        if (!_parent) return _localPosition;
        return _stale & kStalePosition ? WorkOutPosition() : _worldPosition;
    }
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const { return _stale & kStaleRotation ? WorkOutRotation() : _worldRotation; }
    void SetRotation(glm::quat q);
    glm::vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(Euler(degrees)); }
    glm::vec3 lossyScale() const { return _stale & kStaleScale ? WorkOutScale() : _worldScale; }
    glm::mat4 localToWorldMatrix() const { return _stale & kStaleMatrix ? WorkOutMatrix() : _worldMatrix; }
    // The inverse of localToWorldMatrix, kept until the world pose changes.
    const glm::mat4& worldToLocalMatrix() const {
        return _stale & kStaleInverse ? WorkOutInverse() : _worldInverse;
    }
    glm::mat4 localMatrix() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }

    void Translate(glm::vec3 delta) { SetPosition(position() + delta); }
    // Rotates by Euler angles in degrees, about the object's own axes (Self) or the world's.
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // Changes whenever the world pose may have changed (this transform or one above it), so values
    // worked out from it can be kept until it moves on.
    uint64_t worldVersion() const { return _worldVersion; }
    // Counts the changes of every transform's world version: while it stands, no transform anywhere
    // has moved, so a walk over kept versions can be kept with it.
    static uint64_t worldMoves() { return s_worldMoves; }

    // For one owner that writes this transform's local place and turn and keeps what it wrote: every
    // change of them (the owner's own too) sets `mask` in `*word`, which the owner clears after its
    // writes. False, and nothing watched, while another word is set; the owner unwatches before it dies.
    bool Watch(uint32_t* word, uint32_t mask);
    void Unwatch(const uint32_t* word);

private:
    friend class GameObject;
    friend class Engine;
    // After a local value or the parent changed: this and everything under it recompute their world
    // values when next asked. Inline up to the test: a walking body's marks mostly find it all stale.
    void MarkWorldStale() {
        if (_stale != kStaleAll) MarkFreshStale();  // else so is everything below
    }
    void MarkFreshStale();
    void NoteLocalChange() {
        if (_watchWord) *_watchWord |= _watchMask;
    }
    // Posed bones are given new Euler angles every frame and seldom read: the quaternion is worked out
    // from them when something first asks for it.
    void ResolveRotation() const {
        if (_eulerPending) TakePendingEuler();
    }
    void TakePendingEuler() const;
    // Angles written over a rotation last set as a quaternion.
    void SetEulerAnglesAfterQuaternion(glm::vec3 degrees);
    // Each works out and keeps its stale world value.
    glm::vec3 WorkOutPosition() const;
    glm::quat WorkOutRotation() const;
    glm::vec3 WorkOutScale() const;
    const glm::mat4& WorkOutMatrix() const;
    const glm::mat4& WorkOutInverse() const;
    const glm::mat4& FreshMatrix() const { return _stale & kStaleMatrix ? WorkOutMatrix() : _worldMatrix; }
    // The world matrix is the local one: no parent, or a parent whose world matrix is the identity.
    bool UnderIdentity() const { return !_parent || (_parent->FreshMatrix(), _parent->_worldIdentity); }
    // Elements of the local matrix cannot overflow: the rotation is a unit, so each is at most its scale.
    bool ScaleBelowOverflow() const {
        return std::fabs(_localScale.x) < 1e38f && std::fabs(_localScale.y) < 1e38f &&
               std::fabs(_localScale.z) < 1e38f;
    }

    GameObject* _owner;
    Transform* _parent = nullptr;
    ChildList _children;
    glm::vec3 _localPosition{0.f};
    mutable glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
    // While `_eulerKnown`, the local rotation is the normalised Euler(_euler): a write of the same
    // degrees changes nothing, and one of other degrees may wait (`_eulerPending`) until it is read.
    glm::vec3 _euler{0.f};
    bool _eulerKnown = true;
    mutable bool _eulerPending = false;
    // World values as last computed, each the same product of the parent's and the local one that a
    // walk up the chain gives. A stale bit here means the same bit is stale everywhere below.
    enum StaleBits : uint8_t {
        kStaleMatrix = 1,
        kStaleRotation = 2,
        kStaleScale = 4,
        kStalePosition = 8,
        kStaleInverse = 16,
        kStaleAll = 31
    };
    mutable uint8_t _stale = kStaleAll;
    // Counted by each marking that finds a fresh value: one left all stale has not been read since its
    // last count, so whatever was kept from it is out of date already.
    uint64_t _worldVersion = 1;
    mutable glm::mat4 _worldMatrix{1.f};
    // `_worldMatrix`, while fresh, is the identity to the bit: the containers of a scene mostly stand so,
    // and what is under them is worked out without their products.
    mutable bool _worldIdentity = false;
    mutable glm::vec3 _worldPosition{0.f};
    mutable glm::mat4 _worldInverse{1.f};
    mutable glm::quat _worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 _worldScale{1.f};
    uint32_t* _watchWord = nullptr;
    uint32_t _watchMask = 0;
    static inline uint64_t s_worldMoves = 0;
};

class GameObject : public recycler::Recycled {
public:
    using ComponentList =
        std::vector<std::unique_ptr<Component>, recycler::Allocator<std::unique_ptr<Component>>>;
    GameObject(Engine& engine, std::string name, uint64_t serial, ObjectId id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Engine& engine() const { return *_engine; }
    ObjectId id() const { return _id; }
    const std::shared_ptr<SlotTable>& slots() const;
    bool alive() const { return _alive; }
    uint64_t serial() const { return _serial; }  // creation order, for determinism

    bool activeSelf() const { return _active; }
    // Asked thousands of times a frame: kept up to date by SetActive and SetParent.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->_type = ComponentTypes::Of<T>();
        Attach(std::move(component));
        return ref;
    }

    // First component of type T on this object (including one whose destroy is pending this frame).
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (c->alive())
                if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    // What `kept` still holds, or else the first T here, kept in it: per-frame code asks the same
    // question every frame and pays for the search only until there is an answer.
    template <typename T>
    T* GetComponentKept(Ref<T>& kept) const {
        if (T* t = kept.get()) return t;
        return KeepFirst(kept);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (c->alive())
                if (auto* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }

    const ComponentList& components() const { return _components; }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    // Out of line, so the kept answer's test costs its callers no registers saved for the search.
    template <typename T>
    [[gnu::noinline]] T* KeepFirst(Ref<T>& kept) const {
        kept = GetComponent<T>();
        return kept.get();
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : _components)
            if (c->alive())
                if (auto* t = c->template As<T>()) out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject().template CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    // After this object's own flag or its parent changed; the subtree follows.
    void RefreshActiveInHierarchy();

    Engine* _engine;
    ObjectId _id;
    uint64_t _serial;
    bool _alive = true;
    bool _active = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _inFlush = false;     // its OnDestroy ran in the flush under way: freed when that flush ends
    bool _persistent = false;  // kept across scene loads
    Transform _transform;
    ComponentList _components;
};

inline Transform& Component::transform() const {
    return _gameObject->transform();
}
template <typename T>
T* Component::As() {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return this;
    } else {
        // By concrete class: 0 while not asked, kNotOne, or the offset plus one. A class has the same
        // offset in every thread, so one table serves them all; set up before any code runs, it is read
        // with no guard.
        constexpr size_t kClasses = 512;
        constexpr ptrdiff_t kNotOne = PTRDIFF_MIN;
        static constinit std::atomic<ptrdiff_t> known[kClasses] = {};
        if (_type == 0 || _type >= kClasses) return dynamic_cast<T*>(this);
        const ptrdiff_t seen = known[_type].load(std::memory_order_relaxed);
        if (seen == 0) {
            T* cast = dynamic_cast<T*>(this);
            const ptrdiff_t offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(this) : 0;
            if (!cast)
                known[_type].store(kNotOne, std::memory_order_relaxed);
            else if (offset != -1)  // else its mark would read as not asked
                known[_type].store(offset + 1, std::memory_order_relaxed);
            return cast;
        }
        return seen == kNotOne ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + (seen - 1));
    }
}

inline bool Component::isActiveAndEnabled() const {
    return _live;
}
inline Engine& Component::engine() const {
    return _gameObject->engine();
}
inline ObjectId Transform::id() const {
    return _owner->id();
}
inline const std::shared_ptr<SlotTable>& Transform::slots() const {
    return _owner->slots();
}
inline const std::shared_ptr<SlotTable>& Component::slots() const {
    return _gameObject->slots();
}

}  // namespace mf
