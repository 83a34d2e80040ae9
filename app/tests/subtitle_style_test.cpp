/*
 * Checks a subtitle style (size, place, backdrop, delay, depth) first as stored text and as
 * clamped values, then as what a viewer would see. The display tests share a fixture that builds a
 * small theatre in a simulated platform: entering loads the scene and fills the fixture's
 * pointers, a style is set, the player is put at a millisecond, and one frame is stepped before
 * anything is read. Geometry is compared on the display's canvas, in the screen's space or as
 * angles from the eye. The engine and its store outlive a scene load, which lets a test enter
 * again and see what was remembered.
 */
#include "common/evening.hpp"
#include "scenes/subtitle_display.hpp"
#include "theatre/film_view.hpp"
#include "theatre/subtitle_manager.hpp"
#include "theatre/subtitle_style.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace app::test {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;
using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

constexpr float kFrame = 0.02f;
const std::string kFilm = "/videos/film.mp4";
// The picture's lower edge in the screen's space: an 8 by 4.5 metre picture, fitted to a wide film.
constexpr float kPictureBottom = -1.7f;

// Two cues end to end, so that a shift of either shows which one is on at a time.
const char* const kAdjacent = R"(1
00:00:01,000 --> 00:00:02,000
First

2
00:00:02,000 --> 00:00:03,000
Second
)";

TEST(SubtitleStyleText, ReadsBackWhatItWritesAndKeepsItShort) {
    // The defaults, both ends of several ranges (delay -600, depth 0 and 4) and a positive delay
    // that is no round number, so a lost sign or digit shows up as a difference.
    const SubtitleStyle styles[] = {
        {},
        {.size = 0, .place = SubtitlePlace::InsideLowerEdge, .backdrop = SubtitleBackdrop::Solid,
         .delayTenths = -600, .depth = 0},
        {.size = 2, .backdrop = SubtitleBackdrop::Shade, .delayTenths = 37, .depth = 4},
    };
    for (const SubtitleStyle& style : styles) {
        const std::string text = encodeSubtitleStyle(style);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeSubtitleStyle(text), style);
        EXPECT_LT(text.size(), 64u);
    }
    // Pins the stored form itself, 48 characters here. Renaming a key in both the writer and the
    // reader would still pass the round trip above, yet a style stored under the old name would be
    // skipped as unknown and fall back to its default.
    EXPECT_EQ(encodeSubtitleStyle({}), "size=1,place=below,backdrop=none,delay=0,depth=1");
}

TEST(SubtitleStyleText, ADamagedTextReadsAsTheDefaultsAndAFieldNotKnownIsSkipped) {
    // Values one past a range (size 3, delay 601, depth 5), a number too long for an int, trailing
    // letters, wrong case, a missing key, value or equals sign, an empty item and a wrong
    // separator. The last entry has four good fields before a bad one: a single bad field discards
    // the whole text.
    const char* const damaged[] = {
        "garbage",         "size=3",          "size=-1",           "size=1x",     "size=",
        "=1",              "place=left",      "backdrop=SHADE",    "delay=601",   "delay=99999999999",
        "depth=5",         "depth=-1",        "size=2,,depth=2",   "size=2;depth=2", "size=2,depth",
        "size=0,place=inside,backdrop=solid,delay=5,depth=9",
    };
    for (const char* text : damaged)
        EXPECT_EQ(decodeSubtitleStyle(text), SubtitleStyle{}) << text;
    EXPECT_EQ(decodeSubtitleStyle(""), SubtitleStyle{});
    // An unknown key is skipped only as a well-formed pair; the fields on both sides of it still
    // count.
    EXPECT_EQ(decodeSubtitleStyle("size=2,glow=on,depth=3"), (SubtitleStyle{.size = 2, .depth = 3}));
}

TEST(SubtitleStyleText, SetStyleClampsEachFieldIntoItsRange) {
    SubtitleStyling styling;
    // Unlike decoding, which rejects a value out of range, setting pulls it to the nearest end: 9
    // becomes 2, -5000 becomes -600 and -2 becomes 0. The component is on no object here, so
    // setStyle has to work without one.
    styling.setStyle({.size = 9, .delayTenths = -5000, .depth = -2});
    EXPECT_EQ(styling.style(), (SubtitleStyle{.size = 2, .delayTenths = -600, .depth = 0}));
}

/// A screen with a fitted picture (its mesh, its FilmView) and the subtitle display under it, a player
/// stopped at a chosen millisecond, the viewer 12 metres in front; subtitle files in a private folder.
class SubtitleStylingTest : public ::testing::Test {
protected:
    SubtitleStylingTest() {
        // Process id and test name keep tests running side by side out of each other's files.
        dir = fs::temp_directory_path() / ("matinee-style-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // At 1000 frames a second a frame's number is its time in milliseconds, which at() relies
        // on. The film's own cues run from 1 to 3 s and from 4 to 5 s.
        sim.media.addVideo(kFilm, {.frameRate = 1000.0,
                                   .frameCount = 100000,
                                   .subtitleTracks = {{.info = {.title = "English"},
                                                       .cues = {{.start = 1.0, .end = 3.0, .text = "Hello"},
                                                                {.start = 4.0, .end = 5.0, .text = "Again"}}}}});
        evening(engine).videoPath = kFilm;
        // The builder runs at each load, not here, so a test can still change settings or the
        // evening's paths before entering. Each run replaces the pointers below; those of the
        // previous scene must not be used after it.
        engine.registerScene("theatre", [this](engine::Engine& e) {
            engine::Object& rig = e.createObject({.name = "VrPlayer", .position = {0.0f, 1.2f, -2.0f}});
            e.createObject({.name = "View Camera", .tag = std::string(engine::Camera::kViewCameraTag), .parent = &rig})
                .addComponent<engine::Camera>();
            engine::Object& screen = e.createObject({.name = "Screen", .position = {0.0f, 3.0f, 10.0f}});
            // The picture hangs 0.06 m nearer the viewer than the screen, at z = 9.94; the 3D test
            // works with that number.
            engine::Object& playerObject =
                e.createObject({.name = "VideoPlayer", .parent = &screen, .position = {0.0f, 0.0f, -0.06f}});
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->setVertices({{-4.0f, kPictureBottom, 0.0f}, {-4.0f, 1.7f, 0.0f}, {4.0f, 1.7f, 0.0f},
                               {4.0f, kPictureBottom, 0.0f}});
            mesh->setTriangles({0, 1, 2, 0, 2, 3});
            playerObject.addComponent<engine::MeshRenderer>().mesh = mesh;
            film = &playerObject.addComponent<FilmView>();
            player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(playerObject));
            player->setSource(kFilm);
            player->prepare();
            display = &scenes::addSubtitleDisplay(e, screen, settings, *player);
            manager = display->getComponent<SubtitleManager>();
            styling = display->getComponent<SubtitleStyling>();
            label = manager->sub.get();
        });
    }
    ~SubtitleStylingTest() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& content) {
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned. Binary mode keeps line ends as written.
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    void enter() {
        engine.load("theatre");
        sim.step(kFrame);
    }

    // Returns what the label holds after one frame at that time. Text left from an earlier call
    // can look like a right answer, so tests that expect the same words twice clear the label
    // first.
    std::string at(std::int64_t milliseconds) {
        player->setFrame(milliseconds);
        sim.step(kFrame);
        return label->text;
    }

    // Looked up afresh at each call, and throws when the child is absent, so a test fails with a
    // message instead of following a null pointer.
    engine::ui::Image& backdrop() const {
        for (engine::Transform* child : display->transform().children())
            if (child->object().name() == "SubtitleBackdrop")
                return *child->object().getComponent<engine::ui::Image>();
        throw std::runtime_error("no backdrop");
    }

    // The label's lines on the display's canvas: left, bottom of the descenders, right, top of accents.
    engine::ui::Rect ink() const {
        const engine::ui::TextBlock& block = label->layout();
        // Starts inside out, so the first line's corners replace both ends. With no lines it stays
        // that way and its size is negative.
        engine::ui::Rect r{Vec2(1e9f), Vec2(-1e9f)};
        const engine::Mat4 toCanvas = display->transform().worldToLocal() * label->transform().localToWorld();
        // Each line spans from 0.2 of the font size under its baseline to 0.9 above it, so one
        // line at size 100 is 110 high before the change to canvas units.
        for (const engine::ui::PlacedLine& line : block.lines)
            for (const Vec2 p : {line.origin + Vec2(0.0f, -0.2f * label->fontSize),
                                 line.origin + Vec2(line.width, 0.9f * label->fontSize)}) {
                const Vec2 c = Vec2(toCanvas * glm::vec4(p, 0.0f, 1.0f));
                r.min = glm::min(r.min, c);
                r.max = glm::max(r.max, c);
            }
        return r;
    }

    // Height in the screen's space (metres from its middle) of a canvas point of the display.
    float screenY(Vec2 canvasPoint) const {
        // With the display's usual scale of 0.001 a canvas unit is a millimetre: a point at y =
        // -100 lies 0.1 m under the display's origin.
        return display->transform().localPosition().y + canvasPoint.y * display->transform().localScale().y;
    }

    fs::path dir;
    // Declared before the platform, which is built on it; members are destroyed in reverse, so the
    // engine also outlives the platform.
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    Settings settings{};
    // Null until enter() has run the scene builder. The fixture does not own what these point to.
    platform::sim::SimVideoPlayer* player = nullptr;
    FilmView* film = nullptr;
    engine::Object* display = nullptr;
    SubtitleManager* manager = nullptr;
    SubtitleStyling* styling = nullptr;
    engine::ui::TextLabel* label = nullptr;
};

TEST_F(SubtitleStylingTest, SizePlaceAndBackdropShowFromTheNextFrame) {
    evening(engine).subPaths = std::vector{write("a.srt", kAdjacent)};
    enter();
    ASSERT_EQ(at(1500), "First");
    // The baselines are taken before any style is set, so each case is measured against the
    // defaults.
    const float usualFont = label->fontSize;
    const Vec3 underScreen = display->transform().localPosition();
    const engine::ui::Rect usualInk = ink();

    // An empty backdrop means its object must be inactive. The last case follows a solid one, so
    // it also checks that the backdrop goes away again.
    const struct Case {
        const char* name;
        SubtitleStyle style;
        float fontScale;
        bool inside;
        std::optional<engine::Colour> backdrop;
    } cases[] = {
        {"the usual", {}, 1.0f, false, std::nullopt},
        {"large, shaded", {.size = 2, .backdrop = SubtitleBackdrop::Shade}, 1.25f, false,
         engine::Colour{0.0f, 0.0f, 0.0f, 0.6f}},
        {"inside the picture, solid",
         {.place = SubtitlePlace::InsideLowerEdge, .backdrop = SubtitleBackdrop::Solid}, 1.0f, true,
         engine::Colour{0.0f, 0.0f, 0.0f, 1.0f}},
        {"large inside", {.size = 2, .place = SubtitlePlace::InsideLowerEdge}, 1.25f, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        styling->setStyle(c.style);
        at(1500);
        EXPECT_FLOAT_EQ(label->fontSize, usualFont * c.fontScale);
        const engine::ui::Rect lines = ink();
        // Text that wrapped at the larger size would add a whole line's height, far beyond this
        // tolerance.
        EXPECT_NEAR(lines.size().y, usualInk.size().y * c.fontScale, usualFont * 0.05f) << "one line";
        if (c.inside) {
            // Over the film: the text's bottom a little above the picture's lower edge.
            const float bottom = screenY(lines.min);
            EXPECT_GT(bottom, kPictureBottom);
            // Half the font size, turned into metres by the 0.001 scale, plus 5 cm: at font size
            // 100 the gap must stay under 0.1 m.
            EXPECT_LT(bottom, kPictureBottom + 0.5f * label->fontSize * 0.001f + 0.05f);
        } else {
            EXPECT_EQ(display->transform().localPosition(), underScreen);
            EXPECT_LT(screenY(lines.max), kPictureBottom) << "under the picture";
        }
        engine::ui::Image& shade = backdrop();
        ASSERT_EQ(shade.object().isActiveInTree(), c.backdrop.has_value());
        if (!c.backdrop)
            continue;
        EXPECT_EQ(shade.colour, *c.backdrop);
        // Around the lines shown, with a margin, and no bigger than a word needs.
        const engine::ui::Rect box = shade.uiRect()->rect();
        // The rectangle is relative to the backdrop's own origin; adding its local position brings
        // it onto the display's canvas, where ink() measures the lines.
        const Vec2 centre = box.centre() + Vec2(shade.transform().localPosition());
        const engine::ui::Rect placed{centre - box.size() * 0.5f, centre + box.size() * 0.5f};
        EXPECT_LT(placed.min.x, lines.min.x);
        EXPECT_GT(placed.max.x, lines.max.x);
        EXPECT_LE(placed.min.y, lines.min.y);
        EXPECT_GE(placed.max.y, lines.max.y);
        EXPECT_LT(placed.size().x, lines.size().x + 2.0f * label->fontSize);
        EXPECT_LT(placed.size().y, lines.size().y + label->fontSize);
    }

    // Past the cues, a text of two lines: the backdrop grows with them.
    styling->setStyle({.backdrop = SubtitleBackdrop::Shade});
    // The last cue ends at 3000 ms, so the text put on the label by hand survives the step.
    player->setFrame(5000);
    label->text = "One line\nand a longer second line";
    sim.step(kFrame);
    EXPECT_GT(backdrop().uiRect()->rect().size().y, label->fontSize * 2.0f);
    // Nothing on the label: no backdrop.
    label->text.clear();
    sim.step(kFrame);
    EXPECT_FALSE(backdrop().object().isActiveInTree());
}

TEST_F(SubtitleStylingTest, TheSmallStepIsFourFifthsOfTheUsualUnlessThatWouldNotReadFromTheSeat) {
    enter();
    const float usualFont = label->fontSize;
    styling->setStyle({.size = 0});
    label->text = "Small";
    // The angle a capital letter fills at the eye, taking its height as 0.72 of the font size and
    // scaling it to metres. From 12 m, 1.25 degrees is a capital about 0.26 m high.
    const auto capDegrees = [&] {
        const Vec3 eye = engine.viewCamera()->transform().position();
        const Vec3 middle = label->transform().position();
        const float cap = 0.72f * label->fontSize * label->transform().lossyScale().y;
        return glm::degrees(2.0f * std::atan(cap * 0.5f / glm::length(middle - eye)));
    };
    sim.step(kFrame);
    EXPECT_LT(label->fontSize, usualFont) << "from 12 metres";
    EXPECT_GT(label->fontSize, usualFont * 0.8f);
    // Four fifths would fall below 1.25 degrees from here, so the size stops at that limit,
    // between the small step and the usual one.
    EXPECT_NEAR(capDegrees(), 1.25f, 0.01f);

    // The camera is the rig's child and moves with it, to 4 m from the screen. The limit now asks
    // for about a third of the former size, so the plain four fifths applies.
    engine.find("VrPlayer")->transform().setPosition({0.0f, 1.2f, 6.0f});
    sim.step(kFrame);
    EXPECT_FLOAT_EQ(label->fontSize, usualFont * 0.8f) << "from 4 metres";
    EXPECT_GT(capDegrees(), 1.25f);
}

TEST_F(SubtitleStylingTest, TheDelayShiftsWhichCueShowsAtATime) {
    evening(engine).subPaths = std::vector{write("a.srt", kAdjacent)};
    enter();
    // A file's cue is looked up at the time minus the delay: 5 tenths at 2100 ms reads 1600, the
    // first cue, and -10 tenths at 1100 ms reads 2100, the second.
    const struct Case {
        int delayTenths;
        std::int64_t ms;
        const char* shown;
    } cases[] = {
        {0, 1900, "First"},  {0, 2100, "Second"}, {5, 2100, "First"},   {5, 2600, "Second"},
        {-5, 1600, "Second"}, {-5, 700, "First"}, {10, 3900, "Second"}, {-10, 1100, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delayTenths << " tenths at " << c.ms);
        styling->setStyle({.delayTenths = c.delayTenths});
        // Neighbouring cases can expect the same word, as the fourth and fifth do; without
        // clearing, leftover text would pass.
        label->text.clear();
        EXPECT_EQ(at(c.ms), c.shown);
    }
    // Half a second later, the first cue has not come yet at 1.2 s.
    styling->setStyle({.delayTenths = 5});
    label->text.clear();
    // 1200 less 500 is 700 ms, before the first cue's start at 1000.
    EXPECT_EQ(at(1200), "");
}

TEST_F(SubtitleStylingTest, AFilmsTrackIsShownLaterByTheDelayAndAsItComesForANegativeOne) {
    enter();
    // Entry 0 picks the film's own track, whose words come from the player as it plays rather than
    // from a file read ahead.
    manager->subDropdown->setValue(0);
    ASSERT_EQ(player->subtitleTrack(), std::optional<std::uint16_t>(0));
    styling->setStyle({.delayTenths = 10});
    // The delay counts from the frame at which the words came, not from the cue's start. "Hello"
    // comes at 1500 and is due at 2500, hence blank at 2400 and shown at 2600; "Again" comes at
    // 4500 and is due at 5500, so "Hello" stays until then.
    const struct {
        std::int64_t ms;
        const char* shown;
    } steps[] = {{1500, ""}, {2400, ""}, {2600, "Hello"}, {4500, "Hello"}, {5000, "Hello"}, {5600, "Again"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(at(step.ms), step.shown);
    }
    // Back before the words: what was kept for later is the future's, and goes.
    styling->setStyle({.delayTenths = -10});
    EXPECT_EQ(at(1500), "Hello");
    // A real shift of -1 s would read 5200, past this cue's end at 5000. The words show at 4200
    // because a negative delay leaves a film's track unshifted.
    EXPECT_EQ(at(4200), "Again");
}

TEST_F(SubtitleStylingTest, TheStyleIsRememberedByTheNextDisplayAndADamagedOneReadsAsTheDefaults) {
    enter();
    EXPECT_EQ(styling->style(), SubtitleStyle{}) << "nothing stored yet";
    const SubtitleStyle chosen{.size = 2, .place = SubtitlePlace::InsideLowerEdge,
                               .backdrop = SubtitleBackdrop::Shade, .delayTenths = -12, .depth = 3};
    styling->setStyle(chosen);
    EXPECT_TRUE(engine.store().hasKey(SubtitleStyling::kStoreKey));
    // Loading again makes a new display, and styling now points to its component; the choice can
    // only have come through the engine's store.
    enter();
    EXPECT_EQ(styling->style(), chosen);

    // The size is valid but the place is not, so the size must fall back as well.
    engine.store().setString(SubtitleStyling::kStoreKey, "size=2,place=sideways");
    enter();
    EXPECT_EQ(styling->style(), SubtitleStyle{});
    // A value of the other type, as a store from elsewhere might hold.
    engine.store().deleteKey(SubtitleStyling::kStoreKey);
    engine.store().setFloat(SubtitleStyling::kStoreKey, 3.0f);
    enter();
    EXPECT_EQ(styling->style(), SubtitleStyle{});
    evening(engine).subPaths = std::vector{write("a.srt", kAdjacent)};
    enter();
    EXPECT_EQ(at(1500), "First") << "and the display works";
}

// The crossed disparity the text is given, over that of the picture behind it, radians: what eyes
// `separation` apart make of the copies moved by the canvas's eyeShift at its distance.
float disparityOverPicture(const engine::Object& display, Vec3 eye, float pictureDistance,
                           float separation = Settings{}.eyeSeparation) {
    const auto* canvas = display.getComponent<engine::ui::Canvas>();
    const float distance = glm::length(display.transform().position() - eye);
    // eyeShift is in canvas units; the display's world scale turns it into metres.
    const float apart = canvas->eyeShift * display.transform().lossyScale().x;
    const float vergence = (separation + apart) / distance;
    // Small angles are taken as width over distance. With eyes 0.06 m apart, no shift, text at 10
    // m and picture at 12 m, this is 0.006 - 0.005 = 0.001 radians in front. An infinitely far
    // picture takes nothing off.
    return vergence - (std::isinf(pictureDistance) ? 0.0f : separation / pictureDistance);
}

TEST_F(SubtitleStylingTest, InA3DFilmTheTextStandsItsDepthInFrontOfThePictureAndAMonoFilmHasNoShift) {
    enter();
    const auto* canvas = display->getComponent<engine::ui::Canvas>();
    const Vec3 eye = engine.viewCamera()->transform().position();
    const float step = SubtitleStyle::kDepthStepDegrees * 3.14159265f / 180.0f;
    for (int depth : {0, 1, 4}) {
        SCOPED_TRACE(depth);
        styling->setStyle({.depth = depth});
        // Back to mono in each round, so from the second depth on the shift left by the 3D layout
        // has to be cleared.
        film->setLayout({});
        sim.step(kFrame);
        EXPECT_EQ(canvas->eyeShift, 0.0f) << "a flat mono film";

        film->setLayout({.stereo = StereoLayout::SideBySideHalf});
        sim.step(kFrame);
        // The picture behind the text on the line from the eye: its plane is 0.09 m behind the text's.
        const Vec3 text = display->transform().position();
        // Similar triangles along the line of sight: with the eye at z = -2 the text's distance
        // grows by 11.94 / 11.85.
        const float pictureDistance = glm::length(text - eye) * (10.0f - 0.06f - eye.z) / (10.0f - 0.15f - eye.z);
        EXPECT_NEAR(disparityOverPicture(*display, eye, pictureDistance), float(depth) * step, 1e-5f);
        // At depth 0 the text must look as far as the picture although its plane is nearer, so the
        // shift may not be positive there.
        EXPECT_GE(canvas->eyeShift * float(depth > 0 ? 1 : -1), 0.0f) << "crossed in front, uncrossed at 0";
    }
}

TEST_F(SubtitleStylingTest, InA180Or360FilmTheTextFloatsAheadOfTheViewerAndReturnsUnderTheScreenAfter) {
    // Eyes wider apart than most: the text's depth is worked out for the eyes the renderer draws.
    settings.eyeSeparation = 0.072f;
    // The separation is set before this call because the scene builder hands settings to the
    // display.
    enter();
    const Vec3 underScreen = display->transform().localPosition();
    const Vec3 eye = engine.viewCamera()->transform().position();
    styling->setStyle({.depth = 2});
    // The second projection follows the first with no flat film between, so the place restored at
    // the end has to be the one from before both.
    for (Projection projection : {Projection::Hemisphere, Projection::Sphere}) {
        SCOPED_TRACE(int(projection));
        film->setLayout({.stereo = StereoLayout::OverUnder, .projection = projection});
        sim.step(kFrame);
        const Vec3 to = display->transform().position() - eye;
        EXPECT_NEAR(glm::length(to), scenes::kFloatingSubtitleDistance, 1e-3f);
        const float below = glm::degrees(std::asin(-to.y / glm::length(to)));
        EXPECT_NEAR(below, scenes::kFloatingSubtitleDropDegrees, 0.01f) << "under the line of sight";
        // Forward points from the eye towards the text; 0.999 allows about 2.5 degrees of error.
        EXPECT_GT(glm::dot(display->transform().forward(), glm::normalize(to)), 0.999f) << "facing the eye";
        // The picture counts as infinitely far, so the text's whole vergence must equal two depth
        // steps. The test's own separation is passed, since the default argument would use that of
        // fresh settings.
        EXPECT_NEAR(disparityOverPicture(*display, eye, INFINITY, settings.eyeSeparation),
                    2.0f * SubtitleStyle::kDepthStepDegrees * 3.14159265f / 180.0f, 1e-5f);
        // As wide as 0.9 of its distance.
        const float wide = display->getComponent<engine::ui::UiRect>()->rect().size().x *
                           display->transform().lossyScale().x;
        EXPECT_NEAR(wide, 0.9f * scenes::kFloatingSubtitleDistance, 1e-3f);
    }
    film->setLayout({});
    sim.step(kFrame);
    // Position, scale and shift were all changed for floating, and each must return exactly.
    EXPECT_EQ(display->transform().localPosition(), underScreen);
    EXPECT_EQ(display->transform().localScale(), Vec3(0.001f));
    EXPECT_EQ(display->getComponent<engine::ui::Canvas>()->eyeShift, 0.0f);
}

} // namespace
} // namespace app::test
