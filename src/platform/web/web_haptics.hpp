#pragma once
// Vibration through the browser's vibrate call, where the phone has a motor and the browser allows it;
// elsewhere a pulse does nothing.

#include "platform/haptics.hpp"

namespace mf::web {

class WebHaptics : public Haptics {
public:
    void Vibrate(int milliseconds) override;
};

}  // namespace mf::web
