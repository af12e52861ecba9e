#pragma once
// Vibration requests: one pulse of n milliseconds, sent to the haptics backend only while the player's
// vibration setting is on.

namespace mf {

struct Vibration {
    static void Pulse(int milliseconds);
};

}  // namespace mf
