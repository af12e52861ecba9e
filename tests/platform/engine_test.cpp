// The engine's contract: the order of hooks, deferred destroy, Ref, guarded hooks, scene loads, fixed
// steps under any time scale and timed sequences.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"

namespace mf {
namespace {

// Runs small scenes on the engine and compares what its hooks did with an exact expected record.
// Most of that record is text: behaviours append "label:hook" to the vector g_events points at,
// which the fixture owns for the length of a test, while other probes keep counts or frame numbers
// in their own fields. A test builds objects, advances time with Tick or RunFrames, then asserts.
// Events from the setup are cleared first where just the later ones matter. The two-engine and
// camera tests build their own engines without the fixture, so g_events is null there.
std::vector<std::string>* g_events = nullptr;

// Logs the hooks it overrides, in call order. It has no OnDisable, so switching one off leaves no
// event, and expected lists count on that. The label is normally set after AddComponent has
// returned, by which time Awake and OnEnable of an active object have run, so those two appear
// under the default "r".
class Recorder : public Behaviour {
public:
    std::string label = "r";
    int updates = 0, fixedUpdates = 0;
    void Awake() override { Log("Awake"); }
    void Start() override { Log("Start"); }
    void OnEnable() override { Log("OnEnable"); }
    void Update() override {
        ++updates;
        Log("Update");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        Log("FixedUpdate");
    }
    void Log(const std::string& what) {
        // The null check lets a Recorder run where no fixture is listening.
        if (g_events) g_events->push_back(label + ":" + what);
    }
};

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Shares one engine and one event list per test. Members are destroyed in reverse order, so events
// goes before engine; TearDown has cleared g_events by then, and a Recorder hook reached while the
// engine is torn down writes nowhere instead of into a dead vector.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    Engine engine;
    std::vector<std::string> events;
};

TEST_F(EngineTest, StartRunsBeforeTheFirstFixedUpdateAndUpdate) {
    auto& r = engine.CreateObject("a").AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent when the object is active, while Start waits for
    // the next tick.
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    events.clear();
    engine.Tick(0.02f);  // exactly one fixed step
    EXPECT_EQ(events, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update"}));
    EXPECT_EQ(r.updates, 1);
}

TEST_F(EngineTest, TemplateFieldsAreSetBeforeAwake) {
    struct Configured : Behaviour {
        int value = 0, seenAtAwake = -1;
        void Awake() override { seenAtAwake = value; }
    };
    // The builder sets value after AddComponent has returned. The 7 can be seen in Awake only if
    // Instantiate holds Awake back until the builder is done; a plain AddComponent on an active
    // object would wake it at once and record 0.
    auto tpl = MakeTemplate("t", [](Engine& e) -> GameObject& {
        GameObject& o = e.CreateObject("t");
        o.AddComponent<Configured>().value = 7;
        return o;
    });
    GameObject& made = engine.Instantiate(tpl);
    EXPECT_EQ(made.GetComponent<Configured>()->seenAtAwake, 7);
}

TEST_F(EngineTest, DestroyIsVisibleAtOnceAndReleasedAtTheEndOfTheFrame) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent.transform());
    Ref<GameObject> refParent(parent), refChild(child);
    // Destroys its victim from inside a frame, where the release is deferred, and looks at the
    // tree straight afterwards. The early return covers the case of a victim that is unset or
    // already gone.
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        bool stillInHierarchy = false;
        void Update() override {
            if (!victim) return;
            GameObject& v = *victim;
            engine().Destroy(v);
            stillInHierarchy = v.transform().childCount() == 1;
        }
    };
    auto& killer = engine.CreateObject("killer").AddComponent<Killer>();
    killer.victim = refParent;
    // Three objects exist here: parent, child and killer. Destroying the parent takes the child
    // along, so one is left, and killer may still be read after the tick.
    const size_t before = engine.objects().size();
    engine.Tick(1.f / 60);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild) << "children die with their parent";
    EXPECT_TRUE(killer.stillInHierarchy) << "the tree stays intact until the end of the frame";
    EXPECT_EQ(engine.objects().size(), before - 2);
    // Access through a dead Ref throws instead of reading released memory. The cast to void
    // discards the value of an expression evaluated just for its throw.
    EXPECT_THROW(static_cast<void>(refParent->name), DeadReferenceError);
}

TEST_F(EngineTest, AThrowingHookIsLoggedWithObjectAndHookAndTheLoopGoesOn) {
    LogCapture log;
    // Created before the good object, so its throw comes earlier in the same walk. Three updates
    // of the Recorder then show that the walk went on, and three error lines show that a behaviour
    // that throws is kept and called again next frame.
    engine.CreateObject("bad apple").AddComponent<Thrower>();
    auto& r = engine.CreateObject("good").AddComponent<Recorder>();
    engine.RunFrames(3);
    EXPECT_EQ(r.updates, 3);
    ASSERT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_NE(log.lines()[0].text.find("'bad apple' (Thrower) Update: boom"), std::string::npos)
        << log.lines()[0].text;
}

TEST_F(EngineTest, AThrowInAnyWalkedHookIsLoggedAndTheWalkGoesOnWithTheNextBehaviour) {
    // Throws from the one hook whose name it was given. The comparison is between a std::string
    // and a C string, so it goes by text, not by address.
    struct HookThrower : Behaviour {
        std::string hook;
        void Fail(const char* name) const {
            if (hook == name) throw std::runtime_error("boom");
        }
        void Start() override { Fail("Start"); }
        void FixedUpdate() override { Fail("FixedUpdate"); }
        void Update() override { Fail("Update"); }
        void OnDestroy() override { Fail("OnDestroy"); }
    };
    struct Counts {
        int starts = 0, fixedUpdates = 0, updates = 0, destroys = 0;
        bool alwaysCurrent = true;
    };
    // Writes outside itself: its memory goes with the flush that runs its OnDestroy.
    struct Counter : Behaviour {
        Counts* counts = nullptr;
        void Seen(int& count) {
            ++count;
            // Latches: once a hook has run with another engine current, or none, the flag stays
            // false, so one check at the end covers the calls of all four hooks.
            counts->alwaysCurrent = counts->alwaysCurrent && Engine::CurrentOrNull() == &engine();
        }
        void Start() override { Seen(counts->starts); }
        void FixedUpdate() override { Seen(counts->fixedUpdates); }
        void Update() override { Seen(counts->updates); }
        void OnDestroy() override { Seen(counts->destroys); }
    };
    for (const char* hook : {"Start", "FixedUpdate", "Update", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        Engine e;
        LogCapture log;
        // Declared after the engine, so it dies first. Counter writes to it through a raw pointer,
        // which holds because the Destroy below runs OnDestroy before the block ends.
        Counts counts;
        GameObject& root = e.CreateObject("root");
        // Two in a row: the walk resumes after each, not just once.
        e.CreateObject("first", &root.transform()).AddComponent<HookThrower>().hook = hook;
        e.CreateObject("second", &root.transform()).AddComponent<HookThrower>().hook = hook;
        e.CreateObject("good", &root.transform()).AddComponent<Counter>().counts = &counts;
        e.Tick(0.02f);    // one fixed step
        e.Destroy(root);  // outside a frame, with no engine current: flushed at once
        EXPECT_FALSE(Engine::HasCurrent());
        EXPECT_EQ(counts.starts, 1);
        EXPECT_EQ(counts.fixedUpdates, 1);
        EXPECT_EQ(counts.updates, 1);
        EXPECT_EQ(counts.destroys, 1);
        EXPECT_TRUE(counts.alwaysCurrent);
        // An assertion that stops the test, since the loop below indexes the first two lines. With
        // one call of the chosen hook per thrower there are exactly two errors, in creation order.
        ASSERT_EQ(log.Count(LogLevel::Error), 2);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(log.lines()[i].text.find("'" + std::string(i == 0 ? "first" : "second") +
                                               "' (HookThrower) " + hook + ": boom"),
                      std::string::npos)
                << log.lines()[i].text;
    }
}

TEST_F(EngineTest, FixedStepsPerRealSecondStayTheSameUnderAnyTimeScale) {
    // The fixed step shrinks with the scale, so the ratio of the two stays put. At 0.05, ten real
    // seconds are 0.5 scaled seconds and the step is 0.001, again 500 steps. The tolerance of one
    // allows for rounding in the accumulated time. A new engine per scale starts the clock from
    // zero.
    for (float scale : {1.f, 0.5f, 0.2f, 0.05f}) {
        Engine e;
        e.time().SetTimeScale(scale);
        e.time().SetFixedDeltaTime(0.02f * scale);
        auto& r = e.CreateObject("r").AddComponent<Recorder>();
        e.RunFrames(600);  // ten real seconds
        EXPECT_NEAR(r.fixedUpdates, 500, 1) << "scale " << scale;
        EXPECT_NEAR(e.time().time(), 10.0 * scale, 1e-3) << "scale " << scale;
    }
}

TEST_F(EngineTest, CatchUpIsBoundedAndFrameTimeIsCapped) {
    auto& r = engine.CreateObject("r").AddComponent<Recorder>();
    // Uncapped, five seconds at 0.02 a step would ask for 250 fixed steps in a single frame.
    engine.Tick(5.f);  // a hitch
    EXPECT_LE(r.fixedUpdates, Time::kMaxFixedStepsPerFrame);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), Time::kMaxDeltaTime);
}

TEST_F(EngineTest, InsideAFixedStepTheFrameTimeIsTheFixedStep) {
    // Both fields start at -1, so a hook that never ran fails the comparison instead of passing by
    // chance.
    struct Probe : Behaviour {
        float inFixed = -1, inUpdate = -1;
        void FixedUpdate() override { inFixed = engine().time().deltaTime(); }
        void Update() override { inUpdate = engine().time().deltaTime(); }
    };
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    engine.time().SetTimeScale(0.5f);
    engine.time().SetFixedDeltaTime(0.01f);
    // At half speed a frame adds about 0.0083 scaled seconds, less than one step of 0.01. Four
    // frames add about 0.033, enough for FixedUpdate to have run.
    engine.RunFrames(4);
    EXPECT_FLOAT_EQ(p.inFixed, 0.01f);
    EXPECT_FLOAT_EQ(p.inUpdate, 0.5f / 60.f);
}

// A sequence that goes through the three kinds of wait in turn and notes the frame in which it
// gets past each. Its parameters are taken by value because a coroutine keeps copies of those in
// its frame; real is not read until two waits have passed, long after the caller's full expression
// has ended.
struct Sequencer : Behaviour {
    std::vector<int> marks;  // frame numbers at which each step ran
    Sequence Run(float scaled, float real) {
        marks.push_back(static_cast<int>(engine().time().frameCount()));
        co_await Wait(scaled);
        marks.push_back(static_cast<int>(engine().time().frameCount()));
        co_await NextFrame();
        marks.push_back(static_cast<int>(engine().time().frameCount()));
        co_await WaitReal(real);
        marks.push_back(static_cast<int>(engine().time().frameCount()));
    }
};

TEST_F(EngineTest, SequencesWaitScaledSecondsOneFrameAndRealSeconds) {
    engine.time().SetTimeScale(0.5f);
    auto& s = engine.CreateObject("s").AddComponent<Sequencer>();
    // Called before any frame has run, so the first mark is frame 0.
    s.StartSequence(s.Run(1.f, 1.f));
    ASSERT_EQ(s.marks.size(), 1u) << "runs at once up to its first wait";
    engine.RunFrames(400);
    // 1 scaled second at half speed is 120 frames; then one frame; then 60 frames of real time.
    EXPECT_EQ(s.marks, (std::vector<int>{0, 120, 121, 181}));
    // Running off the end of the coroutine removes it from the engine's count.
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(EngineTest, ASequenceEndsWithItsObject) {
    auto& s = engine.CreateObject("s").AddComponent<Sequencer>();
    s.StartSequence(s.Run(1.f, 1.f));
    // Ten frames leave the sequence inside its first wait, which takes 60 at normal speed. Its
    // waits add up to 121 frames, so the 200 that follow pass every point at which it could have
    // resumed on a destroyed object.
    engine.RunFrames(10);
    // Outside a frame the destroy is flushed at once, so s must not be used from here on.
    engine.Destroy(s.gameObject());
    engine.RunFrames(200);
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(EngineTest, AWaitOfZeroResumesNextFrameNotTheSameFrame) {
    struct Zero : Behaviour {
        int resumedAt = -1;
        Sequence Run() {
            co_await Wait(0.f);
            resumedAt = static_cast<int>(engine().time().frameCount());
        }
        void Update() override {
            // Matches a single frame, so one sequence is started, from within the Update of frame
            // 3. Its zero wait is already over at that moment, yet it resumes in frame 4.
            if (engine().time().frameCount() == 3) StartSequence(Run());
        }
    };
    auto& z = engine.CreateObject("z").AddComponent<Zero>();
    engine.RunFrames(5);
    EXPECT_EQ(z.resumedAt, 4);
}

// Registers itself in Awake. Reading instance gives the Marker of whichever engine is current, and
// nothing when none is.
struct Marker : Behaviour {
    static inline Instance<Marker> instance;
    void Awake() override { instance = this; }
};

TEST_F(EngineTest, ASceneLoadKeepsSurvivorsAndNotifiesAfterTheNewObjectsWoke) {
    engine.RegisterScene("A", [](Engine& e) { e.CreateObject("a-only"); });
    engine.RegisterScene("B", [](Engine& e) { e.CreateObject("b-only").AddComponent<Marker>(); });
    engine.LoadSceneNow("A");
    GameObject& keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);
    // Added to the surviving object because the subscription below is tied to this behaviour,
    // which has to outlive the change of scene to be notified.
    auto& r = keeper.AddComponent<Recorder>();
    bool markerSetAtNotification = false;
    std::string nameAtNotification;
    // Captures this test's locals by reference, so no scene may be loaded after the body has
    // returned. Finding the Marker here shows two things: B's objects are awake by then, and the
    // engine is current during the notification.
    engine.SubscribeSceneLoaded(r, [&](const SceneInfo& s, LoadSceneMode) {
        markerSetAtNotification = static_cast<bool>(Marker::instance);
        nameAtNotification = s.name;
    });
    // A Ref, not a pointer, because the object is released by the load and must still be asked
    // about afterwards.
    Ref<GameObject> aOnly(engine.FindObject("a-only"));
    ASSERT_TRUE(aOnly);
    // Asks for the load from the middle of an Update walk. It belongs to the outgoing scene, so it
    // goes with the load and cannot ask again.
    struct Loader : Behaviour {
        void Update() override { engine().LoadScene("B"); }
    };
    engine.CreateObject("loader").AddComponent<Loader>();
    engine.Tick(1.f / 60);
    EXPECT_FALSE(aOnly);
    EXPECT_EQ(engine.FindObject("keeper"), &keeper);
    EXPECT_NE(engine.FindObject("b-only"), nullptr);
    EXPECT_EQ(engine.FindObject("loader"), nullptr);
    EXPECT_TRUE(markerSetAtNotification);
    EXPECT_EQ(nameAtNotification, "B");
    EXPECT_EQ(engine.activeSceneName(), "B");
}

// Two engines side by side: each sees its own instance, Current() names the one whose frame runs (also
// when a hook of one ticks the other) and no engine outside frames, and a sequence waits on its own
// engine's clock.
TEST(TwoEngines, InstancesCurrentAndClocksBelongToTheirOwnEngine) {
    Engine first, second;
    EXPECT_FALSE(Engine::HasCurrent()) << "building an engine does not make it current";
    Marker& firstMarker = first.CreateObject("m1").AddComponent<Marker>();
    Marker& secondMarker = second.CreateObject("m2").AddComponent<Marker>();
    EXPECT_FALSE(Marker::instance) << "outside every frame no engine is current";
    {
        Engine::Scope scope(first);
        EXPECT_EQ(Marker::instance.get(), &firstMarker);
        {
            // Scopes nest: leaving the inner one brings back the engine that was current before
            // it, not none.
            Engine::Scope inner(second);
            EXPECT_EQ(Marker::instance.get(), &secondMarker);
        }
        EXPECT_EQ(&Engine::Current(), &first);
    }

    // Notes the current engine and its Marker before and after ticking the other engine, so the
    // second entry shows whether a nested Tick restores what it replaced. The second engine's
    // observer has no other, which ends the nesting after one level.
    struct Observer : Behaviour {
        Engine* other = nullptr;
        std::vector<std::pair<Engine*, Marker*>> seen;
        void Update() override {
            seen.emplace_back(&Engine::Current(), Marker::instance.get());
            if (other) other->Tick(1.f / 60.f);
            seen.emplace_back(&Engine::Current(), Marker::instance.get());
        }
    };
    struct Sleeper : Behaviour {
        int woke = -1;
        // Starts in frame 1, so one second at 60 frames a second ends in frame 61.
        void Start() override { StartSequence(Sleep()); }
        Sequence Sleep() {
            co_await Wait(1.f);
            woke = static_cast<int>(engine().time().frameCount());
        }
    };
    auto& observer = first.CreateObject("o").AddComponent<Observer>();
    observer.other = &second;
    auto& secondObserver = second.CreateObject("o").AddComponent<Observer>();
    auto& sleeper = first.CreateObject("s").AddComponent<Sleeper>();
    first.Tick(1.f / 60.f);
    using Seen = std::vector<std::pair<Engine*, Marker*>>;
    EXPECT_EQ(observer.seen, (Seen{{&first, &firstMarker}, {&first, &firstMarker}}));
    EXPECT_EQ(secondObserver.seen, (Seen{{&second, &secondMarker}, {&second, &secondMarker}}));
    EXPECT_FALSE(Engine::HasCurrent());

    // The second engine runs ten times as fast: the first's sleeper still wakes after one of its seconds.
    observer.other = nullptr;
    // The bound of 70 ends the loop should the sleeper never wake. Were the wait measured on the
    // second engine's clock, its 60 frames would be reached after six rounds and the sleeper would
    // wake around frame 7.
    for (int frame = 2; frame <= 70 && sleeper.woke < 0; ++frame) {
        second.RunFrames(10);
        first.Tick(1.f / 60.f);
    }
    EXPECT_EQ(sleeper.woke, 61);
}

// Has one hook and leaves the others to the base class. It writes to g_events without a null
// check, as UpdateOnly and Toggled do, so it can be used only in tests on the EngineTest fixture.
class FixedOnly : public Behaviour {
public:
    void FixedUpdate() override { g_events->push_back("fixed:FixedUpdate"); }
};
class UpdateOnly : public Behaviour {
public:
    void Update() override { g_events->push_back("update:Update"); }
};

TEST_F(EngineTest, BehavioursWithoutAHookLeaveItsWalkAndTheRestKeepCreationOrder) {
    engine.CreateObject("a").AddComponent<Recorder>().label = "a";
    auto& late = engine.CreateObject("late").AddComponent<Recorder>();
    late.label = "late";
    // Switched off after its Awake but before any frame, so its Start is still owed and comes once
    // it is enabled again.
    late.SetEnabled(false);
    engine.CreateObject("fixed").AddComponent<FixedOnly>();
    engine.CreateObject("update").AddComponent<UpdateOnly>();
    engine.CreateObject("bare").AddComponent<Behaviour>();
    // Gives the walks time to drop the behaviours that lack their hook. It also leaves 0.01
    // seconds over: 3/60 is 0.05, of which two steps use 0.04. The tick of 0.02 below makes that
    // 0.03, which is one step.
    engine.RunFrames(3);
    events.clear();
    // Enabled after the others' walks dropped the ones without the hook: still in its place.
    late.SetEnabled(true);
    engine.CreateObject("b").AddComponent<Recorder>().label = "b";  // named after its Awake
    engine.Tick(0.02f);
    // Every Start comes before the first FixedUpdate, and every FixedUpdate before the first
    // Update. "a" is missing from the starts because it had its own in the earlier frames.
    EXPECT_EQ(events, (std::vector<std::string>{"late:OnEnable", "r:Awake", "r:OnEnable", "late:Start",
                                                "b:Start", "a:FixedUpdate", "late:FixedUpdate",
                                                "fixed:FixedUpdate", "b:FixedUpdate", "a:Update",
                                                "late:Update", "update:Update", "b:Update"}));
}

// Once armed, switches its targets on from its next FixedUpdate.
class Waker : public Recorder {
public:
    // Switched on in this order, which is the order of the OnEnable events. The pointers do not
    // own their targets.
    std::vector<Behaviour*> targets;
    bool armed = false;
    void FixedUpdate() override {
        Recorder::FixedUpdate();
        if (!armed) return;
        // Cleared before the loop, so a second fixed step does not switch the targets on again.
        armed = false;
        for (Behaviour* b : targets)
            b->SetEnabled(true);
    }
};

TEST_F(EngineTest, ABehaviourSwitchedBackOnMidWalkIsCalledThereOnlyIfItsPlaceIsAhead) {
    auto& behind = engine.CreateObject("behind").AddComponent<Recorder>();
    behind.label = "behind";
    auto& waker = engine.CreateObject("waker").AddComponent<Waker>();
    waker.label = "waker";
    auto& ahead = engine.CreateObject("ahead").AddComponent<Recorder>();
    ahead.label = "ahead";
    // The waker stands between the two in creation order. When it acts, the FixedUpdate walk has
    // passed "behind" and not yet reached "ahead", so "ahead" gets that step and "behind" waits
    // for the next frame's. The Update walk starts later and finds both.
    waker.targets = {&ahead, &behind};
    engine.RunFrames(1);
    behind.SetEnabled(false);
    ahead.SetEnabled(false);
    engine.RunFrames(2);  // long enough to leave every walk
    events.clear();
    waker.armed = true;
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "waker:FixedUpdate", "ahead:OnEnable", "behind:OnEnable", "ahead:FixedUpdate",
                          "behind:Update", "waker:Update", "ahead:Update",  // the first frame
                          "behind:FixedUpdate", "waker:FixedUpdate", "ahead:FixedUpdate", "behind:Update",
                          "waker:Update", "ahead:Update"}));
}

// Hands over to the base hook on its second call, which takes it out of that walk for good.
class QuitsAfterTwo : public Behaviour {
public:
    // The base hook is the sign that a behaviour has nothing to do in that walk. An override that
    // should go on being called must therefore not call it. The two hooks count separately, as
    // leaving one walk does not affect the other.
    int updates = 0, fixedUpdates = 0;
    void Update() override {
        if (++updates == 2) Behaviour::Update();
    }
    void FixedUpdate() override {
        if (++fixedUpdates == 2) Behaviour::FixedUpdate();
    }
};

TEST_F(EngineTest, ABehaviourThatReachesTheBaseHookIsCalledNoMoreByThatWalkAlone) {
    auto& early = engine.CreateObject("early").AddComponent<QuitsAfterTwo>();
    engine.RunFrames(1);
    auto& late = engine.CreateObject("late").AddComponent<QuitsAfterTwo>();
    // In the Update walk "early" makes its second call in the first of these frames and "late" in
    // the second, so the walk loses an entry in two successive frames while the other is still in
    // it or leaving.
    engine.RunFrames(6);
    for (const QuitsAfterTwo* q : {&early, &late}) {
        EXPECT_EQ(q->updates, 2);
        EXPECT_EQ(q->fixedUpdates, 2);
    }
    auto& fresh = engine.CreateObject("fresh").AddComponent<Recorder>();
    engine.RunFrames(2);
    EXPECT_EQ(fresh.updates, 2) << "one who has the hook stays";
}

class Toggled : public Behaviour {
public:
    std::string label;
    void OnEnable() override { g_events->push_back(label + ":OnEnable"); }
    void OnDisable() override { g_events->push_back(label + ":OnDisable"); }
};

TEST_F(EngineTest, SwitchingAnObjectOffAndOnTellsItAndTheChildrenThatFollowIt) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent.transform());
    GameObject& off = engine.CreateObject("off", &parent.transform());
    // The label is still empty when OnEnable runs inside AddComponent; the clear below drops those
    // events.
    parent.AddComponent<Toggled>().label = "parent";
    child.AddComponent<Toggled>().label = "child";
    off.AddComponent<Toggled>().label = "off";
    off.SetActive(false);
    events.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // "off" was off itself: neither change reaches it.
    EXPECT_EQ(events, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable", "parent:OnEnable",
                                                "child:OnEnable"}));
    events.clear();
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"child:OnDisable", "child:OnEnable"}));
}

TEST_F(EngineTest, InactiveObjectsWakeWhenActivatedAndStopUpdating) {
    GameObject& o = engine.CreateObject("o");
    o.SetActive(false);
    // Added to an inactive object, so AddComponent returns without calling Awake. Activation makes
    // up for it, and Awake is then the first event.
    auto& r = o.AddComponent<Recorder>();
    engine.RunFrames(2);
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    engine.RunFrames(1);
    o.SetActive(false);
    engine.RunFrames(3);
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(events.front(), "r:Awake");
}

// Switches another object on from its Update, on the frame it is told.
class Switcher : public Behaviour {
public:
    // Must still be alive on the chosen frame. The default of -1 for onFrame matches no frame, so
    // an unset Switcher does nothing.
    GameObject* target = nullptr;
    int onFrame = -1;
    void Update() override {
        if (static_cast<int>(engine().time().frameCount()) == onFrame) target->SetActive(true);
    }
};

// Frames in which nothing could start pass the waiting behaviours by; each way of readying one must
// still see it started before its first step and frame.
TEST_F(EngineTest, AWaitingBehaviourStartsAfterWhateverReadiesItAndBeforeItsFirstHooks) {
    // The way in which a Recorder that is being held back gets released. The name is more than a
    // label: the loop below compares it to decide what holds the Recorder back in the first place.
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject& holder, GameObject& parent, Recorder&)> ready;
    };
    const Case cases[] = {
        {"its object switched on",
         [](Engine&, GameObject& holder, GameObject&, Recorder&) { holder.SetActive(true); }},
        {"its parent switched on",
         [](Engine&, GameObject&, GameObject& parent, Recorder&) { parent.SetActive(true); }},
        {"moved out from under an inactive parent",
         [](Engine&, GameObject& holder, GameObject&, Recorder&) { holder.transform().SetParent(nullptr); }},
        {"enabled", [](Engine&, GameObject&, GameObject&, Recorder& r) { r.SetEnabled(true); }},
        {"switched on by another's Update",
         [](Engine& e, GameObject& holder, GameObject&, Recorder&) {
             auto& s = e.CreateObject("switcher").AddComponent<Switcher>();
             s.target = &holder;
             // Three frames have run, so this is frame 5. Frame 4 passes with nothing ready to
             // start. The switcher was created after the holder, so in frame 5 it acts when the
             // holder's place in the Update walk is past, and the Start falls into the tick that
             // follows.
             s.onFrame = static_cast<int>(e.time().frameCount()) + 2;
             e.RunFrames(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        GameObject& parent = e.CreateObject("parent");
        GameObject& holder = e.CreateObject("holder", &parent.transform());
        auto& r = holder.AddComponent<Recorder>();
        const std::string name = c.name;
        // The two cases left for the last branch both switch the parent off; one gets it back on,
        // the other moves the holder away from it.
        if (name == "enabled")
            r.SetEnabled(false);
        else if (name == "its object switched on" || name == "switched on by another's Update")
            holder.SetActive(false);
        else
            parent.SetActive(false);
        e.RunFrames(3);
        events.clear();
        c.ready(e, holder, parent, r);
        // One fixed step in every case. After three frames 0.01 seconds are left over, and after
        // the five of the switcher case about 0.003; adding 0.02 passes one step but not two.
        e.Tick(0.02f);
        std::vector<std::string> own;
        for (const std::string& event : events)
            if (event.rfind("r:", 0) == 0 && event != "r:Awake" && event != "r:OnEnable")
                own.push_back(event);
        EXPECT_EQ(own, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update"}));
    }
}

TEST_F(EngineTest, TransformsKeepChildOrderAndWorldPositionOnReparent) {
    GameObject& a = engine.CreateObject("a");
    a.transform().SetPosition({1, 2, 3});
    a.transform().SetLocalScale({2, 2, 2});
    GameObject& b = engine.CreateObject("b");
    b.transform().SetPosition({5, 0, 0});
    // The world position is kept, so the local one is worked out anew from the parent's position
    // and scale: (5-1)/2 is 2, (0-2)/2 is -1 and (0-3)/2 is -1.5.
    b.transform().SetParent(&a.transform());
    EXPECT_TRUE(Approximately(b.transform().position(), glm::vec3(5, 0, 0)));
    EXPECT_TRUE(Approximately(b.transform().localPosition(), glm::vec3(2, -1, -1.5f)));
    GameObject& c = engine.CreateObject("c", &a.transform());
    // Created after b and so behind it; this moves it to index 0 and b to 1. Index 2 is then the
    // first one out of range.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(&a.transform().GetChild(0), &c.transform());
    EXPECT_EQ(&a.transform().GetChild(1), &b.transform());
    EXPECT_THROW(a.transform().GetChild(2), std::out_of_range);
    // A position that is not finite is refused with an exception, so a NaN cannot spread to the
    // children through the parent's transform.
    EXPECT_THROW(b.transform().SetPosition({NAN, 0, 0}), std::domain_error);
    EXPECT_EQ(a.transform().Find("c"), &c.transform());
}

}  // namespace
}  // namespace mf

namespace mf {
namespace {

// The deepest enabled camera; a camera that dies or is switched off is never handed out.
TEST(MainCamera, DeepestEnabledCameraAndNeverADeadOne) {
    Engine engine;
    EXPECT_EQ(engine.mainCamera(), nullptr);
    Camera& low = engine.CreateObject("low").AddComponent<Camera>();
    Camera& high = engine.CreateObject("high").AddComponent<Camera>();
    high.depth = 1.f;
    EXPECT_EQ(engine.mainCamera(), &high);
    high.SetEnabled(false);
    EXPECT_EQ(engine.mainCamera(), &low);
    high.SetEnabled(true);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(engine.mainCamera(), &high);
    // No frame is running, so the camera is released here and high must not be used again.
    engine.Destroy(high.gameObject());
    EXPECT_EQ(engine.mainCamera(), &low) << "destroyed is visible at once";
    low.gameObject().SetActive(false);
    EXPECT_EQ(engine.mainCamera(), nullptr);
}

// Of equal depths the camera on the earliest object wins, whenever it was added; a depth counts as
// soon as it is written.
TEST(MainCamera, OfEqualDepthsTheEarliestObjectsAndDepthsReadAsTheyStand) {
    Engine engine;
    GameObject& first = engine.CreateObject("first");
    Camera& second = engine.CreateObject("second").AddComponent<Camera>();
    // Added after the second object's camera, yet it wins, because ties go by the object's
    // creation and not by the component's. Between two cameras on one object the one added first
    // wins.
    Camera& onFirst = first.AddComponent<Camera>();
    Camera& alsoOnFirst = first.AddComponent<Camera>();
    EXPECT_EQ(engine.mainCamera(), &onFirst);
    onFirst.SetEnabled(false);
    EXPECT_EQ(engine.mainCamera(), &alsoOnFirst);
    // Coming back does not put it at the end of the order: it is again ahead of alsoOnFirst.
    onFirst.SetEnabled(true);
    EXPECT_EQ(engine.mainCamera(), &onFirst) << "back in its place";
    second.depth = 2;
    EXPECT_EQ(engine.mainCamera(), &second);
    alsoOnFirst.depth = 3;
    EXPECT_EQ(engine.mainCamera(), &alsoOnFirst);
    // Takes out two cameras at once, including the deepest with 3, so the answer falls to depth 2.
    first.SetActive(false);
    EXPECT_EQ(engine.mainCamera(), &second);
}

// Each change after an answer counts at the next ask: a camera that comes, one switched off through
// its parent, a depth lowered, a camera destroyed on its own.
TEST(MainCamera, EveryChangeSinceTheLastAnswerCounts) {
    Engine engine;
    Camera& base = engine.CreateObject("base").AddComponent<Camera>();
    EXPECT_EQ(engine.mainCamera(), &base);
    GameObject& rig = engine.CreateObject("rig");
    Camera& onRig = engine.CreateObject("onRig", &rig.transform()).AddComponent<Camera>();
    onRig.depth = 1;
    EXPECT_EQ(engine.mainCamera(), &onRig) << "a camera that came";
    rig.SetActive(false);
    EXPECT_EQ(engine.mainCamera(), &base) << "switched off through its parent";
    rig.SetActive(true);
    EXPECT_EQ(engine.mainCamera(), &onRig);
    onRig.depth = -1;
    EXPECT_EQ(engine.mainCamera(), &base) << "a depth lowered";
    onRig.depth = 2;
    EXPECT_EQ(engine.mainCamera(), &onRig);
    // Destroys the component alone and leaves its object. The question is asked once right away
    // and once more after a frame, so neither answer may go back to the released camera.
    engine.Destroy(onRig);
    EXPECT_EQ(engine.mainCamera(), &base) << "destroyed on its own";
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(engine.mainCamera(), &base) << "after its flush";
    Camera& late = engine.CreateObject("late").AddComponent<Camera>();
    // Written after the camera was added and with no question asked in between, so the answer
    // after the tick has to take in both the new camera and its new depth.
    late.depth = 5;
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(engine.mainCamera(), &late);
}

}  // namespace
}  // namespace mf
