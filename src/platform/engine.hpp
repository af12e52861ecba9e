#pragma once
// The engine core: owns the scene objects and the services, and runs the frame.
//
// Order within one frame (Tick):
//   1. input is latched; a pointer press is sent to the topmost UI element under it;
//   2. fixed steps from an accumulator of scaled time, at most kMaxFixedStepsPerFrame (each step: Start
//      of new behaviours, every FixedUpdate, rigid bodies, then trigger contacts);
//   3. Start of new behaviours, every Update;
//   4. sequences that are due, then tweens, animators, trails and particles, then renderer visibility
//      changes to the behaviours that listen for them;
//   5. end-of-frame destroys (what their OnDestroy hooks destroy waits for the next flush), then a
//      pending scene load.
// Behaviours run in creation order, so a seed and an input script replay a game exactly.
//
// Everything a game keeps lives on its engine or in its scene, so several engines may run in one
// process; Current() names the one at work on this thread.

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.hpp"
#include "platform/audio.hpp"
#include "platform/haptics.hpp"
#include "platform/input.hpp"
#include "platform/instance.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/sequence.hpp"
#include "platform/slot_table.hpp"
#include "platform/template.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "platform/visibility.hpp"

namespace mf {

struct EngineConfig {
    glm::ivec2 screenSize{540, 960};
    std::filesystem::path dataRoot = Resources::DefaultRoot();
    std::filesystem::path prefsPath;  // empty: preferences live in memory only
    uint64_t seed = 1;
    // A run for the outcome alone (headless, nobody watching): the game's presentation code may skip
    // what changes nothing but the looks.
    bool simulate = false;
};

struct SceneInfo {
    std::string name;
};
enum class LoadSceneMode { Single };

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame, scene load, construction or hook is running on this thread, or the one a
    // Scope names. Static helpers of the game logic (random picks, single instances) reach it here.
    static Engine& Current();
    static bool HasCurrent();
    static Engine* CurrentOrNull();
    // Makes `engine` current on this thread for the Scope's lifetime (code that drives an engine from
    // outside its frames: the autoplay bot, tests, tools); the previous one comes back afterwards.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* _previous;
    };

    // Ids of the objects and components; Refs share the table.
    const std::shared_ptr<SlotTable>& slots() const { return _slots; }
    // The per-engine slot of a single instance (see Instance).
    Ref<Component>& InstanceSlot(size_t slot) { return _instances.At(slot); }

    // Services.
    Time& time() { return _time; }
    Input& input() { return _input; }
    Prefs& prefs() { return *_prefs; }
    const Resources& resources() const { return _resources; }
    Random& random() { return _random; }
    Random& presentationRandom() { return _presentationRandom; }  // particles and looks: never logic
    Physics& physics() { return _physics; }
    Tweens& tweens() { return _tweens; }
    RenderSettings& renderSettings() { return _renderSettings; }
    Audio& audio() { return *_audio; }
    Haptics& haptics() { return *_haptics; }
    Analytics& analytics() { return *_analytics; }
    void SetAudio(std::unique_ptr<Audio> audio);
    void SetHaptics(std::unique_ptr<Haptics> haptics);
    void SetAnalytics(std::unique_ptr<Analytics> analytics);

    bool simulating() const { return _simulate; }
    glm::ivec2 screenSize() const { return _screenSize; }
    void SetScreenSize(glm::ivec2 size);

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a fresh tree from the template. With a parent, its local values stay as the template set them.
    GameObject& Instantiate(const TemplatePtr& tpl, Transform* parent = nullptr);
    GameObject& Instantiate(const TemplatePtr& tpl, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);
    // Dead at once (Ref turns false); memory and hierarchy are released at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    GameObject* FindObject(const std::string& name) const;
    // The enabled camera of greatest depth, from the engine's own list of cameras (asked often: the
    // renderer, the audio listener and the camera followers).
    Camera* mainCamera() const;
    // Every camera, enabled or not, in the order they were added; dead ones go at the end of the frame.
    const std::vector<Camera*>& cameras() const { return _cameras; }

    // Scenes are builder functions by name.
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the scene at the end of the frame; persistent objects are kept.
    void LoadScene(const std::string& name);
    // Replaces the scene now (start-up, tests). Must not be called from inside a hook.
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return _activeScene; }
    using SceneLoadedHandler = std::function<void(const SceneInfo&, LoadSceneMode)>;
    // The handler lives as long as `owner`.
    void SubscribeSceneLoaded(const Component& owner, SceneLoadedHandler handler);

    // The app's focus: the backend reports it gained or lost (and lost once more when the app stops);
    // the handlers hear only real changes.
    using FocusHandler = std::function<void(bool focused)>;
    void SubscribeFocusChanged(const Component& owner, FocusHandler handler);
    void SetFocused(bool focused);
    bool focused() const { return _focused; }

    // One frame of `realDeltaSeconds` real time.
    void Tick(float realDeltaSeconds);
    // The frame's presentation walk drops a particle system with nothing to do from its registry; what
    // gives it work again brings it back here, in its place, if it is live.
    void WakePresentation(Component& component);
    // Runs `frames` frames of 1/60 s (tests and the headless backend).
    void RunFrames(int frames, float realDeltaSeconds = 1.f / 60.f);

    // Sequences (Behaviour::StartSequence lands here).
    void StartSequence(Behaviour& owner, Sequence sequence);
    void StopSequences(const Behaviour& owner);
    size_t runningSequenceCount() const { return _sequences.size(); }

    // Runs `fn` guarded as the loop guards every hook: an exception is logged with the object and
    // hook name and does not escape.
    template <typename F>
    void Guard(const Component* component, const char* hook, F&& fn) {
        Engine* const previous = SwapCurrent(this);
        try {
            fn();
        } catch (...) {
            ReportHookFailure(component, hook, std::current_exception());
        }
        SwapCurrent(previous);
    }

    // The members of a registry (see registry.hpp) in scene order, as components of type T. What `fn`
    // disables or destroys is skipped once it has left; what it enables waits for the next walk.
    template <typename T, typename F>
    void ForEachInRegistry(RegistryId id, F&& fn) {
        if (id >= _registries.size() || _registries[id].empty()) return;
        DeferDestroys defer(*this);
        const ScratchLease lease(*this);
        Registry& members = _registries[id];
        // Grown ahead, so a registry that creeps up one member at a time does not reallocate each frame.
        if (lease.buffer.capacity() < members.size()) lease.buffer.reserve(2 * members.size());
        members.Snapshot(lease.buffer);
        for (Component* c : lease.buffer)
            if (c->_registered) fn(*static_cast<T*>(c));
    }
    template <typename T, typename F>
    void ForEachRegistered(F&& fn) {
        ForEachInRegistry<T>(registry::Of<T>(), std::forward<F>(fn));
    }
    // The members themselves, for walks that change no component's state.
    const Registry& Registered(RegistryId id) const {
        static const Registry none;
        return id < _registries.size() ? _registries[id] : none;
    }

    // Iteration for backends and physics.
    template <typename T>
    void ForEachActive(const std::function<void(T&)>& fn) const {
        for (const auto& object : _objects) {
            if (!object->alive() || !object->activeInHierarchy()) continue;
            for (const auto& c : object->components())
                if (c->alive() && c->enabled())
                    if (auto* t = c->template As<T>()) fn(*t);
        }
    }
    const std::vector<Collider*>& colliders() const { return _colliders; }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    static Engine* SwapCurrent(Engine* engine);
    class CurrentScope;
    void ReportHookFailure(const Component* component, const char* hook, std::exception_ptr error);
    // In its registry exactly while alive, enabled and on an active object: called whenever one of
    // those changes.
    void SyncRegistration(Component& component);
    void SyncRegistrations(GameObject& object);  // and the subtree whose activity follows it
    void Register(Component& component);
    void Unregister(Component& component);
    // Buffers for registry walks, one per nesting depth, kept between frames so a walk allocates nothing.
    struct ScratchLease {
        explicit ScratchLease(Engine& engine);
        ~ScratchLease() { --engine._scratchDepth; }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        Engine& engine;
        std::vector<Component*>& buffer;
    };
    // What the engine keeps each component in, by its class: found once per class, by type tests.
    enum Role : uint8_t { kRoleKnown = 1, kRoleBehaviour = 2, kRoleVisibility = 4, kRoleCollider = 8 };
    uint8_t RolesOf(Component& component);
    void OnComponentAttached(Component& component);
    void ActivateComponent(Component& component);  // Awake then OnEnable, as the state allows
    void OnActiveChanged(GameObject& object, bool nowActive);
    void SetComponentEnabled(Component& component, bool enabled);
    // Calls `visit` on the first `count` members of `list` (which may grow meanwhile) with this engine
    // current; an exception is logged as Guard logs it and the walk goes on with the next member.
    template <typename Visit>
    void GuardedWalk(const std::vector<Behaviour*>& list, size_t count, const char* hook, Visit visit);
    void RunStarts();
    // The behaviours a walk over one hook calls, in creation order: those that run (started, enabled, on
    // an active object) and may have the hook. One found no longer running leaves, and takes its place
    // again once it runs: a walk that visited every behaviour spent a third of its visits on the idle.
    struct HookWalk {
        explicit HookWalk(bool Behaviour::*mark) : in(mark) {}
        std::vector<Behaviour*> members;
        bool Behaviour::*in;             // the member's mark of being in this walk, or of coming back to it
        std::vector<Behaviour*> behind;  // came back during the walk to a place it had passed
        size_t at = 0;                   // while walking: the member whose hook runs
        size_t end = 0;                  // while walking: past the last member
        bool walking = false;
        bool dropped = false;  // the walk blanked a member that no longer runs
    };
    // Calls `hook` on the started, active and enabled members of the walk, in order, as one walk over all
    // behaviours would: one that comes to run meanwhile is called if its place is still ahead. Drops the
    // members that turn out to lack the hook, which the base hook tells by `lack`.
    template <typename Hook>
    void RunHook(HookWalk& walk, bool Behaviour::*lacks, bool& lack, const char* name, Hook hook);
    // A behaviour that runs now comes into the walks of the hooks it may have, in its place.
    void JoinWalks(Behaviour& behaviour);
    static void Join(HookWalk& walk, Behaviour& behaviour);
    static void Place(std::vector<Behaviour*>& members, Behaviour& behaviour);
    void FixedStep();
    void RunSequences();
    void UpdatePresentation();
    void EndOfFrame();
    void FlushDestroys();
    void MarkDestroyed(GameObject& object);
    void MarkDestroyed(GameObject& object, std::vector<GameObject*>& dying);
    void KillComponent(Component& component);
    // Destroys asked for while one lives wait until it ends, so the caller's objects stay in memory.
    class DeferDestroys {
    public:
        explicit DeferDestroys(Engine& engine) : _engine(engine) { ++_engine._deferDepth; }
        ~DeferDestroys() {
            if (--_engine._deferDepth == 0) _engine.EndOfFrame();
        }
        DeferDestroys(const DeferDestroys&) = delete;
        DeferDestroys& operator=(const DeferDestroys&) = delete;

    private:
        Engine& _engine;
    };
    void BeginConstruction() {
        ++_constructionDepth;
        ++_deferDepth;
    }
    void EndConstruction();
    void PerformSceneLoad(const std::string& name);

    struct RunningSequence {
        Sequence::Handle handle;
        Behaviour* owner;
        ObjectId ownerId;
        uint64_t lastResumedFrame;
    };

    std::shared_ptr<SlotTable> _slots = std::make_shared<SlotTable>();
    Time _time;
    Input _input;
    std::unique_ptr<Prefs> _prefs;
    Resources _resources;
    Random _random;
    Random _presentationRandom;
    Physics _physics;
    Tweens _tweens;
    RenderSettings _renderSettings;
    std::unique_ptr<Audio> _audio;
    std::unique_ptr<Haptics> _haptics;
    std::unique_ptr<Analytics> _analytics;
    glm::ivec2 _screenSize;
    bool _simulate = false;

    std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
    // Behaviours in creation order: those not started yet, and those running whose Update / FixedUpdate
    // may do something (a behaviour leaves a walk once its hook turns out to be the empty one of the base).
    std::vector<Behaviour*> _unstarted;
    // Something may have become ready to start since the last pass over _unstarted (a behaviour came,
    // woke, or was enabled or switched on): else a pass would find none to start.
    bool _startsDue = false;
    HookWalk _updaters{&Behaviour::_inUpdateWalk};
    HookWalk _fixedUpdaters{&Behaviour::_inFixedUpdateWalk};
    bool _updatersLack = false;  // a base hook ran: a member of its list lacks it
    bool _fixedUpdatersLack = false;
    std::vector<uint8_t> _roles;  // by component class number: Role bits, 0 while not asked
    std::vector<Collider*> _colliders;
    std::vector<Camera*> _cameras;                 // in the order they were added
    std::vector<Registry> _registries;             // by RegistryId
    std::deque<std::vector<Component*>> _scratch;  // a deque: leasing one more moves none
    size_t _scratchDepth = 0;
    uint64_t _nextComponentSerial = 1;
    VisibilityEvents _visibility;
    std::vector<GameObject*> _activeWalk;  // objects still to visit after an activity change
    std::vector<Component*> _pendingActivation;
    std::vector<std::vector<Component*>> _pendingSpares;
    // Dead and not yet freed: the next flush's share.
    std::vector<GameObject*> _dying;
    std::vector<Component*> _dyingComponents;  // destroyed one by one
    std::vector<GameObject*> _flushObjects;
    std::vector<Component*> _flushComponents;
    std::vector<Behaviour*> _flushHooks;
    int _constructionDepth = 0;
    int _deferDepth = 0;  // >0: destroys wait for the end of the frame
    uint64_t _nextSerial = 1;
    bool _destroysPending = false;
    bool _flushing = false;  // hooks run by a flush queue their destroys for the next one
    bool _inTick = false;
    instance_slots::Table _instances;  // the single instances of this game, by Instance slot

    std::vector<RunningSequence> _sequences;

    std::vector<std::pair<std::string, SceneBuilder>> _scenes;
    std::string _activeScene;
    std::string _pendingScene;
    bool _sceneLoadPending = false;
    struct SceneLoadedSubscription {
        Ref<Component> owner;
        SceneLoadedHandler handler;
    };
    std::vector<SceneLoadedSubscription> _sceneLoaded;
    struct FocusSubscription {
        Ref<Component> owner;
        FocusHandler handler;
    };
    std::vector<FocusSubscription> _focusChanged;
    bool _focused = true;
};

}  // namespace mf
