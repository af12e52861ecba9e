/*
 * Start hands the analytics service a callback; when it runs, OnInitializedDefault lets the splash
 * screen move on and opens the first session. Focus changes then open and close sessions once
 * gameLaunched is set. Sessions are linked only through preference keys: a start reads the last
 * stop time and a stop reads the last start time, and each stores its own time for the other.
 */
#include "analytics/event_init.hpp"

#include <climits>
#include <cmath>
#include <sstream>

#include "analytics/proto_events.hpp"
#include "flow/splash_logo.hpp"
#include "platform/log.hpp"

namespace mf {

namespace {

std::string DecimalText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// A stored time or count the game never writes (0 or below) counts as absent.
int StoredPositive(const Prefs& prefs, const char* key) {
    const int value = prefs.GetInt(key, 0);
    return value > 0 ? value : 0;
}

}  // namespace

void EventInit::Awake() {
    instance = this;
    engine().SubscribeFocusChanged(*this, [this](bool hasFocus) { OnApplicationFocus(hasFocus); });
}

void EventInit::Start() {
    if (analyticsInitialized) return;
    analyticsInitialized = true;
    // The callback may run after this component is gone, so it holds a Ref and tests it first.
    engine().analytics().Initialize([self = Ref<EventInit>(this)] {
        Log::Debug("analytics SDK initialised");
        if (self) self->OnInitializedDefault();
    });
}

void EventInit::OnInitializedDefault() {
    // Set before the work below, so a repeated callback cannot count a second session.
    if (brindleInitialized) return;
    brindleInitialized = true;
    if (SplashLogo::instance) SplashLogo::instance->canSwitchScene = true;
    Log::Debug("---> Game Init <---");
    OnSessionStart();
}

void EventInit::OnSessionStart() {
    Log::Debug("--------- SESSION START ---------");
    Prefs& prefs = engine().prefs();
    const int stored = StoredPositive(prefs, kSessionNumberKey);
    int session = 1;
    if (stored != 0) {
        // A stored 4 gives session 5; INT_MAX stays put, as adding one would overflow.
        session = stored < INT_MAX ? stored + 1 : INT_MAX;
    } else {
        ProtoEvents::FirstTimeLaunch();
    }
    ProtoEvents::GameLaunch(session);
    const int now = GetTimestampSecond();
    if (const int stop = StoredPositive(prefs, kLastTimestampStopKey); stop != 0) {
        // Subtracted in double, since a float cannot hold present-day timestamps to the second. A
        // stop at 1000 and a start at 1090 give 1.5 minutes; a clock set back gives a negative
        // value.
        const float minutes = static_cast<float>((static_cast<double>(now) - stop) / 60.0);
        Log::Debug("---> delayMinute from last offline time " + DecimalText(minutes));
        ProtoEvents::SessionStartOffline(session, minutes);
    }
    prefs.SetInts({{kLastTimestampStartKey, now}, {kSessionNumberKey, session}});
}

void EventInit::OnSessionStop() {
    Log::Debug("--------- SESSION STOP ---------");
    Prefs& prefs = engine().prefs();
    const int session = StoredPositive(prefs, kSessionNumberKey);
    const int now = GetTimestampSecond();
    prefs.SetInt(kLastTimestampStopKey, now);
    if (const int start = StoredPositive(prefs, kLastTimestampStartKey); start != 0) {
        const float seconds = static_cast<float>(static_cast<double>(now) - start);
        Log::Debug("---> delaySecond of online time " + DecimalText(seconds));
        ProtoEvents::SessionStartOnline(session, seconds);
    }
}

void EventInit::OnApplicationFocus(bool hasFocus) {
    // Until launch the first session belongs to OnInitializedDefault; a focus change acting here
    // would count an extra one.
    if (!gameLaunched) return;
    if (hasFocus)
        OnSessionStart();
    else
        OnSessionStop();
}

int EventInit::GetTimestampSecond() const {
    // The negated test below also turns NaN into 0, which StoredPositive later reads as absent.
    const double seconds = std::trunc(engine().time().utcSeconds());
    // Past 2038 an int no longer holds the time: the counters saturate instead of wrapping.
    if (!(seconds > 0.0)) return 0;
    return seconds < static_cast<double>(INT_MAX) ? static_cast<int>(seconds) : INT_MAX;
}

}  // namespace mf
