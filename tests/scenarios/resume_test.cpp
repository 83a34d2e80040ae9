// A film goes on where it was left: its position is remembered on the way home, on closing, and as it
// plays; opening it again asks "Resume at ..." or "Start over" by gaze before anything of it shows.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/sim/video.hpp"
#include "theatre/resume_memory.hpp"
#include "theatre/resume_offer.hpp"
#include "theatre/resume_table.hpp"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

namespace scenario {
namespace {

using namespace engine;

constexpr std::int64_t kFps = 24;
constexpr std::string_view kOther = "/storage/emulated/0/Movies/other.mp4";

const app::FilmIdentity kFilmIdentity{.path = std::string(Scenario::kFilm)};

// A frame's time in milliseconds, as the memory writes it.
std::int64_t msOf(std::int64_t frame) {
    return std::llround(double(frame) * 1000.0 / double(kFps));
}

// What the store remembers of the scenario's film, in milliseconds.
std::optional<std::int64_t> remembered(const Scenario& s) {
    return app::rememberedPosition(s.store, kFilmIdentity);
}

void rememberAt(Scenario& s, std::int64_t ms) {
    app::ResumeTable table;
    table.put(kFilmIdentity, ms);
    s.store.setString(app::kResumeStoreKey, table.encode());
}

// The screen's player and its picture, which the theatre keeps hidden while the viewer is asked.
Object* findEvenHidden(const Scenario& s, std::string_view name) {
    for (Object* object : s.engine.objects())
        if (!object->destroyed() && object->name() == name)
            return object;
    return nullptr;
}
platform::sim::SimVideoPlayer& player(const Scenario& s) {
    Object* picture = findEvenHidden(s, "VideoPlayer");
    EXPECT_NE(picture, nullptr);
    return *picture->getComponent<platform::sim::SimVideoPlayer>();
}
bool pictureShown(const Scenario& s) {
    const Object* picture = findEvenHidden(s, "VideoPlayer");
    return picture != nullptr && picture->isActiveInTree();
}
bool offerShown(const Scenario& s) {
    return s.engine.find("ResumePanel") != nullptr;
}

// Frames until the picture shows (a second at most); the frame it shows first, or -1 when it never does.
std::int64_t firstFrameShown(Scenario& s) {
    for (int i = 0; i < 60; ++i) {
        if (pictureShown(s))
            return player(s).frame();
        s.frames(1);
    }
    ADD_FAILURE() << "the picture never showed";
    return -1;
}

// Plays from the seat until `seconds` less the dwell, then dwells on `control`: its click comes at
// about `seconds` of the film. The frame at the click.
std::int64_t clickAtFilmTime(Scenario& s, float seconds, std::string_view control) {
    auto& film = player(s);
    s.lookAt("Screen");
    while (film.time() < double(seconds - s.settings.dwellTime) - 2.0 / 60.0)
        s.frames(1);
    s.lookIntoSpace();
    s.frames(1);
    std::int64_t atClick = -1;
    s.component<ui::Button>(control).onClick.addListener([&] { atClick = film.frame(); });
    EXPECT_GT(s.dwellClick(control), 0);
    return atClick;
}

// The viewer reads the panel before looking at an answer: one under the gaze as it comes up is not
// pressed until the gaze has left it.
int answer(Scenario& s, std::string_view button) {
    s.step(app::ResumeOffer::kSettleTime);
    return s.dwellClick(button);
}

// Through the selection screens to the hall's seat, as the viewer opens a film again.
void pickAgain(Scenario& s) {
    s.enter(app::scenes::kMovieSelection);
    ASSERT_GT(s.dwellClick("VideoTile 0"), 0);
    s.frames(2);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kTheatreSelection);
    s.frames(10);
    ASSERT_GT(s.dwellClick(fmt::format("TheatreTile {}", app::scenes::kClassicHall)), 0);
    s.frames(10);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
}

TEST(Resume, FromTheWayHomeToTheSameFrame) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    ASSERT_TRUE(player(s).isPlaying());
    const std::int64_t left = clickAtFilmTime(s, 12.0f, "Home");
    EXPECT_NEAR(double(left) / kFps, 12.0, 0.1);
    s.step(11.0f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    EXPECT_EQ(remembered(s), msOf(left));

    pickAgain(s);
    // The film waits, hidden, while the viewer is asked.
    EXPECT_TRUE(offerShown(s));
    EXPECT_FALSE(pictureShown(s));
    EXPECT_EQ(s.component<ui::TextLabel>("ResumeText").text, "Resume at 00:12");
    s.step(3.0f);
    EXPECT_FALSE(pictureShown(s));
    EXPECT_FALSE(player(s).isPlaying());
    // The reticle shows over the panel, though the screen is behind it.
    s.lookAt("ResumeButton");
    s.frames(1);
    EXPECT_EQ(s.component<ui::RawImage>("Reticle").colour, Colour(1.0f));

    ASSERT_GT(answer(s, "ResumeButton"), 0);
    EXPECT_NEAR(double(firstFrameShown(s)), double(left), 1.0);
    s.frames(2);
    EXPECT_TRUE(player(s).isPlaying());
    EXPECT_FALSE(offerShown(s));
}

TEST(Resume, AfterARestartOnTheSameStore) {
    Scenario first;
    first.enter(app::scenes::kClassicHall);
    first.chooseSeat("Seat C4");
    first.lookAt("Screen");
    first.step(25.0f);
    // Written as it plays, every ten seconds, without a stop: a crash keeps all but the last seconds.
    ASSERT_TRUE(remembered(first).has_value());
    EXPECT_NEAR(double(*remembered(first)) / 1000.0, 20.0, 0.1);
    first.step(2.0f);
    const std::int64_t left = player(first).frame();
    // The app closes as its backends close it: the film's place is written, then the store saved.
    app::rememberFilmPositions(first.engine);
    first.store.save();

    Scenario second;
    second.store = first.store;
    second.store.loseUnsaved();
    second.enter(app::scenes::kClassicHall);
    second.chooseSeat("Seat C4");
    ASSERT_TRUE(offerShown(second));
    EXPECT_EQ(second.component<ui::TextLabel>("ResumeText").text, "Resume at 00:27");
    ASSERT_GT(answer(second, "ResumeButton"), 0);
    EXPECT_NEAR(double(firstFrameShown(second)), double(left), 1.0);
}

TEST(Resume, StartOverPlaysFromTheStartAndIsRememberedAnew) {
    Scenario s;
    rememberAt(s, (7 * 60 + 41) * 1000 + 500);
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    ASSERT_TRUE(offerShown(s));
    EXPECT_EQ(s.component<ui::TextLabel>("ResumeText").text, "Resume at 07:41");
    ASSERT_GT(answer(s, "StartOverButton"), 0);
    EXPECT_EQ(firstFrameShown(s), 0);
    EXPECT_FALSE(offerShown(s));
    const std::int64_t left = clickAtFilmTime(s, 30.0f, "Home");
    EXPECT_EQ(remembered(s), msOf(left));
}

// Wherever the viewer sits: a hall with seats, a room without seat choice, and the void, whose
// panels leave the film alone.
TEST(Resume, EveryTheatreHoldsThePictureUntilTheChoice) {
    for (const auto& [theatre, seat] :
         {std::pair{app::scenes::kClassicHall, "Seat A1"}, std::pair{app::scenes::kScreeningRoom, ""},
          std::pair{app::scenes::kVoid, "Seat A3"}}) {
        SCOPED_TRACE(theatre);
        Scenario s;
        rememberAt(s, 12'000);
        s.enter(theatre);
        if (*seat != '\0') {
            EXPECT_FALSE(offerShown(s)) << "not while the seat is chosen";
            s.chooseSeat(seat);
        }
        s.frames(2);
        ASSERT_TRUE(offerShown(s));
        EXPECT_FALSE(pictureShown(s));
        ASSERT_GT(answer(s, "ResumeButton"), 0);
        EXPECT_NEAR(double(firstFrameShown(s)), 12.0 * kFps, 1.0);
        s.frames(10);
        EXPECT_TRUE(pictureShown(s));
        EXPECT_TRUE(player(s).isPlaying());
    }
}

TEST(Resume, AnAnswerUnderTheGazeAsThePanelComesUpIsNotPressed) {
    Scenario s;
    rememberAt(s, 12'000);
    // The screening room seats the viewer at once, the head already turned to where "Resume" comes
    // up: a little left of straight ahead, 1.2 m off.
    s.sim.vr.setHeadRotation(glm::quatLookAtLH(glm::normalize(Vec3(-0.25f, 0.06f, 1.2f)), kUp));
    s.enter(app::scenes::kScreeningRoom);
    s.frames(2);
    ASSERT_TRUE(offerShown(s));
    ASSERT_TRUE(s.engine.findFirst<app::GazePointer>()->awaitingLeave()) << "the gaze is on the answer";
    s.step(3.0f * s.settings.dwellTime);
    EXPECT_TRUE(offerShown(s));
    EXPECT_FALSE(pictureShown(s));
    // Away and back: now it is a choice.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(answer(s, "ResumeButton"), 0);
    EXPECT_NEAR(double(firstFrameShown(s)), 12.0 * kFps, 1.0);
}

TEST(Resume, TheLastTwoPercentAndTheEndCountAsFinished) {
    struct Case {
        const char* what;
        std::int64_t leftAt; // frame
        bool kept;
    };
    const auto frames = std::int64_t(Scenario::kFilmFrames);
    for (const Case& c :
         {Case{"at 97 %", frames * 97 / 100, true}, Case{"at 98.5 %", frames * 985 / 1000, false},
          Case{"run to its end", frames - 24, false}}) {
        SCOPED_TRACE(c.what);
        Scenario s;
        rememberAt(s, 60'000);
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        ASSERT_GT(answer(s, "StartOverButton"), 0);
        s.frames(2);
        player(s).setFrame(c.leftAt);
        s.step(2.0f);
        if (!c.kept)
            s.step(3.0f);
        app::rememberFilmPositions(s.engine);
        EXPECT_EQ(remembered(s).has_value(), c.kept);

        // Opened again, a finished film plays at once from its start.
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        EXPECT_EQ(offerShown(s), c.kept);
        EXPECT_EQ(pictureShown(s), !c.kept);
    }
}

TEST(Resume, ADamagedValueIsNoPositionAndIsWrittenAnew) {
    for (const std::string& damaged :
         {std::string("1\n12000 - 99:cut"), std::string("garbage"), std::string("\0\xff", 2)}) {
        SCOPED_TRACE(damaged);
        Scenario s;
        s.store.setString(app::kResumeStoreKey, damaged);
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        EXPECT_FALSE(offerShown(s));
        EXPECT_TRUE(player(s).isPlaying());
        const std::int64_t left = clickAtFilmTime(s, 12.0f, "Home");
        EXPECT_EQ(remembered(s), msOf(left));
    }
}

TEST(Resume, TheGalleryAndHomeDismissTheOfferAndKeepThePosition) {
    Scenario s;
    s.evening().videoPaths->push_back(std::string(kOther));
    s.sim.media.addVideo(std::string(kOther), {.frameRate = 24.0, .frameCount = 24 * 60});
    rememberAt(s, 12'000);
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    ASSERT_TRUE(offerShown(s));

    // The gallery takes the panel's place; closed without a choice, the film is still unchosen and is
    // offered again, rather than started from nothing and its place written over.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(2);
    EXPECT_FALSE(offerShown(s));
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(3);
    EXPECT_TRUE(offerShown(s));
    EXPECT_FALSE(pictureShown(s));

    // Another film from the gallery plays at once; the first keeps its place.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(2);
    ASSERT_GT(s.dwellClick("VideoTile 1"), 0);
    s.frames(3);
    EXPECT_EQ(player(s).source(), kOther);
    EXPECT_FALSE(offerShown(s));
    EXPECT_TRUE(pictureShown(s));
    EXPECT_TRUE(player(s).isPlaying());
    EXPECT_EQ(remembered(s), 12'000);

    // And home, with the first film offered again in another run of the hall.
    s.evening().videoPath = std::string(Scenario::kFilm);
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    ASSERT_TRUE(offerShown(s));
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("Home"), 0);
    s.frames(2);
    EXPECT_FALSE(offerShown(s));
    EXPECT_FALSE(pictureShown(s));
    s.step(11.0f);
    EXPECT_EQ(remembered(s), 12'000);
}

TEST(Resume, AFilmReplacedFromTheGalleryIsRememberedWhereItWasLeft) {
    Scenario s;
    s.evening().videoPaths->push_back(std::string(kOther));
    s.sim.media.addVideo(std::string(kOther), {.frameRate = 24.0, .frameCount = 24 * 600});
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    const std::int64_t left = clickAtFilmTime(s, 30.0f, "VideoGalleryToggle");
    s.frames(2);
    ASSERT_GT(s.dwellClick("VideoTile 1"), 0);
    s.frames(3);
    // The film plays on until the gallery has opened, two frames after the click.
    const std::int64_t ms = remembered(s).value_or(-1);
    EXPECT_NEAR(double(ms), double(left) * 1000.0 / kFps, 3.0 * 1000.0 / kFps);

    // Back to the first film in the same hall: it is offered where it was left.
    s.lookAt("Screen");
    s.step(8.0f);
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(2);
    ASSERT_GT(s.dwellClick("VideoTile 0"), 0);
    s.frames(3);
    EXPECT_EQ(player(s).source(), Scenario::kFilm);
    ASSERT_TRUE(offerShown(s));
    ASSERT_GT(answer(s, "ResumeButton"), 0);
    EXPECT_NEAR(double(firstFrameShown(s)), double(ms) * kFps / 1000.0, 1.0);
}

} // namespace
} // namespace scenario
