/*
 * Keeps the tree of transforms, the world poses derived from it and the active flags of its
 * objects. A write stores a local value and marks the subtree stale; a later read works out the
 * world value asked for, parent first, and keeps it until the next mark. World-space setters
 * convert through the parent into a local value and then take the same path. Active flags are
 * instead pushed down the tree at once, and the engine hears of a change after they have settled.
 * Euler angles may wait unconverted, so code reading the stored quaternion must resolve them
 * first.
 */
#include "platform/object.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/engine.hpp"

namespace mf {

// ---------------------------------------------------------------- Component / Behaviour

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    _gameObject->engine().SetComponentEnabled(*this, enabled);
}

// Out of line, so the loop calls each hook straight through the table instead of first testing for these.
void Behaviour::Update() {
    // An override that calls this base hook marks itself as lacking Update too.
    _lacksUpdate = true;
    engine()._updatersLack = true;
}
void Behaviour::FixedUpdate() {
    _lacksFixedUpdate = true;
    engine()._fixedUpdatersLack = true;
}

void Behaviour::StartSequence(Sequence sequence) {
    engine().StartSequence(*this, std::move(sequence));
}
void Behaviour::StopAllSequences() {
    engine().StopSequences(*this);
}

// ---------------------------------------------------------------- Transform

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // The climb starts at the new parent itself, so parenting a transform to itself throws as
    // well, before anything has been changed.
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) throw std::invalid_argument("a transform cannot become its own descendant");
    // Only a move that keeps the world pose needs it; a fresh object put under its parent does not.
    glm::vec3 worldPos(0.f), worldScale(1.f);
    glm::quat worldRot(1.f, 0.f, 0.f, 0.f);
    // Read while the old parent is still linked: after the relink the same getters would answer
    // for the new place.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    const bool wasActive = _owner->activeInHierarchy();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    _owner->RefreshActiveInHierarchy();
    // Needed even when the setters below run, as they mark nothing if the local value comes out
    // the same. It also keeps the rule that a stale parent has stale children: a fresh child under
    // an all-stale parent would be missed by later marks, which stop at the parent.
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = _parent ? _parent->lossyScale() : glm::vec3(1.f);
        glm::vec3 s = worldScale;
        // World scale is the product down the chain, axis by axis, so dividing undoes it: world 6
        // under a parent of 2 gives local 3. A parent axis of 0 cannot be undone and gives 0
        // instead of an infinity that SetLocalScale would throw on.
        for (int i = 0; i < 3; ++i)
            s[i] = parentScale[i] != 0.f ? worldScale[i] / parentScale[i] : 0.f;
        SetLocalScale(s);
    }
    // The engine is told last, with links, flags and pose already in their new state, and only if
    // the move changed whether the object is active.
    const bool nowActive = _owner->activeInHierarchy();
    if (wasActive != nowActive) _owner->engine().OnActiveChanged(*_owner, nowActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("child " + std::to_string(index) + " of '" + _owner->name + "' (it has " +
                                std::to_string(childCount()) + ")");
    return *_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    const auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts places after the removal: moving A to 2 in A B C D leaves B C D and gives B
    // C A D. Clamping to the shortened list makes any larger index mean last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The count is one past the last place once this child is taken out, and the clamp brings it
    // back: with four children, 4 becomes 3.
    if (_parent) SetSiblingIndex(_parent->childCount());
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    // For "a/b" the start goes 0, 2, 4 and the loop ends past the size of 3. The <= lets an empty
    // path or a trailing slash look for a child with an empty name.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        const Transform* next = nullptr;
        // The first living match in child order is taken for good: if the rest of the path fails
        // under it, a later sibling of the same name is not tried. Inactive children count.
        for (const Transform* child : current->_children)
            if (child->_owner->alive() && child->_owner->name == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        start = end + 1;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

void Transform::MarkFreshStale() {
    _stale = kStaleAll;
    ++_worldVersion;
    ++s_worldMoves;
    // Each child tests itself first, so the walk ends at subtrees that are already all stale and
    // their versions do not move.
    for (Transform* child : _children)
        child->MarkWorldStale();
}

// Setting what is already there leaves the world values, and whatever was kept from them, as they are.
void Transform::SetLocalPosition(glm::vec3 p) {
    RequireFinite(p, "a position");
    if (SameBits(p, _localPosition)) return;
    _localPosition = p;
    NoteLocalChange();
    MarkWorldStale();
}
namespace {
[[gnu::always_inline]] inline glm::quat UnitRotation(glm::quat q) {
    const float len = std::sqrt(glm::dot(q, q));
    // A quaternion too short to give a direction becomes the identity, which avoids a division by
    // zero.
    return len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
}
}  // namespace

void Transform::SetLocalRotation(glm::quat q) {
    RequireFinite(q, "a rotation");
    const glm::quat unit = UnitRotation(q);
    // Angles still waiting must be taken first: left pending, they would overwrite this quaternion
    // at the next read, and the comparison below would be with an outdated rotation.
    ResolveRotation();
    if (SameBits(unit, _localRotation)) return;
    _localRotation = unit;
    _eulerKnown = false;
    NoteLocalChange();
    MarkWorldStale();
}
void Transform::SetEulerAnglesAfterQuaternion(glm::vec3 degrees) {
    RequireFinite(degrees, "a rotation");
    SetLocalRotation(Euler(degrees));
    // Recorded after SetLocalRotation, which clears the known flag whenever the rotation changes.
    _euler = degrees;
    _eulerKnown = true;
}
void Transform::TakePendingEuler() const {
    // The same conversion and normalising as an immediate write, so waiting does not alter a bit.
    // Nothing is marked here, because the write that left the angles pending already did so.
    _localRotation = UnitRotation(Euler(_euler));
    _eulerPending = false;
}
void Transform::SetLocalScale(glm::vec3 s) {
    RequireFinite(s, "a scale");
    if (SameBits(s, _localScale)) return;
    // Watchers are not notified: they follow the local position and rotation, not the scale.
    _localScale = s;
    MarkWorldStale();
}

glm::mat4 Transform::localMatrix() const {
    ResolveRotation();
    return TranslateRotateScale(_localPosition, _localRotation, _localScale);
}

namespace {
// The local pose whose matrix is the identity to the bit: the translation's zeros come out +0 either way.
bool IsIdentityPose(glm::vec3 t, glm::quat q, glm::vec3 s) {
    // The mask drops the sign bit, so a position of -0 (0x80000000) passes as zero. The rotation's
    // zeros must be +0 exactly.
    return ((BitsOf(t.x) | BitsOf(t.y) | BitsOf(t.z)) & 0x7fffffffu) == 0 && BitsOf(q.w) == BitsOf(1.f) &&
           (BitsOf(q.x) | BitsOf(q.y) | BitsOf(q.z)) == 0 && BitsOf(s.x) == BitsOf(1.f) &&
           BitsOf(s.y) == BitsOf(1.f) && BitsOf(s.z) == BitsOf(1.f);
}
}  // namespace

const glm::mat4& Transform::WorkOutMatrix() const {
    const glm::mat4 local = localMatrix();
    if (!_parent) {
        _worldMatrix = local;
        // Reads the stored rotation directly, which is current because localMatrix has just
        // resolved it.
        _worldIdentity = IsIdentityPose(_localPosition, _localRotation, _localScale);
    } else if (const glm::mat4& above = _parent->FreshMatrix();
               _parent->_worldIdentity && ScaleBelowOverflow()) {
        _worldMatrix = IdentityTimes(local);
        _worldIdentity = IsIdentityPose(_localPosition, _localRotation, _localScale);
    } else {
        _worldMatrix = above * local;
        _worldIdentity = false;  // a product may come out as the identity: only a missed shortcut
    }
    _stale &= ~kStaleMatrix;
    return _worldMatrix;
}

glm::vec3 Transform::WorkOutPosition() const {
    // Under the identity the product's sums add zeros to each coordinate, +0 among them.
    const glm::mat4& above = _parent->FreshMatrix();
    // Needs a parent: position() answers for roots itself. The parent's identity flag may be read
    // only after FreshMatrix, which brings it up to date.
    _worldPosition = _parent->_worldIdentity ? _localPosition + 0.f : TransformPointBy(above, _localPosition);
    _stale &= ~kStalePosition;
    return _worldPosition;
}

void Transform::SetPosition(glm::vec3 p) {
    RequireFinite(p, "a position");
    if (!_parent) {
        if (SameBits(p, _localPosition)) return;
        _localPosition = p;
        NoteLocalChange();
        MarkWorldStale();
        return;
    }
    // With a parent at x 10, unturned and scaled by 2, a world x of 16 becomes a local 3.
    const glm::vec3 local = TransformPointBy(_parent->worldToLocalMatrix(), p);
    // A parent scaled to zero has no inverse: keep the object where it is in its parent.
    if (std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z) &&
        !SameBits(local, _localPosition)) {
        _localPosition = local;
        NoteLocalChange();
        MarkWorldStale();
    }
}

const glm::mat4& Transform::WorkOutInverse() const {
    _worldInverse = glm::inverse(localToWorldMatrix());
    _stale &= ~kStaleInverse;
    return _worldInverse;
}

glm::quat Transform::WorkOutRotation() const {
    ResolveRotation();
    _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
    _stale &= ~kStaleRotation;
    return _worldRotation;
}

void Transform::SetRotation(glm::quat q) {
    RequireFinite(q, "a rotation");
    if (!_parent) return SetLocalRotation(q);
    const glm::quat parentRotation = _parent->rotation();
    // Most parents stand unturned, and the inverse of the identity is (1, -0, -0, -0) to the bit: its
    // dot and division are spared, the product is the same.
    if (SameBits(parentRotation, glm::quat(1.f, 0.f, 0.f, 0.f)))
        return SetLocalRotation(glm::quat(1.f, -0.f, -0.f, -0.f) * q);
    // Undoes the parent's turn from the left, as WorkOutRotation applies it there: under a parent
    // turned 30 degrees about y, a world turn of 90 is stored as 60.
    SetLocalRotation(glm::inverse(parentRotation) * q);
}

glm::vec3 Transform::WorkOutScale() const {
    // Multiplied axis by axis without regard to rotation, so skew from a turned child under an
    // unevenly scaled parent shows in the matrix but not here.
    _worldScale = _parent ? _parent->lossyScale() * _localScale : _localScale;
    _stale &= ~kStaleScale;
    return _worldScale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    // A collider's centre sits on its object's own y axis, and a walking body's matrix is stale at every
    // step: the point needs one column of it, and the matrix waits until something reads it.
    if ((_stale & kStaleMatrix) && p.x == 0.f && p.z == 0.f && UnderIdentity() && ScaleBelowOverflow()) {
        ResolveRotation();
        return TranslateRotateScaleAlongY(_localPosition, _localRotation, _localScale, p.y);
    }
    return TransformPointBy(FreshMatrix(), p);
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return TransformPointBy(worldToLocalMatrix(), p);
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat r = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation() * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
    const glm::quat r = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation() * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    const glm::vec3 d = worldPoint - position();
    // Within 1e-10 of the point there is no direction to face, so the present rotation stays;
    // LookRotation would give the identity for a zero vector.
    if (glm::dot(d, d) < 1e-20f) return;
    SetRotation(LookRotation(d, worldUp));
}

bool Transform::Watch(uint32_t* word, uint32_t mask) {
    // The word already set may call again, which replaces its mask.
    if (_watchWord && _watchWord != word) return false;
    _watchWord = word;
    _watchMask = mask;
    return true;
}

void Transform::Unwatch(const uint32_t* word) {
    if (_watchWord != word) return;
    _watchWord = nullptr;
    _watchMask = 0;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string objectName, uint64_t serial, ObjectId id)
    : name(std::move(objectName)), _engine(&engine), _id(id), _serial(serial), _transform(*this) {}

const std::shared_ptr<SlotTable>& GameObject::slots() const {
    return _engine->slots();
}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.parent();
    // Reads the parent's stored flag, so parents must be refreshed before their children. An
    // object switched off itself stays inactive when its parent turns on, and the walk stops
    // there.
    const bool now = _active && (!parent || parent->gameObject()._activeInHierarchy);
    if (now == _activeInHierarchy) return;  // the children already agree with it
    _activeInHierarchy = now;
    for (Transform* child : _transform.children())
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_active == active) return;
    const bool was = activeInHierarchy();
    _active = active;
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy();
    // Under an inactive parent only the object's own flag changes, and the engine is not called.
    // Otherwise it gets one call, for the top object, after the whole subtree's flags agree.
    if (was != now) _engine->OnActiveChanged(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (!alive()) throw std::logic_error("AddComponent on destroyed object '" + name + "'");
    component->_gameObject = this;
    // Taken before the move empties the pointer. It stays valid when the list grows, as the list
    // holds pointers and not the components themselves.
    Component& c = *component;
    _components.push_back(std::move(component));
    // Called once the component knows its object and is in the list, so lookups made from here on
    // can find it.
    _engine->OnComponentAttached(c);
}

}  // namespace mf
