#include "platform/input.hpp"

namespace mf {

void Input::SetPointer(bool held, glm::vec2 positionPx) {
    _rawPosition = positionPx;
    if (held && !_rawHeld) _rawDownSeen = true;
    if (!held && _rawHeld) _rawUpSeen = true;
    _rawHeld = held;
}

void Input::Latch() {
    // A press and release within one frame still counts as a press (and a release).
    _down = _rawDownSeen;
    _up = _rawUpSeen;
    _held = _rawHeld;
    _position = _rawPosition;
    _space = _rawSpace;
    _rawDownSeen = _rawUpSeen = _rawSpace = false;
}

}  // namespace mf
