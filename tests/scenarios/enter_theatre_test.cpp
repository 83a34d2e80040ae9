// Entering a theatre: the viewer starts at the seat-selection viewpoint, the gaze marks and chooses a
// seat, and the film starts from there.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/text_label.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/sim/video.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/select_seat.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace scenario {
namespace {

using namespace engine;

bool indicatorShown(const Scenario& s, std::string_view seat) {
    for (const Transform* child : s.object(seat).transform().children())
        if (child->object().name() == "SeatIndicator")
            return child->object().isActive();
    ADD_FAILURE() << seat << " has no indicator";
    return false;
}

std::vector<std::string> shownIndicators(const Scenario& s) {
    std::vector<std::string> shown;
    for (Object* seat : s.engine.findAllWithTag("seat"))
        if (indicatorShown(s, seat->name()))
            shown.push_back(seat->name());
    return shown;
}

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_LT(glm::length(actual - expected), 1e-4f) << actual.x << "," << actual.y << "," << actual.z;
}

TEST(EnterTheatre, GazeChoosesASeatAndTheFilmStarts) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    Object& rig = s.object("VrPlayer");
    Object& viewpoint = s.object("SeatSelectionPos");
    expectNear(rig.transform().position(), viewpoint.transform().position());
    EXPECT_LT(1.0f - std::abs(glm::dot(rig.transform().rotation(), viewpoint.transform().rotation())), 1e-6f);
    EXPECT_TRUE(s.engine.find("VideoPlayer") == nullptr) << "the player waits for a seat";
    EXPECT_NE(s.engine.find("Subtitles"), nullptr) << "the subtitle switch acts before a seat is chosen";
    EXPECT_EQ(s.engine.findAllWithTag("seat").size(), 40u);

    // Every seat can be aimed at from the viewpoint: its own indicator and no other shows.
    for (const char* seat : {"Seat A1", "Seat A8", "Seat C4", "Seat E1", "Seat E8"}) {
        SCOPED_TRACE(seat);
        s.lookAt(seat);
        s.frames(1);
        EXPECT_EQ(s.underGaze(), seat);
        EXPECT_THAT(shownIndicators(s), ::testing::ElementsAre(seat));
    }
    // Empty space leaves the last indicator as it was; the screen (another collider) hides it.
    s.lookIntoSpace();
    s.frames(1);
    EXPECT_THAT(shownIndicators(s), ::testing::ElementsAre("Seat E8"));
    s.lookAt("Screen");
    s.frames(1);
    EXPECT_THAT(shownIndicators(s), ::testing::IsEmpty());

    // Dwell on B3, watching the progress: the seat is taken on the frame after it passes 1.
    auto& gaze = *s.engine.findFirst<app::GazePointer>();
    std::vector<float> progress;
    gaze.onLoad.addListener([&](float p) { progress.push_back(p); });
    s.lookAt("Seat B3");
    progress.clear();
    int framesPastOne = -1;
    for (int frame = 0; frame < 200 && s.evening().seatSelected == nullptr; ++frame) {
        const std::size_t before = progress.size();
        s.frames(1);
        if (framesPastOne >= 0)
            ++framesPastOne;
        else if (progress.size() > before && progress.back() > 1.0f)
            framesPastOne = 0;
    }
    ASSERT_EQ(s.evening().seatSelected.get(), &s.object("Seat B3"));
    EXPECT_EQ(framesPastOne, 1);
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(gaze.elapsedTime(), 0.0f);

    // Seated: viewer at the seat plus the offset, facing ahead; lights out; the film plays; no seat
    // can be hit any more.
    auto& control = s.component<app::EnvironmentControl>("VrPlayer");
    expectNear(rig.transform().position(),
               s.object("Seat B3").transform().position() + Vec3(0.0f, 0.5f, 0.15f));
    EXPECT_LT(1.0f - std::abs(glm::dot(rig.transform().rotation(), identityRotation())), 1e-6f);
    EXPECT_EQ(control.seatSelected.get(), &s.object("Seat B3"));
    s.frames(1);
    EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    EXPECT_EQ(player.source(), Scenario::kFilm);
    EXPECT_TRUE(player.isPlaying());
    for (Object* seat : s.engine.findAllWithTag("seat")) {
        SCOPED_TRACE(seat->name());
        EXPECT_FALSE(seat->getComponent<MeshCollider>()->enabled());
    }
    // The rays pass through the seats now; the first frame that hits anything hides every indicator.
    s.lookAt("Seat B4");
    s.frames(1);
    EXPECT_EQ(s.underGaze(), "");
    s.lookAt("Screen");
    s.frames(1);
    EXPECT_THAT(shownIndicators(s), ::testing::IsEmpty());
    // A further choice does nothing.
    s.component<app::SelectSeat>("Seat A1").seat();
    EXPECT_EQ(s.evening().seatSelected.get(), &s.object("Seat B3"));

    // Another theatre and back again in the same run: no seat is chosen, the seats answer again.
    s.enter(app::scenes::kVoid);
    s.enter(app::scenes::kClassicHall);
    EXPECT_EQ(s.evening().seatSelected, nullptr);
    EXPECT_EQ(s.component<app::EnvironmentControl>("VrPlayer").seatSelected, nullptr);
    expectNear(s.object("VrPlayer").transform().position(),
               s.object("SeatSelectionPos").transform().position());
    s.lookAt("Seat D5");
    s.frames(1);
    EXPECT_THAT(shownIndicators(s), ::testing::ElementsAre("Seat D5"));
    s.dwell("Seat D5");
    s.frames(1);
    EXPECT_EQ(s.evening().seatSelected.get(), &s.object("Seat D5"));
}

TEST(EnterTheatre, WithoutSeatChoiceTheFilmStartsAtTheViewpoint) {
    Scenario s;
    s.enter(app::scenes::kScreeningRoom);
    Object& viewpoint = s.object("SeatSelectionPos");
    expectNear(s.object("VrPlayer").transform().position(),
               viewpoint.transform().position() + Vec3(0.0f, 0.5f, 0.15f));
    EXPECT_LT(1.0f - std::abs(glm::dot(s.object("VrPlayer").transform().rotation(), identityRotation())),
              1e-6f);
    EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);
    EXPECT_TRUE(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").isPlaying());
    EXPECT_TRUE(s.engine.findAllWithTag("seat").empty());
    EXPECT_EQ(s.engine.find("ChangeSeat"), nullptr);
}

TEST(EnterTheatre, WithTheLightsKeptUpSittingDownLeavesTheRoomLitAndTheSwitchStillPutsThemOut) {
    for (const auto scene : {app::scenes::kScreeningRoom, app::scenes::kClassicHall}) {
        SCOPED_TRACE(scene);
        app::Settings settings;
        settings.lightsUpWhenSeated = true;
        Scenario s(settings);
        s.enter(scene);
        auto& control = s.component<app::EnvironmentControl>("VrPlayer");
        if (control.seatSelected == nullptr) {
            s.dwell("Seat B3");
            s.frames(1);
        }
        ASSERT_NE(control.seatSelected, nullptr);
        EXPECT_EQ(s.engine.ambientLight(), Colour(1.0f)) << "the house lights up";
        EXPECT_TRUE(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").isPlaying());
        app::ToggleSwitch* lights = control.lightsSwitch.get();
        ASSERT_NE(lights, nullptr);
        EXPECT_TRUE(lights->toggled) << "the bar's switch shows them up";
        lights->toggled = false;
        s.frames(1);
        EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);
    }
}

TEST(EnterTheatre, AFilmThatCannotPlayIsToldOnTheScreenAndTheTheatreCarriesOn) {
    Scenario s;
    s.sim.media.addVideo(std::string(Scenario::kFilm), {.failure = "the file is damaged"});
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat B4");
    s.frames(2);
    auto& notice = s.component<ui::TextLabel>("VideoNoticeText");
    EXPECT_NE(notice.text.find("film.mp4"), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find("the file is damaged"), std::string::npos) << notice.text;

    // The theatre still answers the gaze: home leaves for the storage screen as ever.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("Home"), 0);
    s.step(11.0f);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
}

// How much of the notice's widest line the view camera sees, as a fraction: points along the line count
// when no part of the picture lies between the eye and them, as the renderer's depth test decides.
float visibleShareOfTheNotice(Scenario& s) {
    auto& label = s.component<ui::TextLabel>("VideoNoticeText");
    const ui::TextBlock block = label.layout();
    if (block.lines.empty())
        return 0.0f;
    const ui::PlacedLine& widest =
        *std::max_element(block.lines.begin(), block.lines.end(),
                          [](const ui::PlacedLine& a, const ui::PlacedLine& b) { return a.width < b.width; });
    const Vec3 eye = s.engine.findWithTag(Camera::kViewCameraTag)->transform().position();
    // Not there before a seat is chosen: nothing is drawn in front of the screen then.
    const Object* picture = s.engine.find("VideoPlayer");
    constexpr int kSamples = 200;
    int seen = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float along = (float(i) + 0.5f) / float(kSamples);
        const Vec3 point = label.transform().transformPoint(
            {widest.origin.x + along * widest.width, widest.origin.y + block.lineHeight * 0.3f, 0.0f});
        bool hidden = false;
        if (picture != nullptr) {
            const Mat4 toPicture = picture->transform().worldToLocal();
            const Vec3 from(toPicture * glm::vec4(eye, 1.0f));
            const Vec3 to(toPicture * glm::vec4(point, 1.0f));
            const auto hit = picture->getComponent<MeshRenderer>()->mesh->raycast(from, to - from, 1.0f);
            hidden = hit && hit->distance < 1.0f - 1e-4f;
        }
        seen += hidden ? 0 : 1;
    }
    return float(seen) / float(kSamples);
}

TEST(EnterTheatre, TheNoticeOfAFilmThatCannotPlayIsSeenWholeBeforeAndAfterTheSeat) {
    struct Case {
        std::string_view theatre;
        // Empty where the theatre seats the viewer itself.
        std::string_view seat;
    };
    for (const Case& c : {Case{app::scenes::kClassicHall, "Seat C4"}, Case{app::scenes::kScreeningRoom, ""},
                          Case{app::scenes::kVoid, "Seat A4"}, Case{app::scenes::kVoid, "Seat A1"}}) {
        SCOPED_TRACE(std::string(c.theatre) + " " + std::string(c.seat));
        Scenario s;
        s.sim.media.addVideo(std::string(Scenario::kFilm), {.failure = "the file is damaged"});
        s.enter(c.theatre);
        s.frames(2);
        if (!c.seat.empty()) {
            EXPECT_FLOAT_EQ(visibleShareOfTheNotice(s), 1.0f) << "before the seat";
            s.chooseSeat(c.seat);
        }
        s.frames(2);
        ASSERT_NE(s.component<ui::TextLabel>("VideoNoticeText").text.find("the file is damaged"),
                  std::string::npos);
        EXPECT_FLOAT_EQ(visibleShareOfTheNotice(s), 1.0f) << "seated";
    }
}

} // namespace
} // namespace scenario
