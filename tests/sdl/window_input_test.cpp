// The window as the player meets it: mouse, touch and the Space key reach the game in the frame they
// happen, in pixels from the bottom-left; closing quits; the canvas follows a resized window; the
// window's focus reaches the game's focus listeners.

#include <SDL.h>

#include "platform/ui.hpp"
#include "sdl_fixture.hpp"

namespace mf::sdltest {
namespace {

// What the game saw during each frame's Update.
class InputRecorder : public Behaviour {
public:
    // One entry per Update, copied while the frame runs. held is a state that lasts across frames,
    // while down and space mark a moment and are expected to be false again one frame later.
    struct Seen {
        bool held, down, up, space;
        glm::vec2 position;
    };
    std::vector<Seen> frames;
    void Update() override {
        const Input& in = engine().input();
        frames.push_back(
            {in.pointerHeld(), in.pointerDown(), in.pointerUp(), in.spaceDown(), in.pointerPosition()});
    }
};

// Drives the real event path: a test queues SDL events with Push, Mouse or Finger, runs one Step,
// then reads what the recorder saw through Last. Events pushed between two Steps all land in the
// same frame.
class WindowInputTest : public SdlFixture {
protected:
    WindowInputTest() { recorder = &engine->CreateObject("Recorder").AddComponent<InputRecorder>(); }

    // SDL copies the event into its queue, so a caller may change its own struct and push it
    // again. The result is 1 when queued, 0 when an event filter dropped it and negative on an
    // error; the last two fail the test.
    void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Takes window pixels as SDL counts them, with y growing downwards from the top. SDL_Event is
    // a union, so the motion or the button part is filled to match the type, never both.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(backend->window());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(backend->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // Touch coordinates are fractions of the window from 0 to 1, with y again counted from the
    // top, unlike the whole pixels of Mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Events, then the frame, as the game loop runs them; false when the player asked to quit.
    bool Step() {
        // Polling has to come before Tick, or Update would see the input one frame late. The frame
        // still runs when the answer is false.
        const bool keepGoing = backend->PollEvents(*engine);
        engine->Tick(1.f / 60.f);
        return keepGoing;
    }
    // Needs at least one Step before it, since back() on an empty vector is undefined.
    const InputRecorder::Seen& Last() const { return recorder->frames.back(); }

    InputRecorder* recorder;
};

TEST_F(WindowInputTest, MouseDrivesThePointerInTheFrameItHappensYUp) {
    // Pumping first moves waiting system events into the queue, where the flush can drop them;
    // otherwise a real mouse movement could mix with the pushed ones.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().held);
    EXPECT_TRUE(Last().down);
    // In a window 960 pixels high the rows run from 0 to 959, so row 200 from the top is row 759
    // from the bottom.
    EXPECT_EQ(Last().position, glm::vec2(100.f, 959.f - 200.f));

    // The motion event carries no button state here, so held has to survive from the earlier
    // button event.
    Mouse(SDL_MOUSEMOTION, 300, 10);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().held);
    EXPECT_FALSE(Last().down);
    EXPECT_EQ(Last().position, glm::vec2(300.f, 949.f));

    Mouse(SDL_MOUSEBUTTONUP, 300, 10);
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Last().held);
    EXPECT_TRUE(Last().up);

    // A click shorter than a frame still counts as a press.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().down);
    EXPECT_FALSE(Last().held);
}

TEST_F(WindowInputTest, TheFirstFingerSteersAndOthersAreIgnored) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().held);
    EXPECT_TRUE(Last().down);
    // Half of 540 is 270, and a quarter down from the top leaves 0.75 * 960 = 720. One pixel of
    // slack covers rounding.
    EXPECT_NEAR(Last().position.x, 270.f, 1.f);
    EXPECT_NEAR(Last().position.y, 720.f, 1.f);

    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    // Finger 7 goes to 0.25 * 540 = 135 and 0.5 * 960 = 480; finger 8's last place would be near
    // (54, 864).
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().held);
    EXPECT_NEAR(Last().position.x, 135.f, 1.f);
    EXPECT_NEAR(Last().position.y, 480.f, 1.f);

    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().held) << "lifting the other finger lets nothing go";
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Last().held);
    EXPECT_TRUE(Last().up);
}

TEST_F(WindowInputTest, SpaceIsPressedOnceAndClosingQuits) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    key.key.repeat = 1;  // the key held down: the system repeats it
    Push(key);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Last().space);
    // Nothing new was pushed, so this frame shows that the press does not linger.
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Last().space);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(Step());
}

TEST_F(WindowInputTest, TheWindowLosingAndGainingFocusIsHeardOncePerChange) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<bool> heard;
    engine->SubscribeFocusChanged(*recorder, [&heard](bool focused) { heard.push_back(focused); });
    for (Uint8 change :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend->window());
        e.window.event = change;
        Push(e);
    }
    ASSERT_TRUE(Step());
    // Three events give two calls: the second loss changes nothing and stays unheard.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(engine->focused());
}

TEST_F(WindowInputTest, ScreenAndCanvasFollowAResizedWindow) {
    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UIElement>().SetSize({540.f, 960.f});
    GameObject& counter = engine->CreateObject("Counter", &canvas.transform());
    UIElement& corner = counter.AddComponent<UIElement>();
    // Anchored to the parent's top right corner, so the negative offset below points inwards and
    // has to hold at any canvas size.
    corner.anchor = {1.f, 1.f};
    corner.SetSize({100.f, 40.f});
    corner.SetAnchoredPosition({-60.f, -30.f});
    counter.AddComponent<Image>().color = Color(1.f, 0.f, 0.f, 1.f);

    SDL_SetWindowSize(backend->window(), 600, 800);
    ASSERT_TRUE(Step());
    ASSERT_EQ(engine->screenSize(), glm::ivec2(600, 800));
    backend->Render(*engine);
    // The size of 540 by 960 set above has given way to the window's. World positions have their
    // origin at the screen centre, so the right edge is x = 300 and the top y = 400.
    EXPECT_EQ(canvas.GetComponent<UIElement>()->size(), glm::vec2(600.f, 800.f));
    // Still 60 px from the right edge and 30 px below the top.
    EXPECT_EQ(glm::vec2(counter.transform().position()), glm::vec2(300.f - 60.f, 400.f - 30.f));
    ReadBack();
    ASSERT_EQ(size, glm::ivec2(600, 800));
    // Pixel rows count from the top here: the counter at (240, 370) from the centre is column 300
    // + 240 = 540 and row 400 - 370 = 30.
    ExpectNear(Pixel(600 - 60, 30), {255, 0, 0}, 1);
}

}  // namespace
}  // namespace mf::sdltest
