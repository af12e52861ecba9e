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
    if (!_filter) return;
    InputFrame frame = latched();
    _filter(frame);
    _held = frame.held;
    _down = frame.down;
    _up = frame.up;
    _space = frame.space;
    _position = frame.position;
    // The next frame's press and release are judged from the replaced state.
    _rawHeld = frame.held;
    _rawPosition = frame.position;
}

}  // namespace mf
