#pragma once
// A real window on software GL without a display (SDL_VIDEODRIVER=offscreen, set by the test target),
// an engine to draw, and the drawn pixels to look at.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "content/sprites.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace mf::sdltest {

struct Rgb {
    int r, g, b;
};

class SdlFixture : public ::testing::Test {
protected:
    explicit SdlFixture(glm::ivec2 screen = {540, 960}) {
        EngineConfig config;
        config.screenSize = screen;
        engine = std::make_unique<Engine>(config);
        scope.emplace(*engine);
        SdlBackendOptions options;
        options.windowSize = screen;
        options.vsync = false;
        options.audio = false;
        options.sprites = &GameSprites();
        backend = std::make_unique<sdl::SdlBackend>(*engine, options);
    }

    // A camera at the origin looking along +z, level: what stands at (0, 0, z) lands on the centre.
    Camera& AddCamera(Color background = Color(0.2f, 0.3f, 0.8f, 1.f)) {
        GameObject& object = engine->CreateObject("Main Camera");
        Camera& camera = object.AddComponent<Camera>();
        camera.backgroundColor = background;
        engine->renderSettings().fog = false;
        return camera;
    }

    MeshRenderer& AddMesh(PrimitiveMesh mesh, glm::vec3 position, glm::vec3 scale, Color color) {
        GameObject& object = engine->CreateObject("Mesh");
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.color = color;
        return renderer;
    }

    // One frame of the game, then drawn.
    void Frame() {
        engine->Tick(1.f / 60.f);
        backend->Render(*engine);
    }

    // The pixel at (x, y) counted from the top-left of the last frame.
    Rgb Pixel(int x, int y) {
        if (rgba.empty()) ReadBack();
        const size_t i = (static_cast<size_t>(y) * size.x + x) * 4;
        return {rgba.at(i), rgba.at(i + 1), rgba.at(i + 2)};
    }
    void ReadBack() { ASSERT_TRUE(backend->renderer().ReadPixels(rgba, size)); }
    // Pixels of the last frame close to `c` (each channel within `tolerance`).
    int CountNear(Rgb c, int tolerance) {
        if (rgba.empty()) ReadBack();
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - c.r) <= tolerance && std::abs(rgba[i + 1] - c.g) <= tolerance &&
                std::abs(rgba[i + 2] - c.b) <= tolerance)
                ++n;
        return n;
    }

    std::unique_ptr<Engine> engine;
    std::optional<Engine::Scope> scope;
    std::unique_ptr<sdl::SdlBackend> backend;
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0, 0};
};

inline Rgb ToRgb(Color c) {
    return {static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f),
            static_cast<int>(c.b * 255.f + 0.5f)};
}

inline void ExpectNear(Rgb actual, Rgb expected, int tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

}  // namespace mf::sdltest
