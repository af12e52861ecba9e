#pragma once
// The headless backend: no window, no audio, a virtual frame clock. Runs as fast as the machine allows,
// so a seeded run with scripted input replays exactly.

#include "platform/backend.hpp"

namespace mf {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float framesPerSecond = 60.f) : _frameSeconds(1.f / framesPerSecond) {}
    bool PollEvents(Engine&) override { return true; }
    float FrameSeconds() override { return _frameSeconds; }
    void Render(Engine&) override {}

private:
    float _frameSeconds;
};

}  // namespace mf
