/*
 * Feeds hand-made SDL events to an InputMapper and checks what the engine and the shell get from
 * them. handle() collects events, and apply(), called through frame(), writes them once per frame
 * into an engine::Input as touches, axes, key releases, cursor lock and acceleration. follow()
 * goes the other way: it reads the cursor lock from the Input and switches the mouse mode through
 * a callback. Commands for the shell itself bypass the Input and are fetched with takeCommands().
 * Because events are gathered between frames, many tests depend on exactly where frame() is
 * called.
 */
#include "platform/desktop/input_mapper.hpp"

#include "platform/gles/screen_fit.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform::desktop {
namespace {

using engine::Vec2;

// The theatre's shake threshold, in g squared (the app checks its own against the mapper's spike).
constexpr float kShakeThreshold = 7.0f;

// Coordinates are SDL's: window units with y growing downwards. The event goes straight to
// handle(), so no window or SDL event queue is needed.
SDL_Event buttonEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Position and relative motion are separate arguments, so a test can move the mouse without moving
// the pointer, as under a cursor lock. The time matters for the shake tests, which judge how
// quickly the motion reverses.
SDL_Event motionEvent(int x, int y, int dx, int dy, Uint32 timeMs) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.timestamp = timeMs;
    return e;
}

// The zeroed event leaves key.repeat at 0, so a key-down built here is a fresh press.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// Squared to compare directly with kShakeThreshold: 1 is rest at 1 g, and 7 corresponds to about
// 2.65 g.
float accelerationSquared(const engine::Input& input) {
    return glm::dot(input.acceleration, input.acceleration);
}

// Holds a mapper for a 1280 x 720 window whose drawable has the same size, and records each
// request to switch the relative mouse mode. The same Input is reused from frame to frame, so a
// test can see whether a one-frame value goes away again.
class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() : mapper([this](bool relative) { relativeCalls.push_back(relative); }) {
        mapper.setWindow(1280, 720, 1280, 720);
    }
    void frame() { mapper.apply(input); }
    // Press and release arrive with no frame between them, so the next frame() sees a complete
    // tap.
    void key(SDL_Keycode k) {
        mapper.handle(keyEvent(SDL_KEYDOWN, k));
        mapper.handle(keyEvent(SDL_KEYUP, k));
    }

    // Declared before mapper so that it is constructed first and destroyed last: the mapper's
    // callback writes into it.
    std::vector<bool> relativeCalls;
    InputMapper mapper;
    engine::Input input;
};

TEST_F(InputMapperTest, TouchesOnAFlatScreenLandInCanvasUnitsWhereTheRendererPutsTheCanvas) {
    const Vec2 canvas{1080, 1920};
    struct Case {
        const char* window;
        int width, height, drawableWidth, drawableHeight;
    } cases[] = {
        {"portrait", 720, 1280, 720, 1280},
        {"landscape, pillarboxed", 1280, 720, 1280, 720},
        {"twice as many drawable pixels", 360, 640, 720, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        mapper.setWindow(c.width, c.height, c.drawableWidth, c.drawableHeight);
        mapper.setScreenCanvas(canvas);
        const gles::ScreenFit fit = gles::ScreenFit::of(canvas, c.drawableWidth, c.drawableHeight);
        for (Vec2 target : {Vec2(540, 960), Vec2(100, 1800), Vec2(1000, 40)}) {
            // Where SDL reports a click over that canvas point: window coordinates, y down.
            const Vec2 drawable = fit.toWindow(target);
            // Converts drawable pixels to window units. In the third case it is 0.5: canvas point
            // (540, 960) lies at drawable (360, 640), so the click is at x = 180, y = 640 - 320 =
            // 320.
            const float scale = static_cast<float>(c.width) / static_cast<float>(c.drawableWidth);
            const int x = static_cast<int>(std::lround(drawable.x * scale));
            const int y = c.height - static_cast<int>(std::lround(drawable.y * scale));
            mapper.handle(buttonEvent(SDL_MOUSEBUTTONDOWN, x, y));
            frame();
            ASSERT_EQ(input.touchCount(), 1u);
            // Rounding to whole window units loses up to half a unit, which is one drawable pixel
            // in the third case. Two pixels, expressed in canvas units, leave room for that.
            EXPECT_NEAR(input.touches[0].position.x, target.x, 2.0f / fit.scale);
            EXPECT_NEAR(input.touches[0].position.y, target.y, 2.0f / fit.scale);
            mapper.handle(buttonEvent(SDL_MOUSEBUTTONUP, x, y));
            frame();
            EXPECT_EQ(input.touchCount(), 0u);
        }
    }
}

TEST_F(InputMapperTest, InTheHeadsetATouchIsInDrawablePixelsFromTheBottomLeft) {
    // Without a canvas there is no fit to undo, only the flip of y: 720 - 20 = 700.
    mapper.setScreenCanvas(std::nullopt);
    mapper.handle(buttonEvent(SDL_MOUSEBUTTONDOWN, 100, 20));
    frame();
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches[0].position, Vec2(100, 700));
    // Held, it follows the pointer.
    mapper.handle(motionEvent(300, 400, 200, 380, 10));
    frame();
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches[0].position, Vec2(300, 320));
}

TEST_F(InputMapperTest, AClickThatCameAndWentBetweenFramesIsATouchForOneFrame) {
    // Both events come before the first frame. Were only the final button state kept, the click
    // would be lost.
    mapper.handle(buttonEvent(SDL_MOUSEBUTTONDOWN, 640, 360));
    mapper.handle(buttonEvent(SDL_MOUSEBUTTONUP, 640, 360));
    frame();
    EXPECT_EQ(input.touchCount(), 1u);
    frame();
    EXPECT_EQ(input.touchCount(), 0u);
    // Other buttons are no touch.
    SDL_Event right = buttonEvent(SDL_MOUSEBUTTONDOWN, 640, 360);
    right.button.button = SDL_BUTTON_RIGHT;
    mapper.handle(right);
    frame();
    EXPECT_EQ(input.touchCount(), 0u);
}

TEST_F(InputMapperTest, PointerMotionIsTheMouseAxesUpPositive) {
    mapper.handle(motionEvent(650, 350, 10, -10, 0));
    mapper.handle(motionEvent(670, 340, 20, -10, 5));
    // Motion adds up over the events of a frame: 10 + 20 to the right, and -10 - 10 in SDL's
    // downward y, which becomes +20.
    frame();
    EXPECT_FLOAT_EQ(input.axis("Pointer X"), 30 * InputMapper::kAxisPerPixel);
    EXPECT_FLOAT_EQ(input.axis("Pointer Y"), 20 * InputMapper::kAxisPerPixel);
    // A frame without motion sets the axes back to zero, while the pointer stays at its last
    // place, 720 - 340 = 380 from the bottom.
    frame();
    EXPECT_FLOAT_EQ(input.axis("Pointer X"), 0.0f);
    ASSERT_TRUE(mapper.pointer().has_value());
    EXPECT_EQ(*mapper.pointer(), Vec2(670, 380));
}

TEST_F(InputMapperTest, KeyReleasesReachTheEngineForOneFrame) {
    struct Case {
        SDL_Keycode sdl;
        engine::Key key;
    } cases[] = {{SDLK_ESCAPE, engine::Key::Escape},
                 {SDLK_SPACE, engine::Key::Space},
                 {SDLK_RETURN, engine::Key::Enter},
                 {SDLK_KP_ENTER, engine::Key::Enter},
                 {SDLK_BACKSPACE, engine::Key::Backspace},
                 {SDLK_LEFT, engine::Key::Left},
                 {SDLK_UP, engine::Key::Up},
                 {SDLK_RALT, engine::Key::RightAlt}};
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.sdl));
        mapper.handle(keyEvent(SDL_KEYDOWN, c.sdl));
        frame();
        EXPECT_FALSE(input.keyReleased(c.key)) << "a press is not a release";
        mapper.handle(keyEvent(SDL_KEYUP, c.sdl));
        frame();
        EXPECT_TRUE(input.keyReleased(c.key));
        input.endFrame(); // as Engine::step does
        // No new event has come in and endFrame() has closed the previous frame, so a release seen
        // now would be one the mapper delivered twice.
        frame();
        EXPECT_FALSE(input.keyReleased(c.key));
    }
}

TEST_F(InputMapperTest, LeftAltLocksAndFreesTheCursorAndTheMouseFollowsTheLock) {
    key(SDLK_LALT);
    frame();
    // The tap changes the lock inside apply(), and the key release is still passed on to the
    // engine. The mouse mode itself does not change until follow() runs.
    EXPECT_EQ(input.cursorLock, engine::CursorLock::Locked);
    EXPECT_TRUE(input.keyReleased(engine::Key::LeftAlt));
    EXPECT_TRUE(mapper.headPose().locked());
    mapper.follow(input);
    mapper.follow(input); // no change, no call
    EXPECT_EQ(relativeCalls, std::vector<bool>{true});

    key(SDLK_LALT);
    frame();
    EXPECT_EQ(input.cursorLock, engine::CursorLock::None);
    mapper.follow(input);
    EXPECT_EQ(relativeCalls, (std::vector<bool>{true, false}));

    // The app may lock the cursor itself; the mouse follows after the frame.
    input.cursorLock = engine::CursorLock::Locked;
    mapper.follow(input);
    EXPECT_EQ(relativeCalls.back(), true);
}

TEST_F(InputMapperTest, LockedMotionTurnsTheHeadAndLeavesThePointerWhereItWas) {
    mapper.setStereo(true);
    // In stereo each eye is 640 wide, so (320, 360) is the centre of the left one and the look
    // starts at zero.
    mapper.handle(motionEvent(320, 360, 0, 0, 0)); // the left eye's centre: home
    frame();
    key(SDLK_LALT);
    frame();
    // Needed before the next motion: this is what switches the mouse to relative mode, which the
    // assertion below confirms.
    mapper.follow(input);
    ASSERT_TRUE(mapper.relativeMouse());
    mapper.handle(motionEvent(320, 360, 100, -20, 10));
    frame();
    EXPECT_NEAR(mapper.headPose().angles().x, 100 * InputMapper::kDegreesPerPixel, 1e-3f);
    // SDL's -20 is upwards and so raises the pitch.
    EXPECT_NEAR(mapper.headPose().angles().y, 20 * InputMapper::kDegreesPerPixel, 1e-3f);
    EXPECT_EQ(*mapper.pointer(), Vec2(320, 360));
}

TEST_F(InputMapperTest, AfterTheWindowTurnsTheHeadLooksHomeUntilTheMouseMoves) {
    mapper.setWindow(720, 1280, 720, 1280);
    mapper.setStereo(false);
    // y = 100 from the top is 1180 from the bottom, 540 of the 640 pixels between the centre and
    // the upper edge.
    mapper.handle(motionEvent(360, 100, 0, 0, 0)); // high up on the portrait window
    frame();
    EXPECT_GT(mapper.headPose().angles().y, 20.0f);

    mapper.setWindow(1280, 720, 1280, 720);
    mapper.setStereo(true);
    // The remembered position belongs to the portrait window; at 1180 it would lie above the top
    // of the new one, which is 720 high. Forgetting it brings the look back to home until the next
    // motion event.
    mapper.forgetPointer();
    frame();
    EXPECT_NEAR(mapper.headPose().angles().x, 0.0f, 1e-4f);
    EXPECT_NEAR(mapper.headPose().angles().y, 0.0f, 1e-4f);
    mapper.handle(motionEvent(1280, 360, 5, 0, 10)); // the right eye's right edge
    frame();
    EXPECT_GT(mapper.headPose().angles().x, 20.0f);
}

TEST_F(InputMapperTest, KeySIsAShakeForOneFramePastTheTheatresThreshold) {
    frame();
    EXPECT_FLOAT_EQ(accelerationSquared(input), 1.0f);
    EXPECT_LT(accelerationSquared(input), kShakeThreshold);
    key(SDLK_s);
    // The spike lasts for one apply() only; the frame after it is back at 1 g.
    frame();
    EXPECT_GT(accelerationSquared(input), kShakeThreshold);
    frame();
    EXPECT_FLOAT_EQ(accelerationSquared(input), 1.0f);
}

TEST_F(InputMapperTest, AQuickBackAndForthJerkIsAShakeAndOtherMotionIsNot) {
    struct Move {
        int dx;
        Uint32 timeMs;
    };
    // The cases vary one condition at a time. The same 400 pixels there and back count within 80
    // ms but not within 600, 900 pixels without a reversal do not count, and neither do quick
    // reversals of only 50.
    struct Case {
        const char* what;
        std::vector<Move> moves;
        bool shake;
    } cases[] = {
        {"there and back in 80 ms", {{400, 1000}, {-400, 1080}}, true},
        {"a wiggle of small steps",
         {{150, 2000}, {-150, 2040}, {150, 2080}, {-150, 2120}, {150, 2160}},
         true},
        {"one fast swipe", {{900, 3000}, {10, 3010}}, false},
        {"there and back slowly", {{400, 4000}, {-400, 4600}}, false},
        {"a small quick wiggle", {{50, 5000}, {-50, 5020}, {50, 5040}}, false},
    };
    // All cases share one mapper, so their times lie far apart: the first ends at 1080 ms and the
    // second starts at 2000, which keeps old motion out of the next verdict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 640;
        bool shaken = false;
        for (const Move& m : c.moves) {
            x += m.dx;
            mapper.handle(motionEvent(x, 360, m.dx, 0, m.timeMs));
            frame();
            // Remembers a spike from any of the frames, since it may be gone again by the time the
            // last move is made.
            shaken = shaken || accelerationSquared(input) > kShakeThreshold;
        }
        EXPECT_EQ(shaken, c.shake);
        frame();
        EXPECT_FLOAT_EQ(accelerationSquared(input), 1.0f);
    }
}

TEST_F(InputMapperTest, TheShellsOwnKeysAndClosingTheWindowAreCommandsTakenOnce) {
    key(SDLK_l);
    key(SDLK_F2);
    // Two keys pressed before the call come back together, and taking them clears them, so the
    // second call finds no screenshot.
    ShellCommands commands = mapper.takeCommands();
    EXPECT_TRUE(commands.toggleLensDistortion);
    EXPECT_TRUE(commands.screenshot);
    EXPECT_FALSE(commands.quit);
    EXPECT_FALSE(mapper.takeCommands().screenshot);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    mapper.handle(close);
    // Taking the command here clears it, so the check after SDL_QUIT can pass only through that
    // event.
    EXPECT_TRUE(mapper.takeCommands().quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    mapper.handle(quit);
    EXPECT_TRUE(mapper.takeCommands().quit);

    // A held key repeats without toggling again.
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_l);
    repeat.key.repeat = 1;
    mapper.handle(repeat);
    EXPECT_FALSE(mapper.takeCommands().toggleLensDistortion);
}

} // namespace
} // namespace platform::desktop
