#pragma once
// Haptics backend contract: one vibration pulse of n milliseconds. Backends without a motor log it.

#include <string>
#include <vector>

#include "platform/log.hpp"

namespace mf {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

class RecordingHaptics : public Haptics {
public:
    void Vibrate(int milliseconds) override {
        Log::Debug("haptics: pulse of " + std::to_string(milliseconds) + " ms");
        if (pulses.size() < 4096) pulses.push_back(milliseconds);
    }
    std::vector<int> pulses;
};

}  // namespace mf
