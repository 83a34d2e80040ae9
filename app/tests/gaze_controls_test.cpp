/*
 * Tests the controls that react to the gaze: toggles, a menu popup, hover tint and sound, click
 * sounds, and the control bar with its reticle. Most fixtures build on GazeScene: they aim the
 * gaze, step whole frames and then read the state of the behaviours. Much of the checking is about
 * timing, since a click or focus made in one frame often reaches a picture or a colour in the
 * next. ClickSoundTest stands apart and loads registered scenes, to see which objects and
 * listeners survive a change. The popup test calls its behaviour directly and needs no frames.
 */
#include "gaze_scene.hpp"

#include "controls/click_sound.hpp"
#include "controls/toggle_switch.hpp"
#include "gaze/hover_buttons.hpp"
#include "spare/menu_popup.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/gaze_manager.hpp"

#include "engine/audio.hpp"
#include "engine/collider.hpp"

#include <gmock/gmock.h>

#include <memory>

namespace app::testing {
namespace {

// Counted from the first frame on the control. The fifth frame is the one that clicks, so tests
// that must not click stay below it.
constexpr int kFramesToClick = 5;

// The textures hold no image. The tests compare the shared pointers, and the name only helps to
// tell them apart.
std::shared_ptr<engine::Texture> texture(const char* name) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    return t;
}

// Returned as a pointer to const, as the fixtures hold clips; name and length must be set before
// that.
std::shared_ptr<const engine::AudioClip> clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->length = 0.3f;
    return c;
}

// A control with a raw image as its picture, as toggles and hover buttons have.
engine::ui::Button& rawImageButton(engine::Object& parent, const char* name, engine::Vec2 position) {
    engine::Object& object = engine::ui::makeElement(parent, {.name = name, .position = position});
    object.addComponent<engine::ui::RawImage>();
    return object.addComponent<engine::ui::Button>();
}

// --- Two-state toggles ---

class ToggleTest : public GazeScene {
protected:
    // No frame runs here, so the toggle has its textures before it starts, and each test decides
    // where the gaze is in the first frame.
    void SetUp() override {
        auto& button = rawImageButton(canvasObject(), "Lights", {0, 0});
        toggle = &button.object().addComponent<ToggleSwitch>();
        toggle->on = onTexture;
        toggle->off = offTexture;
        picture = button.object().getComponent<engine::ui::RawImage>();
    }
    std::shared_ptr<engine::Texture> onTexture = texture("on");
    std::shared_ptr<engine::Texture> offTexture = texture("off");
    ToggleSwitch* toggle = nullptr;
    engine::ui::RawImage* picture = nullptr;
};

// The flag flips in the frame of the click, while the picture is brought in line one frame later.
// That is why a single step stands between the two checks.
TEST_F(ToggleTest, GazeClicksFlipItAndThePictureFollows) {
    lookAt(*toggle);
    step(kFramesToClick);
    EXPECT_TRUE(toggle->toggled);
    step();
    EXPECT_EQ(picture->texture, onTexture);

    // Twice the dwell, long enough for a second click if staying on the control allowed one.
    step(kFramesToClick * 2);
    EXPECT_TRUE(toggle->toggled) << "a second click needs the gaze to leave and come back";

    // One frame off the control ends its exclusion, after which a full dwell counts again.
    lookAway();
    step();
    lookAt(*toggle);
    step(kFramesToClick);
    EXPECT_FALSE(toggle->toggled);
    step();
    EXPECT_EQ(picture->texture, offTexture);
}

// The picture is set from the flag on each frame, not by the click, so code may write the flag
// directly and need not tell the toggle.
TEST_F(ToggleTest, AStateSetByAnotherBehaviourShowsAfterTheNextFrame) {
    lookAway();
    step();
    EXPECT_EQ(picture->texture, offTexture);
    toggle->toggled = true;
    // Still the old picture: the assignment alone triggers nothing until a frame runs.
    EXPECT_EQ(picture->texture, offTexture);
    step();
    EXPECT_EQ(picture->texture, onTexture);
}

// Guards against a copied listener that still points at the original toggle, which would flip the
// wrong one or flip the copy twice.
TEST_F(ToggleTest, AClonedToggleFlipsOnlyItself) {
    lookAway();
    step(); // the original has started and carries its listener
    engine::Object& copy = engine.clone(toggle->object(), &canvasObject());
    auto* copyToggle = copy.getComponent<ToggleSwitch>();
    // Lets the copy start and add its own listener before its button is clicked.
    step();
    copy.getComponent<engine::ui::Button>()->click();
    EXPECT_TRUE(copyToggle->toggled);
    EXPECT_FALSE(toggle->toggled);
}

// The handler works without the button, a frame or a gaze, so it can be called from elsewhere.
TEST_F(ToggleTest, ClickedFlipsTheFlag) {
    toggle->clicked();
    EXPECT_TRUE(toggle->toggled);
    toggle->clicked();
    EXPECT_FALSE(toggle->toggled);
}

// --- Menu popup ---

TEST(MenuPopupTest, SwapsTheVisibilityOfPanelAndIcon) {
    struct Case {
        bool panel, icon;
    };
    // Both flags are inverted on their own rather than exchanged. With both true, an exchange
    // would change nothing, but popUp makes both false. The equal pairs are in the list to tell
    // these apart.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "panel " << c.panel << ", icon " << c.icon);
        engine::Engine engine;
        auto& panel = engine.createObject({.name = "Panel", .active = c.panel});
        // The icon inside the panel: its own flag is what counts, not whether it shows.
        auto& icon = engine.createObject({.name = "Icon", .parent = &panel, .active = c.icon});
        auto& popup = engine.createObject("Menu").addComponent<MenuPopup>();
        popup.panel = &panel;
        popup.menuImage = &icon;
        popup.popUp();
        EXPECT_EQ(panel.isActive(), !c.panel);
        EXPECT_EQ(icon.isActive(), !c.icon);
        // Recentring must leave the menu as it is, open or closed.
        popup.recenter();
        EXPECT_EQ(panel.isActive(), !c.panel);
        EXPECT_EQ(icon.isActive(), !c.icon);
        // A second call restores the starting flags, so the popup keeps no state apart from the
        // two objects.
        popup.popUp();
        EXPECT_EQ(panel.isActive(), c.panel);
        EXPECT_EQ(icon.isActive(), c.icon);
    }
}

// --- Hover tint and sound ---

class HoverTest : public GazeScene {
protected:
    // The frame with the gaze elsewhere lets the button start unfocused, so the tests begin with
    // no tint and no sound played.
    void SetUp() override {
        auto& button = rawImageButton(canvasObject(), "Play", {0, 0});
        sound = &button.object().addComponent<engine::AudioSource>();
        sound->clip = ownClip;
        hover = &button.object().addComponent<HoverButtons>();
        hover->hoverColour = kHover;
        picture = button.object().getComponent<engine::ui::RawImage>();
        lookAway();
        step();
    }
    static constexpr engine::Colour kHover{1.0f, 0.5f, 0.0f, 1.0f};
    std::shared_ptr<const engine::AudioClip> ownClip = clip("own");
    engine::AudioSource* sound = nullptr;
    HoverButtons* hover = nullptr;
    engine::ui::RawImage* picture = nullptr;
};

// Traces one dwell frame by frame. Frame 1 sets the focus, frame 2 lets the button see it, tint
// and start the sound, and frames 3 and 4 must change nothing more.
TEST_F(HoverTest, TintFollowsTheFocusAndTheSoundStartsOncePerFocus) {
    EXPECT_EQ(picture->colour, engine::Colour(1.0f));
    lookAt(*hover);
    step();
    EXPECT_EQ(hover->pointerFocus, nullptr) << "the pointer's copy lags its focus by one frame";
    step();
    EXPECT_EQ(hover->pointerFocus, &hover->object());
    EXPECT_EQ(picture->colour, kHover);
    EXPECT_EQ(sound->playCount(), 1u);
    // Two frames, which makes four in all and stays one short of the click.
    step(kFramesToClick - 3);
    EXPECT_EQ(sound->playCount(), 1u) << "a restart on every frame under the gaze would buzz";
    EXPECT_EQ(picture->colour, kHover);

    // The click clears the focus, so the tint goes although the gaze stays.
    step();
    // The first step clicked; the button learns of the cleared focus one frame later, so the tint
    // needs this second step to go.
    step();
    EXPECT_EQ(picture->colour, engine::Colour(1.0f));
    // The clicked control stays excluded under the gaze, so no new focus arises and the sound
    // stays at one start.
    step(5);
    EXPECT_EQ(sound->playCount(), 1u);

    lookAway();
    step();
    lookAt(*hover);
    step(2);
    EXPECT_EQ(picture->colour, kHover);
    EXPECT_EQ(sound->playCount(), 2u) << "a new focus starts the sound again";
}

// The button looks for a click sound on later frames too, so one created after the button has
// started is still found.
TEST_F(HoverTest, TakesTheClickSoundsClipWhenOneIsLoaded) {
    step();
    EXPECT_EQ(sound->clip, ownClip);
    auto& sfxObject = engine.createObject("SFX");
    sfxObject.addComponent<engine::AudioSource>().clip = clip("pop");
    auto& sfx = sfxObject.addComponent<ClickSound>();
    // The clip to take over is this field, not the one on the audio source beside it, which is why
    // the two have different names.
    sfx.otherScenes = clip("hover");
    step();
    EXPECT_EQ(sound->clip, sfx.otherScenes);
}

// Without a pointer there is no focus to judge by, so the colour stays as it was instead of
// falling back to white.
TEST_F(HoverTest, DoesNothingWithoutAGazePointer) {
    engine.destroy(gaze->object());
    picture->colour = kHover;
    step();
    EXPECT_EQ(picture->colour, kHover);
}

// The button keeps the pointer it found; a hidden one must give way to the pointer shown instead.
TEST_F(HoverTest, FollowsTheGazePointerThatReplacesAHiddenOne) {
    // Hidden, not destroyed: a reference to the old pointer stays valid here, so a check for
    // existence alone would keep the button on it.
    gaze->object().setActive(false);
    auto& other = engine.createObject("OtherGaze").addComponent<GazePointer>();
    other.vr = &sim.vr;
    other.loadingTime = kDwell;
    lookAt(*hover);
    // One frame short of the click, which would clear the focus and with it the tint being
    // checked.
    step(4);
    EXPECT_EQ(hover->pointerFocus, &hover->object());
    EXPECT_EQ(picture->colour, kHover);
}

// --- Click sounds across scene changes ---

class ClickSoundTest : public ::testing::Test {
protected:
    // The scene builders capture this fixture and refill its pointers on each load. A pointer to
    // an object of the previous scene is therefore replaced as the next scene is built, not left
    // dangling.
    ClickSoundTest() {
        engine.registerScene("First", [this](engine::Engine& e) {
            auto& sfxObject = e.createObject("SFX");
            sfxSource = &sfxObject.addComponent<engine::AudioSource>();
            sfxSource->clip = clip("pop");
            sfx = &sfxObject.addComponent<ClickSound>();
            engine::ui::Canvas& hud = engine::ui::makeCanvas(e, {.name = "Hud"});
            // The canvas is kept and its button with it, which gives a button that passes through
            // every later scene change.
            e.keepAcrossScenes(hud.object());
            kept = &engine::ui::makeButton(hud.object(), {.name = "Kept"});
            sceneButton = &engine::ui::makeButton(makeCanvas(e), {.name = "First button"});
        });
        // Two scenes with the same content, so that the tests can go on changing scenes without
        // returning to First, which would create a second click sound.
        for (const char* name : {"Second", "Third"})
            engine.registerScene(name, [this](engine::Engine& e) {
                auto& parent = makeCanvas(e);
                sceneButton = &engine::ui::makeButton(parent, {.name = "Scene button"});
                hidden = &engine::ui::makeButton(parent, {.name = "Hidden", .active = false});
            });
    }
    static engine::Object& makeCanvas(engine::Engine& e) {
        return engine::ui::makeCanvas(e, {.name = "Canvas"}).object();
    }

    // Declared before the platform, which takes a reference to it; members are built in this order
    // and destroyed in reverse.
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    engine::AudioSource* sfxSource = nullptr;
    ClickSound* sfx = nullptr;
    engine::ui::Button* kept = nullptr;
    engine::ui::Button* sceneButton = nullptr;
    // Null until Second or Third has been loaded, since First has no such button.
    engine::ui::Button* hidden = nullptr;
};

// The click sound outlives the scene that made it and looks for buttons again after each change.
// The danger is the kept button, which it meets on every pass: adding blindly would give it seven
// listeners after six changes.
TEST_F(ClickSoundTest, EveryButtonCarriesOneListenerAfterAnyNumberOfSceneChanges) {
    engine.load("First");
    sim.step(0.1f);
    EXPECT_EQ(kept->onClick.listenerCount(), 1u);
    EXPECT_EQ(sceneButton->onClick.listenerCount(), 1u);

    for (int change = 0; change < 6; ++change) {
        SCOPED_TRACE(change);
        engine.load(change % 2 == 0 ? "Second" : "Third");
        sim.step(0.1f);
        // The later scenes create no click sound, so finding exactly one means the first has
        // survived.
        ASSERT_EQ(engine.findAll<ClickSound>().size(), 1u);
        EXPECT_EQ(kept->onClick.listenerCount(), 1u) << "a kept button is registered once";
        EXPECT_EQ(sceneButton->onClick.listenerCount(), 1u);
        EXPECT_EQ(hidden->onClick.listenerCount(), 0u) << "inactive during the pass";
    }
}

// Counts starts instead of listeners, after several changes, since doubled listeners would be
// heard as several starts per click.
TEST_F(ClickSoundTest, AClickStartsTheSoundOnce) {
    engine.load("First");
    sim.step(0.1f);
    for (const char* name : {"Second", "Third", "Second", "Third"}) {
        engine.load(name);
        sim.step(0.1f);
    }
    // Taken as a base, so the test doesn't depend on whether loading or starting played anything.
    const auto before = sfxSource->playCount();
    kept->click();
    EXPECT_EQ(sfxSource->playCount(), before + 1);
    sceneButton->click();
    EXPECT_EQ(sfxSource->playCount(), before + 2);
    // Registration happens in a pass after the scene change. A button shown later was skipped by
    // it and stays silent even when active.
    hidden->object().setActive(true);
    hidden->click();
    EXPECT_EQ(sfxSource->playCount(), before + 2);
}

// --- Control bar and reticle ---

class ControlBarTest : public GazeScene {
protected:
    // The screen lies ahead and the wall to the right, each with a collider, so a direction alone
    // decides what the gaze meets. The reticle starts in a marker colour that the manager doesn't
    // use, which makes an untouched reticle recognisable.
    void SetUp() override {
        bar = &engine.createObject("VideoControls");
        auto& rig = engine.createObject({.name = "VrPlayer", .tag = "Player"});
        control = &rig.addComponent<EnvironmentControl>();
        control->setEnabled(false); // only its seatSelected is read here
        control->gazePointer = gaze;
        seatObject = &engine.createObject("Seat");
        reticle = &engine::ui::makeRawImage(canvasObject(), {.name = "Reticle", .hitTestable = false});
        reticle->colour = kMarker;

        auto& screen = engine.createObject({.name = "Screen", .tag = "Screen", .position = {0, 0, 10}});
        screen.addComponent<engine::BoxCollider>(engine::Vec3(4, 2, 0.1f));
        auto& wall = engine.createObject({.name = "Wall", .position = {10, 0, 0}});
        wall.addComponent<engine::BoxCollider>(engine::Vec3(0.1f, 4, 4));

        manager = &engine.createObject("Gaze").addComponent<GazeManager>();
        manager->videoControls = bar;
        manager->environmentControl = control;
        manager->reticle = reticle;
    }
    // Gaze directions: the screen ahead, a wall to the right, nothing above.
    static constexpr engine::Vec3 kScreen = engine::kForward;
    static constexpr engine::Vec3 kWall = engine::kRight;
    static constexpr engine::Vec3 kNothing = engine::kUp;

    static constexpr engine::Colour kMarker{0.3f, 0.3f, 0.3f, 0.3f};
    static constexpr engine::Colour kClear{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Object* bar = nullptr;
    EnvironmentControl* control = nullptr;
    engine::Object* seatObject = nullptr;
    engine::ui::RawImage* reticle = nullptr;
    GazeManager* manager = nullptr;
};

// The bar is switched on again before each direction, so that every round shows it being hidden
// and not merely left hidden by the round before.
TEST_F(ControlBarTest, HiddenUntilASeatIsChosenWhateverTheGaze) {
    for (const engine::Vec3 direction : {kScreen, kNothing, kWall}) {
        bar->setActive(true);
        lookAlong(direction);
        step();
        EXPECT_FALSE(bar->isActive());
        EXPECT_EQ(reticle->colour, kMarker);
    }
}

// Only two targets decide: the screen hides the bar and empty space shows it. Another collider
// keeps what was there, so the wall gives hidden in the second row and shown in the fourth.
TEST_F(ControlBarTest, ScreenHidesEmptySpaceShowsOtherCollidersKeep) {
    control->seatSelected = seatObject;
    struct Case {
        engine::Vec3 direction;
        bool barShown;
        engine::Colour reticle;
    };
    // The order of the rows is part of the test, because each starts from the state the one before
    // left behind. The reticle goes clear and white together with the bar.
    const Case cases[] = {
        {kScreen, false, kClear},
        {kWall, false, kClear},
        {kNothing, true, engine::Colour(1.0f)},
        {kWall, true, engine::Colour(1.0f)},
        {kScreen, false, kClear},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        lookAlong(c.direction);
        step();
        EXPECT_EQ(bar->isActive(), c.barShown);
        EXPECT_EQ(reticle->colour, c.reticle);
    }

    // Losing the seat hides the bar even though the gaze is on empty space, which would otherwise
    // show it.
    control->seatSelected.reset(); // a change of seat
    lookAway();
    step();
    EXPECT_FALSE(bar->isActive());
}

// The bar is first made visible by looking into empty space, since otherwise its absence after
// home would prove nothing.
TEST_F(ControlBarTest, StaysHiddenAfterTheHomeControl) {
    control->seatSelected = seatObject;
    control->videoControls = bar;
    lookAway();
    step();
    ASSERT_TRUE(bar->isActive());

    // Hides the bar at once, without a frame. The loop below then checks that the manager doesn't
    // bring it back.
    control->home();
    EXPECT_FALSE(bar->isActive());
    // Empty space would show the bar again; the gaze pointer is off, so nothing on it could be used.
    for (const engine::Vec3 direction : {kNothing, kScreen, kNothing}) {
        lookAlong(direction);
        step(2);
        EXPECT_FALSE(bar->isActive());
    }
    EXPECT_EQ(reticle->colour, engine::Colour(1.0f));
}

// Clears only the manager's reference. The image itself still exists, and its marker colour shows
// that nothing reached it by another way.
TEST_F(ControlBarTest, WorksWithoutAReticle) {
    manager->reticle.reset();
    control->seatSelected = seatObject;
    lookAway();
    step();
    EXPECT_TRUE(bar->isActive());
    EXPECT_EQ(reticle->colour, kMarker);
}

} // namespace
} // namespace app::testing
