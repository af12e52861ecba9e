// The camera's field of view by screen shape: taller phones see the same width of track as a 9:16 one,
// wide windows see no wider than the cap, and a broken screen size leaves the view as set.

#include "content/camera_lens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {
namespace {

float HorizontalDegrees(float verticalDegrees, float aspect) {
    return glm::degrees(2.f * std::atan(std::tan(glm::radians(verticalDegrees) * 0.5f) * aspect));
}

TEST(CameraLens, TallScreensKeepTheTrackWidthAndWideOnesAreCapped) {
    CameraLens lens;
    const float reference = HorizontalDegrees(lens.fieldOfView, lens.referenceAspect);
    const struct {
        float width, height;
        float horizontal;  // expected horizontal view, degrees
    } cases[] = {
        {540.f, 960.f, reference},   // the reference phone: as set
        {480.f, 1040.f, reference},  // 9:19.5
        {480.f, 1120.f, reference},  // 9:21
        {960.f, 540.f, lens.maxHorizontalFieldOfView},
        {2400.f, 540.f, lens.maxHorizontalFieldOfView},
    };
    for (const auto& c : cases) {
        const float aspect = c.width / c.height;
        const float vertical = lens.FieldOfViewFor(aspect);
        EXPECT_NEAR(HorizontalDegrees(vertical, aspect), c.horizontal, 0.01f) << c.width << "x" << c.height;
        EXPECT_LE(vertical, 90.f);
    }
    EXPECT_EQ(lens.FieldOfViewFor(540.f / 960.f), lens.fieldOfView);
    // A little wider than the reference but under the cap: the view as set.
    EXPECT_EQ(lens.FieldOfViewFor(0.75f), lens.fieldOfView);
    for (const float broken : {0.f, -1.f, std::numeric_limits<float>::infinity(), std::nanf("")})
        EXPECT_EQ(lens.FieldOfViewFor(broken), lens.fieldOfView) << broken;
}

TEST(CameraLens, TheViewFollowsAResizedScreenAndARetunedLensFrameByFrame) {
    Engine engine;
    Engine::Scope scope{engine};
    GameObject& object = engine.CreateObject("camera");
    Camera& camera = object.AddComponent<Camera>();
    CameraLens& lens = object.AddComponent<CameraLens>();
    Camera& overlay = engine.CreateObject("overlay").AddComponent<Camera>();
    lens.followers.emplace_back(overlay);
    const auto expectView = [&](const char* after) {
        const glm::vec2 screen(engine.screenSize());
        const float fov = lens.FieldOfViewFor(screen.x / screen.y);
        EXPECT_EQ(camera.fieldOfView, fov) << after;
        EXPECT_EQ(overlay.fieldOfView, fov) << after;
    };
    engine.RunFrames(1);
    expectView("the first frame");
    engine.SetScreenSize({960, 540});
    engine.RunFrames(1);
    expectView("a resize");
    lens.fieldOfView = 30.f;  // under what the cap allows this wide screen
    engine.RunFrames(1);
    expectView("a new field of view");
    lens.maxHorizontalFieldOfView = 50.f;
    engine.RunFrames(1);
    expectView("a new cap");
    engine.SetScreenSize({480, 1120});
    engine.RunFrames(1);
    expectView("a tall screen");
    lens.referenceAspect = 0.5f;
    engine.RunFrames(1);
    expectView("a new reference shape");
    camera.fieldOfView = overlay.fieldOfView = 10.f;
    engine.RunFrames(1);
    expectView("the cameras were set from outside");
}

}  // namespace
}  // namespace mf
