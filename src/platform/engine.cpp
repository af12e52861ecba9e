#include "platform/engine.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/particles.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"

namespace mf {

namespace instance_slots {
constinit thread_local CurrentEngine t_current;
}  // namespace instance_slots

// Current() for the duration of a frame, a scene load, a construction or a hook.
class Engine::CurrentScope {
public:
    explicit CurrentScope(Engine* engine) : _previous(SwapCurrent(engine)) {}
    ~CurrentScope() { SwapCurrent(_previous); }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine* _previous;
};

namespace {

std::string TypeName(const Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(c).name();
    std::free(demangled);
    // The bare class name reads best in a log line.
    const size_t cut = name.rfind("::", name.find('<'));
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

class NullAnalytics : public Analytics {
public:
    void Report(const std::string&, const nlohmann::ordered_json&) override {}
};
}  // namespace

namespace instance_slots {
size_t NextSlot() {
    // Numbers types, not games: every engine has the same layout of slots.
    static std::atomic<size_t> next{0};
    return next++;
}
[[gnu::noinline]] Ref<Component>& Table::Grow(size_t slot) {
    _slots.resize(slot + 1);
    return _slots[slot];
}
Ref<Component>& SlotOf(Engine& engine, size_t slot) {
    return engine.InstanceSlot(slot);
}
}  // namespace instance_slots

Engine::Engine(EngineConfig config)
    : _prefs(std::make_unique<Prefs>(config.prefsPath)),
      _resources(config.dataRoot),
      _random(config.seed),
      _presentationRandom(config.seed ^ 0x9e3779b97f4a7c15ULL),
      _audio(std::make_unique<RecordingAudio>()),
      _haptics(std::make_unique<RecordingHaptics>()),
      _analytics(std::make_unique<RecordingAnalytics>()),
      _screenSize(config.screenSize),
      _simulate(config.simulate) {
    // Room for a busy frame's dead from the start: the two lists trade buffers every flush.
    _dying.reserve(256);
    _flushObjects.reserve(256);
}

Engine::~Engine() {
    CurrentScope current(this);
    for (RunningSequence& s : _sequences)
        if (s.handle) s.handle.destroy();
    _sequences.clear();
    for (auto& o : _objects) {
        o->_alive = false;
        for (auto& c : o->_components)
            c->_alive = c->_live = c->_runs = false;
    }
    _slots->KillAll();
    _instances.Clear();
    _objects.clear();
}

Engine& Engine::Current() {
    Engine* const current = instance_slots::t_current.engine;
    if (!current) throw std::logic_error("no engine is at work on this thread");
    return *current;
}
bool Engine::HasCurrent() {
    return instance_slots::t_current.engine != nullptr;
}
Engine* Engine::CurrentOrNull() {
    return instance_slots::t_current.engine;
}

Engine::Scope::Scope(Engine& engine) : _previous(SwapCurrent(&engine)) {}
Engine::Scope::~Scope() {
    SwapCurrent(_previous);
}

void Engine::SetAudio(std::unique_ptr<Audio> audio) {
    _audio = std::move(audio);
}
void Engine::SetHaptics(std::unique_ptr<Haptics> haptics) {
    _haptics = std::move(haptics);
}
void Engine::SetAnalytics(std::unique_ptr<Analytics> analytics) {
    _analytics = analytics ? std::move(analytics) : std::make_unique<NullAnalytics>();
}

void Engine::SetScreenSize(glm::ivec2 size) {
    _screenSize = glm::max(size, glm::ivec2(1));
}

// ---------------------------------------------------------------- guarded hooks

Engine* Engine::SwapCurrent(Engine* engine) {
    instance_slots::CurrentEngine& current = instance_slots::t_current;
    Engine* const previous = current.engine;
    current = {engine, engine ? &engine->_instances : nullptr};
    return previous;
}

void Engine::ReportHookFailure(const Component* component, const char* hook, std::exception_ptr error) {
    const std::string who =
        component ? "'" + component->gameObject().name + "' (" + TypeName(*component) + ")" : "engine";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(who + " " + hook + ": " + e.what());
    } catch (...) {
        Log::Error(who + " " + hook + ": unknown exception");
    }
}

// ---------------------------------------------------------------- registries

Engine::ScratchLease::ScratchLease(Engine& e)
    : engine(e),
      buffer(e._scratchDepth < e._scratch.size() ? e._scratch[e._scratchDepth] : e._scratch.emplace_back()) {
    ++engine._scratchDepth;
}

void Engine::SyncRegistration(Component& component) {
    const GameObject& object = *component._gameObject;
    component._live = component.alive() && component._enabled && object.alive() && object.activeInHierarchy();
    component._runs = component._live && component._started;
    if (component._runs && component._isBehaviour) JoinWalks(static_cast<Behaviour&>(component));
    if (component._live)
        Register(component);
    else
        Unregister(component);
}

void Engine::SyncRegistrations(GameObject& object) {
    for (auto& c : object._components)
        SyncRegistration(*c);
    // Below, an object switched off itself stays as it was.
    for (Transform* child : object.transform().children())
        if (child->gameObject()._active) SyncRegistrations(child->gameObject());
}

void Engine::Register(Component& component) {
    if (component._registry == registry::kNone || component._registered || !component.alive()) return;
    if (component._registry >= _registries.size()) _registries.resize(component._registry + 1u);
    _registries[component._registry].Add(component, component._gameObject->serial(), component._serial);
    component._registered = true;
}

void Engine::Unregister(Component& component) {
    if (!component._registered) return;
    component._registered = false;
    _registries[component._registry].Remove(component, component._gameObject->serial(), component._serial);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(
        std::make_unique<GameObject>(*this, std::move(name), _nextSerial++, _slots->Allocate()));
    GameObject& object = *_objects.back();
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

GameObject& Engine::Instantiate(const TemplatePtr& tpl, Transform* parent) {
    if (!tpl) throw std::invalid_argument("Instantiate of a missing template");
    if (parent && !parent->gameObject().alive())
        throw DeadReferenceError("Instantiate under a destroyed parent");
    CurrentScope current(this);
    BeginConstruction();
    GameObject* made = nullptr;
    try {
        made = &tpl->Make(*this);
        if (parent) made->transform().SetParent(parent, false);
    } catch (...) {
        EndConstruction();
        throw;
    }
    EndConstruction();
    return *made;
}

GameObject& Engine::Instantiate(const TemplatePtr& tpl, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
    if (!tpl) throw std::invalid_argument("Instantiate of a missing template");
    CurrentScope current(this);
    BeginConstruction();
    GameObject* made = nullptr;
    try {
        made = &tpl->Make(*this);
        if (parent) made->transform().SetParent(parent, false);
        made->transform().SetPosition(position);
        made->transform().SetRotation(rotation);
    } catch (...) {
        EndConstruction();
        throw;
    }
    EndConstruction();
    return *made;
}

void Engine::EndConstruction() {
    --_deferDepth;
    if (--_constructionDepth > 0) return;
    // Awake for the whole new tree, in creation order, now that its factory has set every field.
    // A spare buffer per nesting level, since an Awake may build more objects while this list is walked.
    std::vector<Component*> pending;
    if (!_pendingSpares.empty()) {
        pending.swap(_pendingSpares.back());
        _pendingSpares.pop_back();
    }
    pending.swap(_pendingActivation);
    ++_deferDepth;
    for (Component* c : pending)
        if (c->alive()) ActivateComponent(*c);
    pending.clear();
    _pendingSpares.push_back(std::move(pending));
    if (--_deferDepth == 0) EndOfFrame();
}

uint8_t Engine::RolesOf(Component& component) {
    const auto find = [&component] {
        uint8_t roles = kRoleKnown;
        if (component.As<Behaviour>()) {
            roles |= kRoleBehaviour;
            if (component.As<VisibilityHandler>()) roles |= kRoleVisibility;
        }
        if (component.As<Collider>()) roles |= kRoleCollider;
        return roles;
    };
    const uint16_t type = component._type;
    if (type == 0) return find();  // a class without a number: asked each time
    if (type >= _roles.size()) _roles.resize(type + 1u, 0);
    uint8_t& roles = _roles[type];
    if (roles == 0) roles = find();
    return roles;
}

void Engine::OnComponentAttached(Component& component) {
    component._id = _slots->Allocate();
    component._serial = _nextComponentSerial++;
    const uint8_t roles = RolesOf(component);
    if (roles & kRoleBehaviour) {
        auto* b = static_cast<Behaviour*>(&component);
        component._isBehaviour = true;
        _unstarted.push_back(b);
        _startsDue = true;
        if (roles & kRoleVisibility) _visibility.Watch(*b, *component.As<VisibilityHandler>());
    }
    if (roles & kRoleCollider) _colliders.push_back(static_cast<Collider*>(&component));
    if (component.kind() == ComponentKind::Camera) _cameras.push_back(static_cast<Camera*>(&component));
    SyncRegistration(component);
    if (_constructionDepth > 0)
        _pendingActivation.push_back(&component);
    else
        ActivateComponent(component);
}

void Engine::ActivateComponent(Component& component) {
    if (!component.alive() || !component.gameObject().activeInHierarchy()) return;
    DeferDestroys defer(*this);
    auto* b = component._isBehaviour ? static_cast<Behaviour*>(&component) : nullptr;
    if (!component._awoken) {
        component._awoken = true;
        _startsDue = true;
        if (b) Guard(b, "Awake", [b] { b->Awake(); });
    }
    if (component.alive() && component._enabled && !component._enableNotified &&
        component.gameObject().activeInHierarchy()) {
        component._enableNotified = true;
        if (b) Guard(b, "OnEnable", [b] { b->OnEnable(); });
    }
}

void Engine::SetComponentEnabled(Component& component, bool enabled) {
    SyncRegistration(component);
    if (!component._awoken) return;  // Awake will see the flag
    auto* b = component._isBehaviour ? static_cast<Behaviour*>(&component) : nullptr;
    DeferDestroys defer(*this);
    if (enabled) {
        _startsDue = true;
        ActivateComponent(component);
    } else if (component._enableNotified) {
        component._enableNotified = false;
        if (b) Guard(b, "OnDisable", [b] { b->OnDisable(); });
    }
}

void Engine::OnActiveChanged(GameObject& object, bool nowActive) {
    if (nowActive) _startsDue = true;
    SyncRegistrations(object);
    // Walk the subtree; children that are inactive themselves do not change.
    DeferDestroys defer(*this);
    // One stack for every walk: a walk that a hook starts works above this one's part and leaves it
    // as it found it.
    std::vector<GameObject*>& stack = _activeWalk;
    const size_t base = stack.size();
    stack.push_back(&object);
    while (stack.size() > base) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The object switched is the one that changed even when switched off; below, one that is off
        // itself stays as it was.
        if (!o->alive() || (o != &object && !o->_active)) continue;
        // The hooks may add components or children: walk a copy. What they destroy stays in memory
        // until the deferred flush, and says it is dead.
        const ScratchLease lease(*this);
        lease.buffer.clear();
        for (const auto& c : o->_components)
            lease.buffer.push_back(c.get());
        for (Component* c : lease.buffer) {
            if (!c->alive()) continue;
            if (nowActive) {
                if (_constructionDepth > 0 && !c->_awoken) continue;  // Awake comes with the tree
                ActivateComponent(*c);
            } else if (c->_enableNotified) {
                c->_enableNotified = false;
                if (c->_isBehaviour) {
                    auto* b = static_cast<Behaviour*>(c);
                    Guard(b, "OnDisable", [b] { b->OnDisable(); });
                }
            }
        }
        if (!o->alive()) continue;
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
}

void Engine::MarkDestroyed(GameObject& object) {
    MarkDestroyed(object, _dying);
}

void Engine::MarkDestroyed(GameObject& object, std::vector<GameObject*>& dying) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    object._alive = false;
    dying.push_back(&object);
    _slots->Kill(object._id);
    for (auto& c : object._components)
        KillComponent(*c);
    for (Transform* child : object.transform().children())
        MarkDestroyed(child->gameObject(), dying);
}

void Engine::Destroy(GameObject& object) {
    if (object._destroyPending) return;
    MarkDestroyed(object);
    _destroysPending = true;
    if (_deferDepth == 0) EndOfFrame();
}

void Engine::KillComponent(Component& component) {
    Unregister(component);
    component._alive = false;
    component._live = false;
    component._runs = false;
    _slots->Kill(component._id);
}

void Engine::Destroy(Component& component) {
    if (!component.alive()) return;
    KillComponent(component);
    _dyingComponents.push_back(&component);
    _destroysPending = true;
    if (_deferDepth == 0) EndOfFrame();
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.transform().SetParent(nullptr, true);
    object._persistent = true;
}

GameObject* Engine::FindObject(const std::string& name) const {
    for (const auto& o : _objects)
        if (o->alive() && o->name == name) return o.get();
    return nullptr;
}

Camera* Engine::mainCamera() const {
    // Of equal depths the camera on the earliest object wins, then the earliest on that object.
    Camera* best = nullptr;
    for (Camera* cam : _cameras) {
        if (!cam->isActiveAndEnabled()) continue;
        if (!best || cam->depth > best->depth ||
            (cam->depth == best->depth && cam->gameObject().serial() < best->gameObject().serial()))
            best = cam;
    }
    return best;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    for (auto& [n, b] : _scenes)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    _scenes.emplace_back(name, std::move(builder));
}

bool Engine::HasScene(const std::string& name) const {
    return std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.first == name; });
}

void Engine::LoadScene(const std::string& name) {
    _pendingScene = name;
    _sceneLoadPending = true;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (_inTick) throw std::logic_error("LoadSceneNow inside a frame; use LoadScene");
    CurrentScope current(this);
    PerformSceneLoad(name);
}

void Engine::SubscribeSceneLoaded(const Component& owner, SceneLoadedHandler handler) {
    _sceneLoaded.push_back({Ref<Component>(const_cast<Component*>(&owner)), std::move(handler)});
}

void Engine::SubscribeFocusChanged(const Component& owner, FocusHandler handler) {
    _focusChanged.push_back({Ref<Component>(const_cast<Component*>(&owner)), std::move(handler)});
}

void Engine::SetFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    const auto subscribers = _focusChanged;
    for (const auto& s : subscribers)
        if (s.owner) Guard(nullptr, "OnApplicationFocus", [&] { s.handler(focused); });
    std::erase_if(_focusChanged, [](const FocusSubscription& s) { return !s.owner; });
}

void Engine::PerformSceneLoad(const std::string& name) {
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.first == name; });
    if (it == _scenes.end()) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    // Everything of the old scene dies, but what was kept across loads.
    for (auto& o : _objects)
        if (!o->_persistent && !o->transform().parent()) MarkDestroyed(*o);
    _destroysPending = true;
    EndOfFrame();
    // Trigger contacts and ignored pairs of the old scene go with it.
    _physics.ForgetDead(*_slots);

    ++_deferDepth;
    _activeScene = name;
    const SceneBuilder builder = it->second;
    BeginConstruction();
    Guard(nullptr, ("building scene " + name).c_str(), [&] { builder(*this); });
    EndConstruction();

    const SceneInfo info{name};
    const auto subscribers = _sceneLoaded;  // a handler may subscribe others
    for (const auto& s : subscribers)
        if (s.owner) Guard(nullptr, "OnSceneLoaded", [&] { s.handler(info, LoadSceneMode::Single); });
    std::erase_if(_sceneLoaded, [](const SceneLoadedSubscription& s) { return !s.owner; });
    if (--_deferDepth == 0) EndOfFrame();
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Behaviour& owner, Sequence sequence) {
    if (!owner.alive()) return;
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    h.promise().clock = &_time;
    // Runs at once up to its first wait.
    CurrentScope current(this);
    h.resume();
    if (auto error = h.promise().error) {
        h.promise().error = nullptr;
        Guard(&owner, "sequence", [&] { std::rethrow_exception(error); });
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    _sequences.push_back({h, &owner, owner.id(), _time.frameCount()});
}

void Engine::StopSequences(const Behaviour& owner) {
    for (RunningSequence& s : _sequences)
        if (s.owner == &owner && s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
}

void Engine::RunSequences() {
    const size_t count = _sequences.size();
    for (size_t i = 0; i < count; ++i) {
        RunningSequence& s = _sequences[i];
        if (!s.handle) continue;
        // A sequence ends with its object (or when its object is switched off).
        if (!_slots->Alive(s.ownerId) || !s.owner->gameObject().activeInHierarchy()) {
            s.handle.destroy();
            s.handle = {};
            continue;
        }
        if (s.lastResumedFrame == _time.frameCount()) continue;
        auto& p = s.handle.promise();
        bool due = false;
        switch (p.wait) {
            case Sequence::promise_type::Wait::None:
            case Sequence::promise_type::Wait::Frame:
                due = true;
                break;
            case Sequence::promise_type::Wait::GameTime:
                due = _time.time() + 1e-6 >= p.until;
                break;
            case Sequence::promise_type::Wait::RealTime:
                due = _time.realtimeSinceStartup() + 1e-6 >= p.until;
                break;
            case Sequence::promise_type::Wait::Until: {
                Guard(s.owner, "sequence", [&] { due = !p.predicate || p.predicate(); });
                break;
            }
        }
        if (!due) continue;
        Sequence::Handle h = s.handle;
        Behaviour* owner = s.owner;
        p.wait = Sequence::promise_type::Wait::None;
        s.lastResumedFrame = _time.frameCount();
        h.resume();  // may start sequences: `s` may dangle after this
        if (h.promise().error) {
            auto error = h.promise().error;
            h.promise().error = nullptr;
            Guard(owner, "sequence", [&] { std::rethrow_exception(error); });
        }
        if (h.done()) {
            h.destroy();
            _sequences[i].handle = {};
        }
    }
    std::erase_if(_sequences, [](const RunningSequence& s) { return !s.handle; });
}

// ---------------------------------------------------------------- the frame

template <typename Visit>
void Engine::GuardedWalk(const std::vector<Behaviour*>& list, size_t count, const char* hook, Visit visit) {
    // One guard for the whole walk rather than one per hook: a throw is reported for the behaviour
    // that raised it and the walk resumes with the next one.
    CurrentScope current(this);
    size_t i = 0;
    while (i < count) {
        try {
            for (; i < count; ++i)
                visit(*list[i]);
        } catch (...) {
            ReportHookFailure(list[i], hook, std::current_exception());
            ++i;
        }
    }
}

void Engine::RunStarts() {
    // The dead that a pass would drop here go with their flush all the same.
    if (!_startsDue) return;
    _startsDue = false;
    // Those created by a Start wait for the next pass, as they would in one walk over every behaviour.
    const size_t count = _unstarted.size();
    bool changed = false;
    GuardedWalk(_unstarted, count, "Start", [this, &changed](Behaviour& b) {
        if (!b.alive()) {
            changed = true;
            return;
        }
        if (!b._awoken || !b.isActiveAndEnabled()) return;
        b._started = true;
        b._runs = true;  // live, as just asked
        JoinWalks(b);
        changed = true;
        b.Start();
    });
    if (changed) std::erase_if(_unstarted, [](const Behaviour* b) { return b->_started || !b->alive(); });
}

void Engine::JoinWalks(Behaviour& behaviour) {
    if (!behaviour._inUpdateWalk && !behaviour._lacksUpdate) Join(_updaters, behaviour);
    if (!behaviour._inFixedUpdateWalk && !behaviour._lacksFixedUpdate) Join(_fixedUpdaters, behaviour);
}

void Engine::Place(std::vector<Behaviour*>& members, Behaviour& behaviour) {
    // Mostly the newest, just started.
    const uint64_t serial = behaviour._serial;
    if (members.empty() || members.back()->_serial < serial) {
        members.push_back(&behaviour);
        return;
    }
    members.insert(std::lower_bound(members.begin(), members.end(), serial,
                                    [](const Behaviour* b, uint64_t s) { return b->_serial < s; }),
                   &behaviour);
}

void Engine::Join(HookWalk& walk, Behaviour& behaviour) {
    behaviour.*walk.in = true;
    if (!walk.walking) return Place(walk.members, behaviour);
    // Joins come from the hook under way. A place the walk has passed waits for its end, as a walk over
    // every behaviour would have passed it; one ahead is taken now, in time for its call.
    std::vector<Behaviour*>& members = walk.members;
    const uint64_t serial = behaviour._serial;
    if (serial < members[walk.at]->_serial) {
        walk.behind.push_back(&behaviour);
        return;
    }
    members.insert(std::lower_bound(members.begin() + static_cast<std::ptrdiff_t>(walk.at) + 1, members.end(),
                                    serial, [](const Behaviour* b, uint64_t s) { return b->_serial < s; }),
                   &behaviour);
    ++walk.end;
}

template <typename Hook>
void Engine::RunHook(HookWalk& walk, bool Behaviour::*lacks, bool& lack, const char* name, Hook hook) {
    std::vector<Behaviour*>& members = walk.members;
    walk.walking = true;
    walk.at = 0;
    walk.end = members.size();
    {
        // One guard for the whole walk, as GuardedWalk keeps it.
        CurrentScope current(this);
        // Out of line, so the loop keeps no address of a member for it between calls.
        const auto drop = [&walk](size_t at) __attribute__((noinline)) {
            walk.members[at]->*walk.in = false;
            walk.members[at] = nullptr;
            walk.dropped = true;
        };
        size_t i = 0;
        while (i < walk.end) {
            try {
                for (; i < walk.end; ++i) {
                    Behaviour* const b = members[i];
                    if (!b->_runs) {
                        drop(i);
                        continue;
                    }
                    walk.at = i;
                    hook(*b);
                }
            } catch (...) {
                ReportHookFailure(members[i], name, std::current_exception());
                ++i;
            }
        }
    }
    walk.walking = false;
    if (walk.dropped || lack) {
        const bool lacking = lack;
        walk.dropped = lack = false;
        std::erase_if(members, [&walk, lacks, lacking](Behaviour* b) {
            if (!b) return true;
            if (!lacking || !(b->*lacks)) return false;
            b->*walk.in = false;
            return true;
        });
    }
    for (Behaviour* b : walk.behind)
        Place(members, *b);
    walk.behind.clear();
}

void Engine::FixedStep() {
    _time._inFixedStep = true;
    ++_time._fixedStepCount;
    RunStarts();
    RunHook(_fixedUpdaters, &Behaviour::_lacksFixedUpdate, _fixedUpdatersLack, "FixedUpdate",
            [](Behaviour& b) { b.FixedUpdate(); });
    Guard(nullptr, "physics", [this] { _physics.Step(*this, _time._fixedDeltaTime); });
    _time._inFixedStep = false;
}

void Engine::WakePresentation(Component& component) {
    if (component._live) Register(component);
}

void Engine::UpdatePresentation() {
    const float dt = _time._deltaTime;
    _tweens.Update(dt);
    const double now = _time.time();
    // The frame keeps this engine current, so each member needs only the catch of a Guard.
    ForEachInRegistry<Component>(registry::kPresentation, [&](Component& c) {
        switch (c.kind()) {
            case ComponentKind::Animator:
                static_cast<Animator&>(c).Advance(dt);
                break;
            case ComponentKind::Trail:
                try {
                    static_cast<TrailRenderer&>(c).Simulate(now);
                } catch (...) {
                    ReportHookFailure(&c, "trail", std::current_exception());
                }
                break;
            case ComponentKind::Particles:
                // Most systems wait for a Play most of the time (a soldier's smoke waits for its death):
                // one that rests leaves the walk until it is woken.
                if (static_cast<ParticleSystem&>(c).resting()) {
                    Unregister(c);
                    break;
                }
                try {
                    static_cast<ParticleSystem&>(c).Simulate(dt);
                } catch (...) {
                    ReportHookFailure(&c, "particles", std::current_exception());
                }
                break;
            default:
                break;
        }
    });
}

void Engine::Tick(float realDeltaSeconds) {
    CurrentScope current(this);
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.f) realDeltaSeconds = 0.f;
    realDeltaSeconds = std::min(realDeltaSeconds, Time::kMaxDeltaTime);
    _inTick = true;
    ++_deferDepth;
    ++_time._frameCount;
    _time._unscaledDeltaTime = realDeltaSeconds;
    _time._realTime += realDeltaSeconds;
    _time._deltaTime = realDeltaSeconds * _time._timeScale;
    _time._time += _time._deltaTime;

    _input.Latch();
    if (_input.pointerDown())
        Guard(nullptr, "pointer press", [this] { DispatchPointerDown(*this, _input.pointerPosition()); });

    // Whole fixed steps of scaled time; the step itself is scaled too, so their number per real second
    // stays the same under any time scale.
    _time._accumulator += _time._deltaTime;
    int steps = 0;
    while (_time._fixedDeltaTime > 0.f && _time._accumulator + 1e-7 >= _time._fixedDeltaTime) {
        if (steps == Time::kMaxFixedStepsPerFrame) {
            _time._accumulator = 0.0;  // give up catching up: better slow than a spiral
            break;
        }
        _time._accumulator -= _time._fixedDeltaTime;
        FixedStep();
        ++steps;
    }
    if (_time._accumulator < 0.0) _time._accumulator = 0.0;

    RunStarts();
    RunHook(_updaters, &Behaviour::_lacksUpdate, _updatersLack, "Update", [](Behaviour& b) { b.Update(); });
    RunSequences();
    UpdatePresentation();
    _visibility.Dispatch(*this);
    --_deferDepth;
    EndOfFrame();
    _inTick = false;

    if (_sceneLoadPending) {
        _sceneLoadPending = false;
        PerformSceneLoad(_pendingScene);
    }
}

void Engine::RunFrames(int frames, float realDeltaSeconds) {
    for (int i = 0; i < frames; ++i)
        Tick(realDeltaSeconds);
}

void Engine::EndOfFrame() {
    // A hook of the flush under way that destroys something queues it for the next flush.
    if (!_destroysPending || _flushing) return;
    _flushing = true;
    _destroysPending = false;
    ++_deferDepth;
    FlushDestroys();
    --_deferDepth;
    _flushing = false;
}

void Engine::FlushDestroys() {
    // This flush's share, fixed before any hook runs: what the hooks create or destroy is not in it.
    // Buffers of the engine, so a flush allocates nothing once they have grown (no flush runs inside
    // another: _flushing).
    std::vector<GameObject*>& objects = _flushObjects;
    objects.clear();
    objects.swap(_dying);
    // The next frame's dead get as much room as the buffer they trade with: the heap is asked again only
    // when a frame's dead outgrow both (a crowd's footstep puffs end together, hundreds at once).
    if (_dying.capacity() < objects.capacity()) _dying.reserve(objects.capacity());
    // A living object put under a dead one dies with it (the share grows as we go).
    for (size_t i = 0; i < objects.size(); ++i)
        for (Transform* child : objects[i]->transform().children())
            if (child->gameObject().alive()) MarkDestroyed(child->gameObject(), objects);
    if (objects.size() * 4 >= _objects.size()) {
        // A large share (a scene's unload): `_objects` is in creation order and holds every pending
        // object, so picking them out beats sorting thousands of pointers by a field behind each.
        objects.clear();
        for (const auto& o : _objects)
            if (o->_destroyPending) objects.push_back(o.get());
    } else {
        std::sort(objects.begin(), objects.end(),
                  [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
    }
    for (GameObject* o : objects)
        o->_inFlush = true;
    std::vector<Component*>& components = _flushComponents;  // dead components of living objects
    components.clear();
    for (Component* c : _dyingComponents)
        if (c->_gameObject->alive()) components.push_back(c);
    _dyingComponents.clear();
    std::sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
        const uint64_t oa = a->gameObject().serial(), ob = b->gameObject().serial();
        return oa != ob ? oa < ob : a->_serial < b->_serial;
    });
    for (Component* c : components)
        c->_inFlush = true;
    std::vector<Behaviour*>& hooks = _flushHooks;
    hooks.clear();
    uint64_t firstDeadComponent = UINT64_MAX;  // the lists in attach order keep the living before it
    // Which lists can hold one of the share: the rest are not searched.
    bool behaviours = false, unstarted = false, cameras = false;
    const auto collect = [&](Component* c) {
        firstDeadComponent = std::min(firstDeadComponent, c->_serial);
        if (c->_isBehaviour) {
            behaviours = true;
            unstarted |= !c->_started;
            if (c->_awoken) hooks.push_back(static_cast<Behaviour*>(c));
        }
        cameras |= c->kind() == ComponentKind::Camera;
    };
    for (GameObject* o : objects)
        for (auto& c : o->_components) {
            c->_inFlush = true;  // with its object, so the lists below ask the component alone
            collect(c.get());
        }
    for (Component* c : components)
        collect(c);
    GuardedWalk(hooks, hooks.size(), "OnDestroy", [](Behaviour& b) { b.OnDestroy(); });

    // Unlink the share from the objects that stay (the hooks may have put new children under it).
    for (GameObject* o : objects) {
        Transform& t = o->transform();
        if (t._parent && !t._parent->gameObject()._inFlush) {
            auto& siblings = t._parent->_children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
            t._parent = nullptr;
            t.MarkWorldStale();
        }
        for (Transform* child : t._children)
            if (!child->gameObject()._inFlush) {
                MarkDestroyed(child->gameObject());
                child->_parent = nullptr;
                child->gameObject().RefreshActiveInHierarchy();
                child->MarkWorldStale();
                _destroysPending = true;
            }
    }
    const size_t colliderCount = _colliders.size();
    // What the hooks above killed is in the next flush's share: only this share's dead go now.
    const auto eraseDead = [firstDeadComponent](auto& list) {
        auto from = std::lower_bound(list.begin(), list.end(), firstDeadComponent,
                                     [](const Component* c, uint64_t serial) { return c->_serial < serial; });
        list.erase(std::remove_if(from, list.end(), [](const Component* c) { return c->_inFlush; }),
                   list.end());
    };
    // Only the behaviours not started yet are in the first list.
    if (unstarted) eraseDead(_unstarted);
    if (behaviours) {
        eraseDead(_updaters.members);
        eraseDead(_fixedUpdaters.members);
    }
    eraseDead(_colliders);
    if (cameras) eraseDead(_cameras);
    std::erase_if(_pendingActivation, [](Component* c) { return !c->alive(); });
    for (RunningSequence& s : _sequences)
        if (s.handle && !_slots->Alive(s.ownerId)) {
            s.handle.destroy();
            s.handle = {};
        }
    std::erase_if(_sequences, [](const RunningSequence& s) { return !s.handle; });
    if (_colliders.size() != colliderCount) _physics.ForgetDead(*_slots);

    for (Component* c : components) {
        auto& list = c->_gameObject->_components;
        _slots->Release(c->_id);
        list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
    }
    for (GameObject* o : objects) {
        _slots->Release(o->_id);
        for (auto& c : o->_components)
            _slots->Release(c->_id);
    }
    if (!objects.empty()) {
        // Creation order is serial order, and the share is sorted: the living before its first stay put.
        auto from = std::lower_bound(
            _objects.begin(), _objects.end(), objects.front()->serial(),
            [](const std::unique_ptr<GameObject>& o, uint64_t serial) { return o->serial() < serial; });
        // The share is in the same order, so stepping through both picks it out by address alone: the
        // objects that stay are not read (thousands of them behind an old one that died).
        // Moves as remove_if would, so the dead are freed in the same order.
        auto to = from, at = from;
        for (GameObject* dead : objects) {
            const auto hit = std::find_if(
                at, _objects.end(), [dead](const std::unique_ptr<GameObject>& o) { return o.get() == dead; });
            if (hit == _objects.end()) break;
            to = to == at ? hit : std::move(at, hit, to);
            at = std::next(hit);
        }
        if (to != at)
            to = std::move(at, _objects.end(), to);
        else
            to = _objects.end();
        _objects.erase(to, _objects.end());
    }
}

}  // namespace mf
