#pragma once
// Input contract: the primary pointer (held, position in pixels from the bottom-left corner of the
// screen, y up, as a phone reports it) and the Space key. Backends and scripts write the raw state at
// any time; the engine latches it once at the start of each frame, so a whole frame sees one state.

#include <functional>

#include <glm/glm.hpp>

namespace mf {

// One frame's latched input: all the game reads of the pointer and the keys.
struct InputFrame {
    bool held = false, down = false, up = false, space = false;
    glm::vec2 position{0.f};
    bool operator==(const InputFrame&) const = default;
};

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
    InputFrame latched() const { return {_held, _down, _up, _space, _position}; }
    // Sees, and may replace, every frame's input as it is latched: a recording writes it down, a
    // replay puts the recorded frame in place of whatever the backend wrote.
    using LatchFilter = std::function<void(InputFrame&)>;
    void SetLatchFilter(LatchFilter filter) { _filter = std::move(filter); }

private:
    bool _held = false, _down = false, _up = false, _space = false;
    glm::vec2 _position{0.f};
    bool _rawHeld = false, _rawDownSeen = false, _rawUpSeen = false, _rawSpace = false;
    glm::vec2 _rawPosition{0.f};
    LatchFilter _filter;
};

}  // namespace mf
