// Window events as the scene's input: a finger, pinches from a right-drag and from the wheel, the
// back key, closing. Events are pushed onto SDL's queue; the headless display maps window pixels
// to design units one to one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/PinchFingers.h"
#include "engine/Scene.h"
#include "render/DesktopInput.h"
#include "render/Display.h"

using namespace render;
using engine::PinchFingers;
using engine::TouchPhase;

namespace {

// Member order matters: desktop is built from display and scene, so both must be declared before
// it.
struct DesktopInputTest : ::testing::Test {
    Display display{DisplayOptions{}};
    engine::Scene scene;
    DesktopInput desktop{display, scene};

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // SDL's queue belongs to the process, so events left by start-up or an earlier test would
        // otherwise be read by the first pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // SDL copies the event into its queue, so passing a local is fine. The result is 1 only when
    // the event was queued; 0 means a filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // Reads the events and runs a frame, so the input shows them.
    void frame() {
        // A failed assertion here leaves only this helper, and the calling test goes on. The pump
        // comes before the tick so that the events are in place when the frame runs.
        ASSERT_TRUE(desktop.pump());
        scene.tick(1.0 / 60);
    }
    engine::Input& input() { return scene.input(); }
    float pinchSpread() {
        const engine::Touch* l = input().findTouch(PinchFingers::kLeftFinger);
        const engine::Touch* r = input().findTouch(PinchFingers::kRightFinger);
        // A result of -1 means that at least one finger is missing. The wheel test uses it to see
        // that the pinch is over.
        return l && r ? r->position.x - l->position.x : -1;
    }
};

TEST_F(DesktopInputTest, LeftButtonIsOneFingerWithYUp) {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
    frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(input().touch(0).position.x, 100);
    // SDL counts y down from the top, while the input counts it up from the bottom.
    EXPECT_FLOAT_EQ(input().touch(0).position.y, kDesignHeight - 200);

    motion(150, 100);
    frame();
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Moved);
    // Going from window y 200 to 100 is a move up the screen, so the delta is +100.
    EXPECT_FLOAT_EQ(input().touch(0).deltaPosition.y, 100);

    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 100);
    frame();
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
}

TEST_F(DesktopInputTest, RightDragUpSpreadsTwoFingersAndLiftsThemWhereTheyAre) {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 375, 700);
    frame();
    EXPECT_FLOAT_EQ(pinchSpread(), 240);
    motion(375, 650);  // 50 up
    frame();
    // The spread grows by twice the drag: 240 + 2 * 50 = 340.
    EXPECT_FLOAT_EQ(pinchSpread(), 340);
    motion(375, 2000);  // far down: the fingers stay apart
    frame();
    // The pointer is now 1300 below its start, and 240 - 2 * 1300 would put the fingers past each
    // other. The spread stops at 10 instead.
    EXPECT_FLOAT_EQ(pinchSpread(), 10);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 375, 2000);
    frame();
    // The fingers stay listed for the frame in which they lift, at their last positions, and are
    // gone one frame later.
    EXPECT_EQ(input().findTouch(PinchFingers::kLeftFinger)->phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(pinchSpread(), 10);
    frame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(DesktopInputTest, WheelStepIsAShortPinchAboutTheCentre) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    push(wheel);
    push(wheel);  // a second step while the first is under way is dropped
    std::vector<float> spreads;
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 4; ++i) {
        frame();
        spreads.push_back(pinchSpread());
        // The touch is read only if there is one; Canceled marks a frame without touches.
        phases.push_back(input().touchCount() ? input().touch(0).phase : TouchPhase::Canceled);
    }
    // The pinch takes three frames: it begins at 240, widens to 360 and lifts there. The empty
    // fourth frame shows that the second step was not queued up behind the first.
    EXPECT_EQ(spreads, (std::vector<float>{240, 360, 360, -1}));
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                               TouchPhase::Canceled}));
}

TEST_F(DesktopInputTest, EscapeIsTheBackKeyAndQuitEndsThePump) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    frame();
    EXPECT_TRUE(input().backPressed());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The pump is called directly because frame() asserts that it returns true.
    EXPECT_FALSE(desktop.pump());
}

}  // namespace
