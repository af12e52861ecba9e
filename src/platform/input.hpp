#pragma once
// Input contract: the primary pointer (held, position in pixels from the bottom-left corner of the
// screen, y up, as a phone reports it) and the Space key. Backends and scripts write the raw state at
// any time; the engine latches it once at the start of each frame, so a whole frame sees one state.

#include <glm/glm.hpp>

namespace mf {

class Input {
public:
    // What the game reads (latched for the frame).
    bool pointerHeld() const { return _held; }
    glm::vec2 pointerPosition() const { return _position; }
    bool pointerDown() const { return _down; }  // went down this frame
    bool pointerUp() const { return _up; }      // went up this frame
    bool spaceDown() const { return _space; }   // Space pressed this frame

    // What backends and scripts write.
    void SetPointer(bool held, glm::vec2 positionPx);
    void MovePointer(glm::vec2 positionPx) { _rawPosition = positionPx; }
    void PressPointer(glm::vec2 positionPx) { SetPointer(true, positionPx); }
    void ReleasePointer() { SetPointer(false, _rawPosition); }
    void PressSpace() { _rawSpace = true; }

    // Called by the engine at the start of a frame.
    void Latch();

private:
    bool _held = false, _down = false, _up = false, _space = false;
    glm::vec2 _position{0.f};
    bool _rawHeld = false, _rawDownSeen = false, _rawUpSeen = false, _rawSpace = false;
    glm::vec2 _rawPosition{0.f};
};

}  // namespace mf
