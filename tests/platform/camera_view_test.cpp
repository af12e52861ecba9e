// What a camera sees, worked out headless: screen rays that meet what the renderer draws at that pixel,
// renderer visibility against the cameras' view volumes, and the reports to the behaviours that listen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/visibility.hpp"

namespace mf {
namespace {

class Watcher : public Behaviour, public VisibilityHandler {
public:
    std::vector<std::string> reports;
    void OnBecameVisible() override { reports.push_back("visible"); }
    void OnBecameInvisible() override { reports.push_back("invisible"); }
};

class CameraViewTest : public ::testing::Test {
protected:
    CameraViewTest() {
        // At the origin, level, looking along +z; 50° high on a 540×960 screen.
        GameObject& object = engine.CreateObject("Main Camera");
        camera = &object.AddComponent<Camera>();
        camera->fieldOfView = 50.f;
        camera->farClip = 100.f;
    }
    MeshRenderer& Box(glm::vec3 position, glm::vec3 scale = glm::vec3(1.f)) {
        GameObject& object = engine.CreateObject("box");
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        return object.AddComponent<MeshRenderer>();
    }
    Engine engine;
    Camera* camera = nullptr;
};

// The renderer draws through the projection and view matrices; a ray through a pixel must hit what is
// drawn at that pixel, for a tilted, turned camera and on any screen shape.
TEST_F(CameraViewTest, ScreenRaysPassThroughWhatIsDrawnAtThatPixel) {
    camera->transform().SetPosition({0.4f, 2.6f, -2.2f});
    camera->transform().SetRotation(Euler(38.f, -12.f, 3.f));
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1024, 600)}) {
        engine.SetScreenSize(screen);
        const glm::vec2 size(screen);
        for (glm::vec2 px : {glm::vec2(0, 0), size, size * 0.5f, glm::vec2(size.x, 0), glm::vec2(37, 811)}) {
            const Camera::Ray ray = camera->ScreenPointToRay(px);
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
            for (float distance : {0.5f, 7.f, 40.f}) {
                const glm::vec3 point = ray.origin + ray.direction * distance;
                const glm::vec4 clip =
                    camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(point, 1.f);
                const glm::vec2 drawn = (glm::vec2(clip) / clip.w + 1.f) * 0.5f * size;
                EXPECT_NEAR(drawn.x, px.x, 0.05f)
                    << screen.x << " " << px.x << "," << px.y << " at " << distance;
                EXPECT_NEAR(drawn.y, px.y, 0.05f)
                    << screen.x << " " << px.x << "," << px.y << " at " << distance;
                const glm::vec3 back = camera->WorldToScreenPoint(point);
                EXPECT_NEAR(back.x, px.x, 0.05f);
                EXPECT_NEAR(back.y, px.y, 0.05f);
            }
        }
    }
}

TEST_F(CameraViewTest, ABoxIsSeenWhenAnyPartOfItIsInsideTheViewVolume) {
    // At depth 10.5 (the far face of a box at 10) the view is ±2.75 wide and ±4.90 high.
    struct Case {
        const char* what;
        glm::vec3 position;
        glm::vec3 scale;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind the camera", {0, 0, -10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 101}, {1, 1, 1}, false},
        {"straddling the far plane", {0, 0, 100.3f}, {1, 1, 1}, true},
        {"off to the right", {3.3f, 0, 10}, {1, 1, 1}, false},
        {"its left edge just inside the right edge", {3.0f, 0, 10}, {1, 1, 1}, true},
        {"above the top", {0, 5.6f, 10}, {1, 1, 1}, false},
        {"around the eye", {0, 0, 0}, {1, 1, 1}, true},
        {"long, from behind to ahead", {0, 0, 0}, {0.1f, 0.1f, 40}, true},
        {"flat (no height) in view", {0, -1, 10}, {2, 0, 2}, true},
        {"a scale of zero in view", {0, 0, 10}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        MeshRenderer& box = Box(c.position, c.scale);
        EXPECT_EQ(box.isVisible(), c.seen) << c.what;
        engine.Destroy(box.gameObject());
    }
}

// Spheres (a blot's or a piece's round bounds) against the same view volume, from a tilted camera.
TEST_F(CameraViewTest, ASphereIsSeenWhileAnyPartOfItIsInsideTheViewVolume) {
    Transform& t = camera->transform();
    t.SetPosition({0.f, 2.6f, 0.f});
    t.SetRotation(Euler(38.f, 0.f, 0.f));
    const glm::vec3 ahead = t.position() + t.forward() * 5.f;
    // At 5 ahead the view is ±2.33 high and ±1.31 wide.
    struct Case {
        const char* what;
        glm::vec3 center;
        float radius;
        bool seen;
    } cases[] = {
        {"ahead", ahead, 0.1f, true},
        {"behind", t.position() - t.forward() * 3.f, 0.3f, false},
        {"behind, but big enough to reach past the near plane", t.position() - t.forward() * 0.3f, 0.4f,
         true},
        {"past the far plane", t.position() + t.forward() * 101.f, 0.5f, false},
        {"off to the right", ahead + t.right() * 2.4f, 0.5f, false},
        {"centre off to the right, rim inside", ahead + t.right() * 2.4f, 1.2f, true},
        {"below the bottom edge", ahead - t.up() * 3.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InViewVolume(*camera, c.center, c.radius), c.seen) << c.what;
        EXPECT_EQ(VisibleToAnyCamera(engine, c.center, c.radius), c.seen) << c.what;
    }
    camera->SetEnabled(false);
    EXPECT_FALSE(VisibleToAnyCamera(engine, ahead, 0.1f)) << "a camera that is off sees nothing";
    camera->SetEnabled(true);
    camera->fieldOfView = 0.f;
    EXPECT_FALSE(InViewVolume(*camera, ahead, 0.1f)) << "a broken projection sees nothing";
}

// Many ask within one frame, so the view is worked out once; every change to what it depends on shows in
// the very next answer.
TEST_F(CameraViewTest, TheAnswerFollowsTheCameraItsRigAndTheScreenAtOnce) {
    GameObject& rig = engine.CreateObject("Rig");
    camera->transform().SetParent(&rig.transform(), false);
    const glm::vec3 ahead{0.f, 0.f, 5.f}, right{2.5f, 0.f, 5.f};
    const MeshRenderer& box = Box(ahead, glm::vec3(0.2f));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool aheadSeen, rightSeen;
    } steps[] = {
        {"as built", [] {}, true, false},
        {"the rig slid right",
         [&] {
             rig.transform().SetPosition({2.5f, 0.f, 0.f});
         },
         false, true},
        {"slid back",
         [&] {
             rig.transform().SetPosition({0.f, 0.f, 0.f});
         },
         true, false},
        {"the rig turned round", [&] { rig.transform().SetRotation(Euler(0.f, 180.f, 0.f)); }, false, false},
        {"turned back", [&] { rig.transform().SetRotation(Euler(0.f, 0.f, 0.f)); }, true, false},
        {"a wide screen",
         [&] {
             engine.SetScreenSize({2000, 960});
         },
         true, true},
        {"a narrow lens", [&] { camera->fieldOfView = 5.f; }, true, false},
        {"the near plane past them", [&] { camera->nearClip = 6.f; }, false, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(InViewVolume(*camera, ahead, 0.1f), step.aheadSeen) << step.what;
        EXPECT_EQ(box.isVisible(), step.aheadSeen) << step.what;
        EXPECT_EQ(VisibleToAnyCamera(engine, right, 0.1f), step.rightSeen) << step.what;
    }
}

TEST_F(CameraViewTest, OnlyShownRenderersAndEnabledCamerasCount) {
    MeshRenderer& box = Box({0, 0, 10});
    ASSERT_TRUE(box.isVisible());
    box.SetVisible(false);
    EXPECT_FALSE(box.isVisible()) << "a hidden renderer";
    box.SetVisible(true);
    box.gameObject().SetActive(false);
    EXPECT_FALSE(box.isVisible()) << "on an inactive object";
    box.gameObject().SetActive(true);

    // Turned away, the only camera sees nothing; a second camera looking the other way does.
    camera->transform().SetRotation(Euler(0.f, 180.f, 0.f));
    EXPECT_FALSE(box.isVisible());
    GameObject& second = engine.CreateObject("second");
    Camera& other = second.AddComponent<Camera>();
    other.depth = -1;  // not the main camera: any camera counts
    EXPECT_TRUE(box.isVisible());
    other.SetEnabled(false);
    EXPECT_FALSE(box.isVisible()) << "a disabled camera";
    other.SetEnabled(true);
    camera->fieldOfView = 0.f;  // a broken projection sees nothing and breaks nothing
    other.fieldOfView = 0.f;
    EXPECT_FALSE(box.isVisible());
    // A sprite lies flat in its object's x-z plane, seen from above.
    camera->fieldOfView = 50.f;
    camera->transform().SetRotation(Euler(90.f, 0.f, 0.f));
    camera->transform().SetPosition({0, 5, 0});
    GameObject& blot = engine.CreateObject("blot");
    SpriteRenderer& sprite = blot.AddComponent<SpriteRenderer>();
    EXPECT_TRUE(sprite.isVisible());
    blot.transform().SetPosition({0, 0, 8});
    EXPECT_FALSE(sprite.isVisible());
}

TEST_F(CameraViewTest, ListenersHearEachChangeOnceAfterTheFirstReport) {
    MeshRenderer& box = Box({0, 0, 10});
    Watcher& watcher = box.gameObject().AddComponent<Watcher>();
    engine.RunFrames(2);
    EXPECT_EQ(watcher.reports, std::vector<std::string>{"visible"}) << "the first frame says which holds";

    box.transform().SetPosition({0, 0, -10});
    engine.RunFrames(3);
    box.transform().SetPosition({0, 0, 10});
    engine.RunFrames(1);
    camera->SetEnabled(false);
    engine.RunFrames(1);
    EXPECT_EQ(watcher.reports, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));

    // An object out of view from the start hears that first; a destroyed camera stops seeing at once.
    camera->SetEnabled(true);
    MeshRenderer& far = Box({0, 0, -5});
    Watcher& late = far.gameObject().AddComponent<Watcher>();
    engine.RunFrames(1);
    EXPECT_EQ(late.reports, std::vector<std::string>{"invisible"});
    engine.Destroy(camera->gameObject());
    engine.RunFrames(1);
    EXPECT_EQ(watcher.reports.back(), "invisible");
    EXPECT_EQ(watcher.reports.size(), 6u) << "seen again when the camera came back, then lost with it";
}

}  // namespace
}  // namespace mf
