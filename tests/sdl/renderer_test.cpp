// The real renderer on software GL: what reaches the pixels, and what it costs in draw calls.

#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>

#include "crowd_scene.hpp"
#include "platform/particles.hpp"
#include "platform/sdl/meshes.hpp"
#include "platform/trail.hpp"
#include "platform/ui.hpp"
#include "sdl_fixture.hpp"

namespace mf::sdltest {
namespace {

using RendererTest = SdlFixture;

// In bytes this is about (51, 77, 204): red stays low and blue high, so a red, yellow or green
// test object is easy to tell from the background.
const Color kSky(0.2f, 0.3f, 0.8f, 1.f);

// An emissive mesh skips lighting, so a colour channel of 1 must arrive as 255. The tolerance of 2
// leaves room for rounding but not for shading.
TEST_F(RendererTest, EmissiveMeshShowsItsOwnColourAndTheSkyAroundIt) {
    AddCamera(kSky);
    AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(1.f, 0.f, 0.f, 1.f)).emissive = true;
    Frame();
    ExpectNear(Pixel(270, 480), {255, 0, 0}, 2);
    // The far top of the view is sky: bluish, nothing of the cube.
    const Rgb top = Pixel(270, 5);
    EXPECT_LT(top.r, 120);
    EXPECT_GT(top.b, top.r);
}

// The cube's emissive flag is left alone here, unlike in most of these tests, because the light's
// effect is what gets measured. The three sample points are tied to the rotation and the 540x960
// picture: change either and they may land on another face or on the sky.
TEST_F(RendererTest, LitFacesAreShadedByTheLightButKeepTheirHue) {
    AddCamera(kSky);
    GameObject& cube =
        AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(0.f, 0.8f, 0.f, 1.f))
            .gameObject();
    cube.transform().SetEulerAngles({30.f, 40.f, 0.f});  // three faces in view, each lit differently
    Frame();
    std::vector<int> greens;
    for (const glm::ivec2 p : {glm::ivec2(150, 420), glm::ivec2(380, 450), glm::ivec2(250, 600)}) {
        const Rgb c = Pixel(p.x, p.y);
        EXPECT_GT(c.g, 40);
        // The limit scales with brightness, so dim and bright faces are judged alike: a green of
        // 100 allows a red of up to 59.
        EXPECT_LT(c.r, c.g / 2 + 10);  // still green, not washed out
        greens.push_back(c.g);
    }
    // Sorting puts the darkest face first and the brightest last, so the check needs no knowledge
    // of which face the light favours.
    std::sort(greens.begin(), greens.end());
    EXPECT_GT(greens.back() - greens.front(), 8) << "flat shading: faces facing differently differ";
}

// Every way of taking a renderer off the screen, and one that keeps it.
struct HideCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Whatever a
    // case needs must come in through the engine or the renderer.
    void (*hide)(Engine&, MeshRenderer&);
    // Whether the sphere is still expected at the centre after `hide` has run. The one true case
    // proves that the setup draws at all; without it the hidden cases could pass on an empty
    // scene.
    bool shown;
};

TEST_F(RendererTest, HiddenRenderersDrawNothing) {
    const HideCase cases[] = {
        {"visible", [](Engine&, MeshRenderer&) {}, true},
        {"renderer hidden", [](Engine&, MeshRenderer& r) { r.SetVisible(false); }, false},
        {"object inactive", [](Engine&, MeshRenderer& r) { r.gameObject().SetActive(false); }, false},
        {"parent inactive",
         [](Engine& e, MeshRenderer& r) {
             // The child's own active flag stays untouched, so this case passes only if the
             // renderer respects the state of its ancestors.
             GameObject& parent = e.CreateObject("Parent");
             r.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         },
         false},
        {"object destroyed", [](Engine& e, MeshRenderer& r) { e.Destroy(r.gameObject()); }, false},
        {"fully transparent", [](Engine&, MeshRenderer& r) { r.color.a = 0.f; }, false},
        {"scaled to nothing", [](Engine&, MeshRenderer& r) { r.transform().SetLocalScale(glm::vec3(0.f)); },
         false},
    };
    AddCamera(kSky);
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r =
            AddMesh(PrimitiveMesh::Sphere, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(1.f, 1.f, 0.f, 1.f));
        r.emissive = true;
        const Ref<GameObject> object(r.gameObject());  // the destroyed case frees `r` at the frame's end
        c.hide(*engine, r);
        Frame();
        // Pixel() reads the frame back only when `rgba` is empty. Without this clear, every case
        // after the first would be judged on the first case's picture.
        rgba.clear();
        const Rgb centre = Pixel(270, 480);
        // The test is for yellow: the sky has too little red and too much blue to pass for it.
        // Comparing with `shown` lets one line serve both outcomes.
        EXPECT_EQ(centre.r > 200 && centre.g > 200 && centre.b < 50, c.shown);
        // The reference tests false once its object is gone, so the destroyed case is not
        // destroyed a second time. The others are removed here, or their spheres would stand in
        // the next case's picture.
        if (object) engine->Destroy(*object);
        Frame();
    }
}

TEST_F(RendererTest, EveryPrimitiveDrawsNearAndFarAway) {
    AddCamera(kSky);
    // Far away, things are a few pixels across and drawn with fewer faces; they must not vanish.
    for (const float distance : {3.f, 120.f})
        for (const PrimitiveMesh mesh : sdl::kAllPrimitiveMeshes) {
            // The number names both the mesh and the distance: mesh value 2 gives 203 at distance
            // 3 and 320 at distance 120.
            SCOPED_TRACE(static_cast<int>(mesh) * 100 + static_cast<int>(distance));
            MeshRenderer& r = AddMesh(mesh, {0.f, 0.f, distance}, glm::vec3(1.f), Color(1.f, 1.f, 0.f, 1.f));
            r.emissive = true;
            if (mesh == PrimitiveMesh::Plane)
                r.transform().SetEulerAngles({-90.f, 0.f, 0.f});  // face the camera
            Frame();
            // Each pass draws a new picture, and CountNear() would otherwise go on counting the
            // previous one.
            rgba.clear();
            const int pixels = CountNear({255, 255, 0}, 10);
            // Near by, a mesh must cover more than 20000 of the 518400 pixels, which a mostly
            // culled or edge-on shape would miss. Far away, more than 10 is enough to show that it
            // did not vanish.
            EXPECT_GT(pixels, distance < 10.f ? 20000 : 10);
            engine->Destroy(r.gameObject());
        }
}

TEST_F(RendererTest, TheSkyStillFillsEveryGapAGroundReachingPastTheFarPlaneLeaves) {
    // The clear colour is the sky's top colour, which this level view never reaches: any pixel of it
    // is one the sky should have covered and did not.
    AddCamera(Color(0.f, 0.f, 1.f, 1.f));
    // The scale carries the ground's edges far out, so that the far plane, not the mesh's own
    // border, ends it on screen. The strip left between that cut and the horizon is where a gap in
    // the sky would show.
    AddMesh(PrimitiveMesh::Plane, {0.f, -1.f, 0.f}, {1000.f, 1.f, 1000.f}, Color(1.f, 0.f, 0.f, 1.f))
        .emissive = true;
    Frame();
    EXPECT_EQ(CountNear({0, 0, 255}, 2), 0);
    // The lower half holds 540 * 480 = 259200 pixels and the limit is 216000, which leaves 80 rows
    // of slack for the strip below the horizon.
    EXPECT_GT(CountNear({255, 0, 0}, 1), 540 * 400) << "the ground fills the lower half";
    const Rgb sky = Pixel(270, 100);
    // Red above 20 is what separates drawn sky from the bare clear colour, whose red is 0.
    EXPECT_TRUE(sky.b > 200 && sky.r > 20 && sky.r < 120) << sky.r << " " << sky.g << " " << sky.b;
}

TEST_F(RendererTest, TranslucentMeshesBlendOverWhatIsBehindThem) {
    AddCamera(kSky);
    AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 6.f}, glm::vec3(3.f), Color(0.f, 0.f, 1.f, 1.f)).emissive = true;
    // Half of red over half of blue gives 127.5 in each channel, hence the (128, 0, 128) expected
    // below. The blue cube is opaque and larger, so it fills the centre behind this one.
    AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(1.f, 0.f, 0.f, 0.5f)).emissive = true;
    Frame();
    ExpectNear(Pixel(270, 480), {128, 0, 128}, 4);
}

TEST_F(RendererTest, FogTurnsFarThingsTowardsTheFogColour) {
    AddCamera(kSky);
    // This has to come after AddCamera(), which switches fog off.
    engine->renderSettings().fog = true;
    engine->renderSettings().fogColor = Color(1.f, 1.f, 1.f, 1.f);
    engine->renderSettings().fogStart = 2.f;
    engine->renderSettings().fogEnd = 10.f;
    // Black and emissive, so whatever grey is read at the centre comes from the fog alone.
    MeshRenderer& cube =
        AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 2.5f}, glm::vec3(0.5f), Color(0.f, 0.f, 0.f, 1.f));
    cube.emissive = true;
    Frame();
    const int nearGrey = Pixel(270, 480).g;
    rgba.clear();
    cube.transform().SetPosition({0.f, 0.f, 8.f});
    // The cube keeps its apparent size, since 0.5 / 2.5 and 1.6 / 8 are both 0.2. Its front face
    // moves from 2.25 to 7.2; on a linear ramp from 2 to 10 that is 3% and 65% fog, or greys of
    // about 8 and 166, inside the limits below.
    cube.transform().SetLocalScale(glm::vec3(1.6f));
    Frame();
    const int farGrey = Pixel(270, 480).g;
    EXPECT_LT(nearGrey, 20);
    EXPECT_GT(farGrey, 150);
    EXPECT_LT(farGrey, 250);
}

// The scene is drawn first with no camera at all and then with one whose projection is unusable.
// Both times the green box must survive, and in the second no stray part of the red cube may reach
// the screen.
TEST_F(RendererTest, NoCameraOrABrokenOneStillDrawsTheUi) {
    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UIElement>().SetSize({540.f, 960.f});
    GameObject& box = engine->CreateObject("Box", &canvas.transform());
    box.AddComponent<UIElement>().SetSize({100.f, 100.f});
    box.AddComponent<Image>().color = Color(0.f, 1.f, 0.f, 1.f);
    Frame();
    ExpectNear(Pixel(270, 480), {0, 255, 0}, 1);

    Camera& camera = AddCamera(kSky);
    camera.fieldOfView = 0.f;  // a projection that divides by zero
    AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(1.f, 0.f, 0.f, 1.f));
    rgba.clear();
    Frame();
    ExpectNear(Pixel(270, 480), {0, 255, 0}, 1);
    EXPECT_EQ(CountNear({255, 0, 0}, 40), 0);
}

TEST_F(RendererTest, UiImagesLandWhereTheCanvasPutsThemInSortOrderAndMasked) {
    // Returns the transform so that images can be parented to it. Each canvas is as large as the
    // window, so one canvas unit is one pixel and the origin is the middle of the picture, (270,
    // 480).
    auto canvas = [&](int order) -> Transform& {
        GameObject& c = engine->CreateObject("Canvas");
        c.AddComponent<Canvas>().sortOrder = order;
        c.AddComponent<UIElement>().SetSize({540.f, 960.f});
        return c.transform();
    };
    auto image = [&](Transform& parent, glm::vec2 at, glm::vec2 size, Color color) -> GameObject& {
        GameObject& o = engine->CreateObject("Image", &parent);
        UIElement& e = o.AddComponent<UIElement>();
        e.SetSize(size);
        e.SetAnchoredPosition(at);
        o.AddComponent<Image>().color = color;
        return o;
    };
    // Created first but sorted on top.
    Transform& front = canvas(5);
    Transform& back = canvas(0);
    image(back, {0.f, 0.f}, {200.f, 200.f}, Color(1.f, 0.f, 0.f, 1.f));
    image(front, {50.f, 0.f}, {100.f, 100.f}, Color(0.f, 0.f, 1.f, 1.f));
    // Canvas y runs up: a box 300 px above the centre is 300 rows above the middle of the picture.
    image(back, {0.f, 300.f}, {40.f, 40.f}, Color(1.f, 1.f, 0.f, 1.f));
    // A mask clips its children to its own rectangle.
    GameObject& mask = image(back, {-200.f, -300.f}, {60.f, 60.f}, Color(0.f, 0.f, 0.f, 1.f));
    // The mask spans x 40 to 100 in the picture. Its child below is centred at 110 and spans 80 to
    // 140, so only 80 to 100 may show.
    mask.AddComponent<RectMask>();
    image(mask.transform(), {40.f, 0.f}, {60.f, 20.f}, Color(0.f, 1.f, 0.f, 1.f));
    // Rounded corners leave the corner pixel uncovered.
    GameObject& round = image(back, {200.f, -300.f}, {80.f, 80.f}, Color(1.f, 1.f, 1.f, 1.f));
    round.GetComponent<Image>()->cornerRadius = 20.f;
    Frame();

    EXPECT_EQ(backend->renderStats().drawCalls, 2) << "the sky and one batch of UI, the mask's included";
    // Blue spans x 270 to 370 and red 170 to 370, so both cover this pixel and the sort order
    // decides. The next sample, at 210, lies on red alone.
    ExpectNear(Pixel(270 + 50, 480), {0, 0, 255}, 1);
    ExpectNear(Pixel(270 - 60, 480), {255, 0, 0}, 1);
    ExpectNear(Pixel(270, 480 - 300), {255, 255, 0}, 1);
    ExpectNear(Pixel(270 - 200 + 20, 480 + 300), {0, 255, 0}, 1);  // inside the mask
    // At x = 120 the child would be drawn if it were not clipped, so green here means that the
    // mask failed.
    const Rgb outside = Pixel(270 - 200 + 50, 480 + 300);          // past the mask's right edge
    EXPECT_FALSE(outside.r < 30 && outside.g > 225 && outside.b < 30);
    ExpectNear(Pixel(270 + 200, 480 + 300), {255, 255, 255}, 1);
    // One pixel in from the box's top-left corner. The corner's arc is centred 20 px in from both
    // edges, so this pixel is about 19 * 1.41 = 27 px away from it, outside the radius of 20.
    const Rgb corner = Pixel(270 + 200 - 39, 480 + 300 - 39);
    EXPECT_FALSE(corner.r > 250 && corner.g > 250 && corner.b > 250);
}

TEST_F(RendererTest, AnOverlayCameraDrawsItsLayerBetweenTheLowAndTheHighCanvases) {
    constexpr int kLayer = 8;
    AddCamera(kSky);
    GameObject& overlayCamera = engine->CreateObject("OverlayCamera");
    Camera& overlay = overlayCamera.AddComponent<Camera>();
    overlay.depth = -1;
    overlay.overlayLayer = kLayer;
    // Off for the first frame, which serves as the control: the same scene must look different
    // only because this camera is switched on.
    overlayCamera.SetActive(false);
    // A red cube of the layer, with a green cube of the world in front of it, under a dark full-screen
    // image at sort order 0; a white box on a canvas of sort order 1 covers part of the red cube.
    MeshRenderer& red =
        AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 4.f}, glm::vec3(1.f), Color(1.f, 0.f, 0.f, 1.f));
    red.emissive = true;
    red.gameObject().layer = kLayer;
    AddMesh(PrimitiveMesh::Cube, {0.3f, 0.f, 2.f}, glm::vec3(0.3f), Color(0.f, 1.f, 0.f, 1.f)).emissive =
        true;
    auto canvas = [&](int order, glm::vec2 size, glm::vec2 at, Color color) {
        GameObject& c = engine->CreateObject("Canvas");
        c.AddComponent<Canvas>().sortOrder = order;
        c.AddComponent<UIElement>().SetSize({540.f, 960.f});
        GameObject& o = engine->CreateObject("Image", &c.transform());
        o.AddComponent<UIElement>().SetSize(size);
        o.GetComponent<UIElement>()->SetAnchoredPosition(at);
        o.AddComponent<Image>().color = color;
    };
    // Fully opaque black, so whatever belongs to the world reads as exactly (0, 0, 0) and only
    // what is drawn after this canvas can show a colour.
    canvas(0, {540.f, 960.f}, {0.f, 0.f}, Color(0.f, 0.f, 0.f, 1.f));
    canvas(1, {40.f, 40.f}, {-60.f, 0.f}, Color(1.f, 1.f, 1.f, 1.f));

    Frame();
    {
        SCOPED_TRACE("without the overlay camera the layer is world, dimmed with it");
        ExpectNear(Pixel(270, 480), {0, 0, 0}, 1);
    }
    overlayCamera.SetActive(true);
    rgba.clear();
    Frame();
    ExpectNear(Pixel(270, 480), {255, 0, 0}, 2);           // over the dimming
    ExpectNear(Pixel(270 - 60, 480), {255, 255, 255}, 1);  // under the higher canvas
    // The green cube stands in front of the red one's right edge: there the layer still wins, and past
    // that edge the green stays dimmed with the rest of the world.
    ExpectNear(Pixel(270 + 90, 480), {255, 0, 0}, 2);
    // Green covers this pixel but red does not. Black here shows that the overlay camera draws its
    // own layer only, not the whole world again.
    ExpectNear(Pixel(270 + 160, 480), {0, 0, 0}, 1);
}

// Two rules pull against each other: quads of a kind should share a draw call, yet a later quad
// must not slip beneath an earlier one it overlaps. The draw call count checks the first and the
// sampled pixels check the second.
TEST_F(RendererTest, UiQuadsBatchByKindYetKeepPainterOrderWhereTheyOverlap) {
    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UIElement>().SetSize({540.f, 960.f});
    auto image = [&](glm::vec2 at, glm::vec2 size, const char* sprite, Color color) {
        GameObject& o = engine->CreateObject("Image", &canvas.transform());
        UIElement& e = o.AddComponent<UIElement>();
        e.SetSize(size);
        e.SetAnchoredPosition(at);
        Image& i = o.AddComponent<Image>();
        i.sprite = sprite;
        i.color = color;
    };
    auto label = [&](glm::vec2 at) {
        GameObject& o = engine->CreateObject("Label", &canvas.transform());
        o.AddComponent<UIElement>().SetSize({100.f, 40.f});
        o.GetComponent<UIElement>()->SetAnchoredPosition(at);
        TextLabel& text = o.AddComponent<TextLabel>();
        text.text = "8";
        text.fontSize = 30.f;
        text.color = Color(1.f, 1.f, 1.f, 1.f);
    };
    // Two cards side by side, each a plain tile, a picture and a number: the second card's pieces join
    // the first card's batches.
    for (const float x : {-150.f, 150.f}) {
        image({x, 0.f}, {120.f, 120.f}, "", Color(1.f, 0.f, 0.f, 1.f));
        image({x, 0.f}, {60.f, 60.f}, "circle", Color(0.f, 1.f, 0.f, 1.f));
        label({x, 45.f});
    }
    // A plain bar laid over the first card's picture must stay above it: it cannot join the tiles.
    image({-150.f, -10.f}, {120.f, 10.f}, "", Color(0.f, 0.f, 1.f, 1.f));
    Frame();

    // Drawn card by card this would take 8 calls: the sky, three for each card and the bar.
    // Sharing is allowed because the cards do not overlap, spanning x 60 to 180 and 360 to 480.
    EXPECT_EQ(backend->renderStats().drawCalls, 5) << "the sky, tiles, pictures, numbers and the bar";
    ExpectNear(Pixel(270 - 150, 480 + 10), {0, 0, 255}, 1);  // the bar over the picture
    ExpectNear(Pixel(270 + 150, 480 + 10), {0, 255, 0}, 1);  // the other picture, nothing over it
    ExpectNear(Pixel(270 - 150 - 50, 480), {255, 0, 0}, 1);  // a tile beside its picture
    int white = 0;
    // The window is 40 by 30 pixels around the label's centre at (420, 435) and lies within the
    // red tile, so the white found there can only be the digit.
    for (int y = 480 - 60; y < 480 - 30; ++y)
        for (int x = 270 + 130; x < 270 + 170; ++x)
            if (const Rgb p = Pixel(x, y); p.r > 230 && p.g > 230 && p.b > 230) ++white;
    EXPECT_GT(white, 20) << "the second card's number over its tile";
}

TEST_F(RendererTest, NestedCanvasesDrawWithTheirRootAndTheReadoutSitsOnTop) {
    auto canvasObject = [&](Transform* parent) -> GameObject& {
        GameObject& c = engine->CreateObject("Canvas", parent);
        c.AddComponent<Canvas>();
        c.AddComponent<UIElement>().SetSize({540.f, 960.f});
        return c;
    };
    auto image = [&](Transform& parent, glm::vec2 at, Color color) {
        GameObject& o = engine->CreateObject("Image", &parent);
        UIElement& e = o.AddComponent<UIElement>();
        e.SetSize({60.f, 60.f});
        e.SetAnchoredPosition(at);
        o.AddComponent<Image>().color = color;
    };
    // Four canvases cover the combinations: an enabled root, an enabled and a disabled canvas
    // nested in it, and a disabled root. Each image has its own colour, so a leak can be traced to
    // its canvas.
    GameObject& root = canvasObject(nullptr);
    image(canvasObject(&root.transform()).transform(), {-100.f, 0.f}, Color(0.f, 1.f, 0.f, 1.f));
    GameObject& off = canvasObject(&root.transform());
    off.GetComponent<Canvas>()->SetEnabled(false);  // a disabled nested canvas hides what it holds
    image(off.transform(), {100.f, 0.f}, Color(1.f, 0.f, 0.f, 1.f));
    GameObject& offRoot = canvasObject(nullptr);
    offRoot.GetComponent<Canvas>()->SetEnabled(false);
    image(offRoot.transform(), {0.f, 200.f}, Color(0.f, 0.f, 1.f, 1.f));
    backend->renderer().SetOverlayText("60 fps");
    Frame();
    ExpectNear(Pixel(270 - 100, 480), {0, 255, 0}, 1);
    EXPECT_EQ(CountNear({255, 0, 0}, 30), 0);
    EXPECT_EQ(CountNear({0, 0, 255}, 30), 0);
    int bright = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (const Rgb p = Pixel(x, y); p.r > 200 && p.g > 200 && p.b > 200) ++bright;
    EXPECT_GT(bright, 20) << "the readout's text in the top-left corner";
}

// Every effect gets a colour of its own, so one picture can be checked for all of them by counting
// pixels. Anything added here needs a colour more than the tolerance of 30 away from the others.
TEST_F(RendererTest, LabelsAndWorldEffectsReachThePixels) {
    AddCamera(kSky);
    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UIElement>().SetSize({540.f, 960.f});
    GameObject& label = engine->CreateObject("Label", &canvas.transform());
    label.AddComponent<UIElement>().SetSize({300.f, 80.f});
    label.GetComponent<UIElement>()->SetAnchoredPosition({0.f, 350.f});
    TextLabel& text = label.AddComponent<TextLabel>();
    text.text = "1 250";
    text.fontSize = 60.f;
    text.color = Color(1.f, 0.f, 1.f, 1.f);

    GameObject& splash = engine->CreateObject("Splash");
    splash.transform().SetPosition({-0.6f, -0.6f, 3.f});
    splash.transform().SetEulerAngles({-90.f, 0.f, 0.f});  // stood up to face the camera
    splash.transform().SetLocalScale(glm::vec3(0.5f));
    SpriteRenderer& sprite = splash.AddComponent<SpriteRenderer>();
    sprite.sprite = "splash2";
    sprite.color = Color(0.f, 1.f, 0.f, 1.f);
    // A picture the atlas lacks still shows, as its flat colour, among the pictures it has.
    GameObject& blank = engine->CreateObject("Blank");
    blank.transform().SetPosition({0.6f, -0.6f, 3.f});
    blank.transform().SetEulerAngles({-90.f, 0.f, 0.f});
    blank.transform().SetLocalScale(glm::vec3(0.3f));
    SpriteRenderer& missing = blank.AddComponent<SpriteRenderer>();
    missing.sprite = "no such picture";
    missing.color = Color(1.f, 1.f, 0.f, 1.f);

    GameObject& burst = engine->CreateObject("Burst");
    burst.transform().SetPosition({0.6f, 0.6f, 3.f});
    ParticleSystem& particles = burst.AddComponent<ParticleSystem>();
    // Zero speed keeps the particles where they start, and equal ends leave the ranges no spread.
    // The lifetime of 5 s far outlasts the ten frames, about 0.17 s, that run before the count.
    particles.startSpeed = {0.f, 0.f};
    particles.startSize = {0.2f, 0.2f};
    particles.startLifetime = {5.f, 5.f};
    particles.startColorMin = particles.startColorMax = Color(1.f, 0.5f, 0.f, 1.f);
    particles.Play();

    GameObject& word = engine->CreateObject("Praise");
    word.transform().SetPosition({0.f, -1.2f, 3.f});
    TextMesh& mesh = word.AddComponent<TextMesh>();
    mesh.text = "GREAT";
    mesh.characterSize = 0.4f;
    mesh.color = Color(0.f, 1.f, 1.f, 1.f);

    GameObject& arrow = engine->CreateObject("Arrow");
    TrailRenderer& trail = arrow.AddComponent<TrailRenderer>();
    trail.time = 10.f;
    trail.startWidth = trail.endWidth = 0.1f;
    trail.startColor = trail.endColor = Color(1.f, 1.f, 1.f, 1.f);
    // A trail needs movement over several frames, so the object steps 0.05 each frame from x =
    // -0.8 to -0.35. Nothing reads pixels inside the loop, so the counts below read back the last
    // frame.
    for (int i = 0; i < 10; ++i) {
        arrow.transform().SetPosition({-0.8f + 0.05f * static_cast<float>(i), 0.9f, 3.f});
        Frame();
    }
    EXPECT_GT(CountNear({255, 0, 255}, 30), 200) << "label";
    EXPECT_GT(CountNear({0, 255, 0}, 30), 200) << "splash sprite";
    EXPECT_GT(CountNear({255, 255, 0}, 30), 200) << "sprite without a picture";
    EXPECT_GT(CountNear({255, 128, 0}, 30), 200) << "particles";
    EXPECT_GT(CountNear({0, 255, 255}, 30), 200) << "floating text";
    EXPECT_GT(CountNear({255, 255, 255}, 30), 60) << "trail";
}

TEST_F(RendererTest, DrawCallsDoNotGrowWithTheArmies) {
    bench::CrowdOptions crowd;
    crowd.soldiersPerSide = 5;
    crowd.arrows = 2;
    crowd.particleSystems = 1;
    bench::BuildCrowdScene(*engine, crowd);
    for (int i = 0; i < 10; ++i)
        Frame();
    // Copied into plain numbers because the larger scene is drawn by a new backend with statistics
    // of its own.
    const int fewCalls = backend->renderStats().drawCalls;
    const int fewMeshes = backend->renderStats().meshInstances;

    SdlFixture::TearDown();
    engine = std::make_unique<Engine>();
    SdlBackendOptions options;
    options.vsync = false;
    options.audio = false;
    options.sprites = &GameSprites();
    backend.reset();
    backend = std::make_unique<sdl::SdlBackend>(*engine, options);
    crowd.soldiersPerSide = 160;
    crowd.arrows = 48;
    crowd.particleSystems = 24;
    bench::BuildCrowdScene(*engine, crowd);
    for (int i = 0; i < 10; ++i)
        Frame();
    // Soldiers grow 32-fold, from 5 to 160 a side. This check and the next prove that the second
    // scene really is heavier; without them equal draw calls would mean little.
    EXPECT_GT(backend->renderStats().meshInstances, fewMeshes * 5);
    EXPECT_GT(backend->renderStats().particles, 500);
    EXPECT_EQ(backend->renderStats().drawCalls, fewCalls);
    // Equality alone would also hold if both scenes were costly, so the count itself is capped
    // too.
    EXPECT_LE(fewCalls, 12);
}

TEST_F(RendererTest, ScreenshotIsTheLastFrameAsAPng) {
    AddCamera(kSky);
    AddMesh(PrimitiveMesh::Cube, {0.f, 0.f, 3.f}, glm::vec3(1.f), Color(1.f, 0.5f, 0.f, 1.f)).emissive = true;
    Frame();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mergefront_sdl_test";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shot.png").string();
    // Fatal on failure, as the checks that follow need the file.
    ASSERT_TRUE(backend->SaveScreenshot(*engine, file));
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, so the index below can
    // step by 3. `channels` receives the file's own count.
    unsigned char* png = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Row 480, column 270, three bytes a pixel: (259200 + 270) * 3 = 778410. The green byte after
    // it should be 0.5 * 255 = 127.5, rounded either way.
    const size_t centre = (480u * 540u + 270u) * 3u;
    EXPECT_EQ(png[centre], 255);
    EXPECT_NEAR(png[centre + 1], 128, 1);
    stbi_image_free(png);
    // A path whose folder does not exist must be reported as a failure. This has to run before the
    // directory is removed, so that only the inner folder is absent.
    EXPECT_FALSE(backend->SaveScreenshot(*engine, (dir / "no such folder" / "shot.png").string()));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mf::sdltest
