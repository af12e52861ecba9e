// One renderer for the desktop and the browser: the context's version string picks the GLSL dialect,
// and every program builds and draws on an OpenGL ES 3.0 context as it does on 3.3 core.

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/gl_api.hpp"
#include "platform/sdl/gl_renderer.hpp"
#include "platform/ui.hpp"

namespace mf::sdl {
namespace {

TEST(GlDialect, VersionStringsNameTheDialectAndWhetherItIsEnough) {
    struct Case {
        const char* version;
        bool es;
        int major, minor;
        bool enough;
    };
    // The bar differs by dialect: desktop 3.1 is too old while ES 3.0 is enough. The version is
    // the first number in the string, not the ones in brackets, as the browser strings with a
    // second version inside show.
    for (const Case& c : {
             Case{"4.5 (Core Profile) Mesa 22.3.6", false, 4, 5, true},
             Case{"3.3.0 NVIDIA 535.54", false, 3, 3, true},
             Case{"3.1 Mesa 22.3.6", false, 3, 1, false},
             Case{"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", true, 3, 0, true},
             Case{"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, true},
             Case{"OpenGL ES-CM 1.1", true, 1, 1, false},
             Case{"OpenGL ES 2.0 (WebGL 1.0)", true, 2, 0, false},
             Case{"", false, 0, 0, false},
         }) {
        SCOPED_TRACE(c.version);
        const GlContextVersion v = ParseGlVersion(c.version);
        EXPECT_EQ(v.es, c.es);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        // The problem comes back as text, and an empty text means the context will do.
        EXPECT_EQ(GlVersionProblem(v).empty(), c.enough);
    }
    EXPECT_FALSE(GlVersionProblem(ParseGlVersion(nullptr)).empty());  // no context at all
}

TEST(GlDialect, EsShadersSayTheirVersionFirstAndGiveFloatsAPrecision) {
    const std::string es = GlslPrefix({true, 3, 0});
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. GLSL accepts nothing but blanks and comments ahead of the version line.
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    // Fragment shaders in GLSL ES have no default precision for floats, so without this line a
    // plain float would not compile.
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    // A 4.5 context still gets 330: on the desktop the shaders are written for one version,
    // whatever the driver offers.
    EXPECT_EQ(GlslPrefix({false, 4, 5}), "#version 330 core\n");
}

// A window with an OpenGL ES 3.0 context, as a browser's WebGL 2 offers; skipped on a driver without ES.
class EsContext : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // These attributes are global to SDL and must be set before the window is made, because
        // they affect the window as well as the context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        // The desktop's own tests expect a core profile next.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // Skipping leaves SetUp here and the test body does not run, but TearDown does. The
        // attributes are already back to the desktop's values by this point, so a skipped test
        // does not spoil the next one.
        if (!context) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
        SDL_GL_MakeCurrent(window, context);
    }
    void TearDown() override {
        // The context goes before its window. Either may be null when SetUp stopped early, hence
        // the checks.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

TEST_F(EsContext, EveryProgramBuildsAndAFrameDraws) {
    ASSERT_TRUE(CurrentGlVersion().es);
    // Declared outside the try block so that it outlives it. It is destroyed at the end of the
    // test body, before TearDown deletes the context its GL objects belong to.
    std::unique_ptr<GlRenderer> renderer;
    try {
        renderer = std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    EngineConfig config;
    config.screenSize = {64, 64};
    Engine engine(config);
    Engine::Scope scope(engine);
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.AddComponent<Camera>().backgroundColor = Color(0.2f, 0.3f, 0.8f, 1.f);
    // With fog off and the cube emissive, neither distance nor lighting should shift its red,
    // which the pixel check below depends on.
    engine.renderSettings().fog = false;
    GameObject& cube = engine.CreateObject("Cube");
    cube.transform().SetPosition({0.f, 0.f, 3.f});
    MeshRenderer& mesh = cube.AddComponent<MeshRenderer>();
    mesh.mesh = PrimitiveMesh::Cube;
    mesh.color = Color(1.f, 0.f, 0.f, 1.f);
    mesh.emissive = true;
    // A label and a plain panel: the UI's programs draw too.
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UIElement>().SetSize({64.f, 64.f});
    GameObject& label = engine.CreateObject("Label", &canvas.transform());
    label.AddComponent<UIElement>().SetSize({60.f, 20.f});
    label.AddComponent<TextLabel>().text = "ES";
    engine.Tick(1.f / 60.f);
    renderer->Render(engine, {64, 64});
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    ASSERT_TRUE(renderer->ReadPixels(rgba, size));
    ASSERT_EQ(size, glm::ivec2(64, 64));
    // Row 32, column 32 of 64 by 64 pixels at four bytes each: (2048 + 32) * 4 = 8320 is the red
    // byte, and blue is two further on.
    const size_t centre = (32u * 64u + 32u) * 4u;
    // The background alone would fail both checks: its red is about 51 and its blue about 204.
    EXPECT_GT(rgba[centre], 200);  // the red cube in the middle
    EXPECT_LT(rgba[centre + 2], 60);
}

}  // namespace
}  // namespace mf::sdl
