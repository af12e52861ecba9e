#include "platform/engine.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/particles.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"

namespace mf {

namespace {
Engine* g_current = nullptr;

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
    void Report(const std::string&, const nlohmann::json&) override {}
};
}  // namespace

namespace sequence_clock {
double GameTime() {
    return Engine::Current().time().time();
}
double RealTime() {
    return Engine::Current().time().realtimeSinceStartup();
}
}  // namespace sequence_clock

Engine::Engine(EngineConfig config)
    : _prefs(std::make_unique<Prefs>(config.prefsPath)),
      _resources(config.dataRoot),
      _random(config.seed),
      _presentationRandom(config.seed ^ 0x9e3779b97f4a7c15ULL),
      _audio(std::make_unique<RecordingAudio>()),
      _haptics(std::make_unique<RecordingHaptics>()),
      _analytics(std::make_unique<RecordingAnalytics>()),
      _screenSize(config.screenSize) {
    g_current = this;
}

Engine::~Engine() {
    for (RunningSequence& s : _sequences)
        if (s.handle) s.handle.destroy();
    _sequences.clear();
    for (auto& o : _objects) {
        o->_life->alive = false;
        for (auto& c : o->_components)
            c->_life->alive = false;
    }
    _objects.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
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

void Engine::Guard(const Component* component, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        const std::string who =
            component ? "'" + component->gameObject().name + "' (" + TypeName(*component) + ")" : "engine";
        Log::Error(who + " " + hook + ": " + e.what());
    } catch (...) {
        const std::string who =
            component ? "'" + component->gameObject().name + "' (" + TypeName(*component) + ")" : "engine";
        Log::Error(who + " " + hook + ": unknown exception");
    }
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name), _nextSerial++));
    GameObject& object = *_objects.back();
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

GameObject& Engine::Instantiate(const TemplatePtr& tpl, Transform* parent) {
    if (!tpl) throw std::invalid_argument("Instantiate of a missing template");
    if (parent && !parent->gameObject().alive())
        throw DeadReferenceError("Instantiate under a destroyed parent");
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
    std::vector<Component*> pending;
    pending.swap(_pendingActivation);
    ++_deferDepth;
    for (Component* c : pending)
        if (c->alive()) ActivateComponent(*c);
    if (--_deferDepth == 0) EndOfFrame();
}

void Engine::OnComponentAttached(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        _behaviours.push_back(b);
        if (auto* v = dynamic_cast<VisibilityHandler*>(b)) _visibility.Watch(*b, *v);
    }
    if (auto* c = dynamic_cast<Collider*>(&component)) _colliders.push_back(c);
    if (component.kind() == ComponentKind::Camera) _cameras.push_back(static_cast<Camera*>(&component));
    if (_constructionDepth > 0)
        _pendingActivation.push_back(&component);
    else
        ActivateComponent(component);
}

void Engine::ActivateComponent(Component& component) {
    if (!component.alive() || !component.gameObject().activeInHierarchy()) return;
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!component._awoken) {
        component._awoken = true;
        if (b) Guard(b, "Awake", [b] { b->Awake(); });
    }
    if (component.alive() && component._enabled && !component._enableNotified &&
        component.gameObject().activeInHierarchy()) {
        component._enableNotified = true;
        if (b) Guard(b, "OnEnable", [b] { b->OnEnable(); });
    }
}

void Engine::SetComponentEnabled(Component& component, bool enabled) {
    if (!component._awoken) return;  // Awake will see the flag
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (enabled) {
        ActivateComponent(component);
    } else if (component._enableNotified) {
        component._enableNotified = false;
        if (b) Guard(b, "OnDisable", [b] { b->OnDisable(); });
    }
}

void Engine::OnActiveChanged(GameObject& object, bool nowActive) {
    // Walk the subtree; children that are inactive themselves do not change.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->_active || !o->alive()) continue;
        for (auto& c : o->_components) {
            if (!c->alive()) continue;
            if (nowActive) {
                if (_constructionDepth > 0 && !c->_awoken) continue;  // Awake comes with the tree
                ActivateComponent(*c);
            } else if (c->_enableNotified) {
                c->_enableNotified = false;
                if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                    Guard(b, "OnDisable", [b] { b->OnDisable(); });
            }
        }
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
}

void Engine::MarkDestroyed(GameObject& object) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    object._life->alive = false;
    for (auto& c : object._components)
        c->_life->alive = false;
    for (Transform* child : object.transform().children())
        MarkDestroyed(child->gameObject());
}

void Engine::Destroy(GameObject& object) {
    if (object._destroyPending) return;
    MarkDestroyed(object);
    _destroysPending = true;
    if (_deferDepth == 0) EndOfFrame();
}

void Engine::Destroy(Component& component) {
    if (!component.alive()) return;
    component._life->alive = false;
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
        if (!cam->alive() || !cam->enabled() || !cam->gameObject().alive() ||
            !cam->gameObject().activeInHierarchy())
            continue;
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
    PerformSceneLoad(name);
}

void Engine::SubscribeSceneLoaded(const LivenessPtr& owner, SceneLoadedHandler handler) {
    _sceneLoaded.push_back({owner, std::move(handler)});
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

    ++_deferDepth;
    _activeScene = name;
    const SceneBuilder builder = it->second;
    BeginConstruction();
    Guard(nullptr, ("building scene " + name).c_str(), [&] { builder(*this); });
    EndConstruction();

    const SceneInfo info{name};
    const auto subscribers = _sceneLoaded;  // a handler may subscribe others
    for (const auto& s : subscribers)
        if (s.owner && s.owner->alive)
            Guard(nullptr, "OnSceneLoaded", [&] { s.handler(info, LoadSceneMode::Single); });
    std::erase_if(_sceneLoaded, [](const SceneLoadedSubscription& s) { return !s.owner || !s.owner->alive; });
    if (--_deferDepth == 0) EndOfFrame();
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Behaviour& owner, Sequence sequence) {
    if (!owner.alive()) return;
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    // Runs at once up to its first wait.
    h.resume();
    if (auto error = h.promise().error) {
        h.promise().error = nullptr;
        Guard(&owner, "sequence", [&] { std::rethrow_exception(error); });
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    _sequences.push_back({h, &owner, owner.liveness(), _time.frameCount()});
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
        if (!s.ownerLife->alive || !s.owner->gameObject().activeInHierarchy()) {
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

void Engine::RunStarts() {
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b->_started || !b->alive() || !b->_awoken || !b->isActiveAndEnabled()) continue;
        b->_started = true;
        Guard(b, "Start", [b] { b->Start(); });
    }
}

void Engine::FixedStep() {
    _time._inFixedStep = true;
    ++_time._fixedStepCount;
    RunStarts();
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (!b->_started || !b->alive() || !b->isActiveAndEnabled()) continue;
        Guard(b, "FixedUpdate", [b] { b->FixedUpdate(); });
    }
    Guard(nullptr, "physics", [this] { _physics.Step(*this, _time._fixedDeltaTime); });
    _time._inFixedStep = false;
}

void Engine::UpdatePresentation() {
    const float dt = _time._deltaTime;
    _tweens.Update(dt);
    const double now = _time.time();
    for (const auto& object : _objects) {
        if (!object->alive() || !object->activeInHierarchy()) continue;
        for (const auto& c : object->components()) {
            if (!c->alive() || !c->enabled()) continue;
            Component* comp = c.get();
            switch (comp->kind()) {
                case ComponentKind::Animator:
                    static_cast<Animator*>(comp)->Advance(dt);
                    break;
                case ComponentKind::Trail: {
                    auto* t = static_cast<TrailRenderer*>(comp);
                    Guard(t, "trail", [&] { t->Simulate(now); });
                    break;
                }
                case ComponentKind::Particles: {
                    auto* p = static_cast<ParticleSystem*>(comp);
                    Guard(p, "particles", [&] { p->Simulate(dt); });
                    break;
                }
                default:
                    break;
            }
        }
    }
}

void Engine::Tick(float realDeltaSeconds) {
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
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (!b->_started || !b->alive() || !b->isActiveAndEnabled()) continue;
        Guard(b, "Update", [b] { b->Update(); });
    }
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

void Engine::DestroyNow(GameObject& object) {
    for (auto& c : object._components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_awoken)
            Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
}

void Engine::EndOfFrame() {
    if (!_destroysPending) return;
    _destroysPending = false;
    // A living object put under a dead one this frame dies with it.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& o : _objects) {
            const Transform* parent = o->transform().parent();
            if (o->alive() && parent && !parent->gameObject().alive()) {
                MarkDestroyed(*o);
                changed = true;
            }
        }
    }
    // Detach dead objects from their (living) parents and run their OnDestroy.
    for (auto& o : _objects) {
        if (o->alive()) continue;
        DestroyNow(*o);
        Transform& t = o->transform();
        if (t._parent && t._parent->gameObject().alive()) {
            auto& siblings = t._parent->_children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
            t._parent = nullptr;
        }
    }
    // Dead components of living objects.
    for (auto& o : _objects) {
        if (!o->alive()) continue;
        auto& comps = o->_components;
        for (auto& c : comps)
            if (!c->alive())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_awoken)
                    Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    std::erase_if(_behaviours, [](Behaviour* b) { return !b->alive(); });
    std::erase_if(_colliders, [](Collider* c) { return !c->alive(); });
    std::erase_if(_cameras, [](Camera* c) { return !c->alive(); });
    std::erase_if(_pendingActivation, [](Component* c) { return !c->alive(); });
    for (RunningSequence& s : _sequences)
        if (s.handle && !s.ownerLife->alive) {
            s.handle.destroy();
            s.handle = {};
        }
    std::erase_if(_sequences, [](const RunningSequence& s) { return !s.handle; });
    for (auto& o : _objects)
        if (o->alive())
            std::erase_if(o->_components, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

}  // namespace mf
