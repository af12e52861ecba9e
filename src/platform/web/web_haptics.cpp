/*
 * Holds a pulse to between 0 and 1000 milliseconds before passing it to JavaScript: 3000 becomes
 * 1000.
 */
#include "platform/web/web_haptics.hpp"

#include <emscripten.h>

#include <algorithm>

namespace mf::web {

namespace {
EM_JS(void, mf_vibrate, (int milliseconds), {
    if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate(milliseconds);
});
}  // namespace

void WebHaptics::Vibrate(int milliseconds) {
    mf_vibrate(std::clamp(milliseconds, 0, 1000));
}

}  // namespace mf::web
