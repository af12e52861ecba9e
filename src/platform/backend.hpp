#pragma once
// Backend contract. A backend owns the window (or its absence) and hands the loop its time:
//   - PollEvents: pump OS events into the engine's Input (pointer in pixels from the bottom-left corner,
//     y up; the Space key) and keep the engine's screen size current; false once the player quits;
//   - FrameSeconds: the real duration of the frame that just passed (headless: exactly 1/60 s);
//   - Render: draw every presentation component of the engine (headless: nothing);
//   - SaveScreenshot: write the last rendered frame as a PNG (headless: false, nothing rendered);
//   - DrawingSummary: what an average frame drew, for frame-rate reports (headless: nothing).
// The game logic never sees a backend; only src/app does.

#include <string>

namespace mf {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool PollEvents(Engine& engine) = 0;
    virtual float FrameSeconds() = 0;
    virtual void Render(Engine& engine) = 0;
    virtual bool SaveScreenshot(Engine& /*engine*/, const std::string& /*pngPath*/) { return false; }
    virtual std::string DrawingSummary() const { return {}; }
};

}  // namespace mf
