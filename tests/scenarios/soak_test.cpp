// A long evening: the whole journey again and again at 60 frames a second, two hours of app time by
// default (MATINEE_SOAK_FRAMES sets another length). Each round picks, chooses a tile, a theatre and
// a seat, watches with subtitles, switches the video from the gallery, locks the view and shakes it
// free, changes the seat and the theatre, and goes home. Back on the touch screen the app must hold
// exactly what it held the round before: the same objects, no sequence left running, no listener
// left behind, and no heap growth after the first rounds have warmed the allocator up.

#include "scenario.hpp"
#include "test_support/process_memory.hpp"

#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/ui/ui.hpp"
#include "theatre/head_tracking_lock.hpp"
#include "theatre/resume_offer.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace scenario {
namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kFirst = "/storage/emulated/0/Movies/first.mp4";
constexpr std::string_view kSecond = "/storage/emulated/0/Movies/second.mp4";

// Two seats per theatre: the first chosen on arrival, the second after "ChangeSeat". A theatre
// without seat choice places the viewer itself; "void" has no gallery or theatre panel.
struct TheatreRound {
    std::string_view theatre;
    std::string_view seat;
    std::string_view otherSeat;
    bool panels = true;
};
constexpr TheatreRound kRounds[] = {
    {app::scenes::kClassicHall, "Seat B4", "Seat C2"},
    {app::scenes::kVoid, "Seat A3", "Seat A2", false},
    {app::scenes::kScreeningRoom, "", ""},
};

std::uint64_t soakFrames() {
    if (const char* frames = std::getenv("MATINEE_SOAK_FRAMES"))
        return std::strtoull(frames, nullptr, 10);
    return 2ull * 60 * 60 * 60; // two hours at 60 frames a second
}

// What the app holds while it waits on the touch screen.
struct Holdings {
    std::size_t objects = 0;
    std::size_t sequences = 0;
    std::size_t sceneListeners = 0;
    std::size_t heap = 0;
};

class Soak : public ::testing::Test {
protected:
    Soak() {
        for (std::string_view path : {kFirst, kSecond})
            s.sim.media.addVideo(std::string(path), {.frameRate = 24.0, .frameCount = 24 * 600});
        s.sim.ads.succeedLoads();
        dir = std::filesystem::temp_directory_path() / ("matinee-soak-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        subtitles = (dir / "film.srt").string();
        std::ofstream out(subtitles);
        // A cue every four seconds for ten minutes, so the display changes throughout the watching.
        for (int i = 0; i < 150; ++i)
            out << fmt::format("{}\n00:{:02}:{:02},000 --> 00:{:02}:{:02},500\nLine {} of the film.\n\n", i + 1,
                               i * 4 / 60, i * 4 % 60, (i * 4 + 3) / 60, (i * 4 + 3) % 60, i + 1);
    }
    ~Soak() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void press(std::string_view button) { s.component<ui::Button>(button).click(); }
    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }
    void untilVr() {
        for (int i = 0; i < 30 && !s.sim.vr.isRunning(); ++i)
            s.frames(1);
        ASSERT_TRUE(s.sim.vr.isRunning()) << "in " << s.engine.activeSceneName();
    }
    void click(std::string_view control) {
        lookAway();
        ASSERT_GT(s.dwellClick(control), 0) << control << " in " << s.engine.activeSceneName();
        s.frames(2);
    }
    void arrive(const TheatreRound& round) {
        ASSERT_EQ(s.engine.activeSceneName(), round.theatre);
        untilVr();
        if (!round.seat.empty())
            s.chooseSeat(round.seat);
        answerOffer();
        ASSERT_TRUE(s.component<platform::VideoPlayer>("VideoPlayer").isPlaying());
    }
    // A film seen before is offered where it was left; the answers take turns.
    void answerOffer() {
        if (s.engine.find("ResumePanel") == nullptr)
            return;
        s.step(app::ResumeOffer::kSettleTime);
        ASSERT_GT(s.dwellClick(answers++ % 2 == 0 ? "ResumeButton" : "StartOverButton"), 0);
        s.frames(2);
    }
    void watch(float seconds) {
        s.lookAt("Screen");
        s.step(seconds);
    }

    // The head lock: the switch counts down and freezes the view; a shake brings tracking back.
    void lockAndShake() {
        click("HeadLock");
        s.step(6.0f);
        auto& lock = s.component<app::HeadTrackingLock>("AccelerationControl");
        ASSERT_FALSE(lock.poseDriver->enabled()) << "locked after the countdown";
        s.engine.input().acceleration = {0.0f, -4.0f, 0.0f};
        s.frames(1);
        s.engine.input().acceleration = {0.0f, -1.0f, 0.0f};
        s.step(1.0f);
        ASSERT_TRUE(lock.poseDriver->enabled()) << "a shake releases the lock";
    }

    void round(int n) {
        const TheatreRound& here = kRounds[n % std::size(kRounds)];
        const TheatreRound& next = kRounds[(n + 1) % std::size(kRounds)];

        s.engine.load(app::scenes::kSplash);
        s.step(s.settings.splashWait + 0.1f);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
        s.sim.gallery.answerNext({std::string(kFirst), std::string(kSecond)});
        press("SelectVideosButton");
        s.step(2.8f);
        s.sim.ads.closeShown();
        s.frames(2);
        s.sim.filePicker.answerNext({subtitles});
        press("SelectSubsButton");
        s.step(0.6f);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
        untilVr();

        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", n % 2)), 0);
        s.frames(2);
        untilVr();
        ASSERT_GT(s.dwellClick(fmt::format("TheatreTile {}", here.theatre)), 0);
        s.frames(2);
        arrive(here);
        if (HasFatalFailure())
            return;
        watch(60.0f);

        if (here.panels) {
            click("VideoGalleryToggle");
            click(fmt::format("VideoTile {}", (n + 1) % 2));
            answerOffer();
            watch(20.0f);
        }
        lockAndShake();
        if (HasFatalFailure())
            return;
        if (!here.otherSeat.empty()) {
            click("ChangeSeat");
            s.chooseSeat(here.otherSeat);
            watch(20.0f);
        }

        if (here.panels) {
            click("TheatrePanelToggle");
            lookAway();
            ASSERT_GT(s.dwellClick(fmt::format("TheatreTile {}", next.theatre)), 0);
            s.frames(2);
            arrive(next);
            if (HasFatalFailure())
                return;
            watch(30.0f);
        }

        click("Home");
        s.step(11.0f);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
        s.frames(2);
    }

    Holdings holdings() {
        // The log keeps its last lines by design (a bounded window); they are not what is measured.
        s.engine.log().clear();
        s.sim.forgetRecords();
        return {.objects = s.engine.objects().size(),
                .sequences = s.engine.runningSequences(),
                .sceneListeners = s.engine.sceneChanged().listenerCount(),
                .heap = test_support::heapInUse()};
    }

    Scenario s;
    std::filesystem::path dir;
    std::string subtitles;
    int answers = 0;
};

TEST_F(Soak, TwoHoursOfEveningsHoldNothingBack) {
    const std::uint64_t target = soakFrames();
    constexpr int kWarmUpRounds = 3;
    std::vector<Holdings> atHome;
    std::vector<double> microsPerFrame;
    while (s.engine.frameCount() < target) {
        const std::uint64_t firstFrame = s.engine.frameCount();
        const auto start = Clock::now();
        round(static_cast<int>(atHome.size()));
        if (HasFatalFailure())
            return;
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        microsPerFrame.push_back(micros / double(s.engine.frameCount() - firstFrame));
        atHome.push_back(holdings());
        if (std::getenv("MATINEE_SOAK_TRACE"))
            std::printf("round %zu: heap %zu objects %zu\n", atHome.size(), atHome.back().heap, atHome.back().objects);
    }
    ASSERT_GT(atHome.size(), std::size_t(kWarmUpRounds)) << "too short a soak to judge";

    const Holdings& settled = atHome[kWarmUpRounds - 1];
    std::size_t heapPeak = 0;
    for (std::size_t i = kWarmUpRounds; i < atHome.size(); ++i) {
        SCOPED_TRACE(fmt::format("round {}", i + 1));
        EXPECT_EQ(atHome[i].objects, settled.objects);
        EXPECT_EQ(atHome[i].sequences, settled.sequences);
        EXPECT_EQ(atHome[i].sceneListeners, settled.sceneListeners);
        heapPeak = std::max(heapPeak, atHome[i].heap);
    }
    // The heap may breathe with the allocator's bins, but a leak of even a few hundred bytes a round
    // adds up over the rounds of two hours; 64 KiB is far below that and far above the noise seen.
    EXPECT_LE(heapPeak, settled.heap + 64 * 1024) << "heap grows round after round";

    const std::string report = fmt::format(
        "soak: {} frames ({:.1f} min of app time) in {} rounds; at home {} objects, {} sequences; heap {:.1f} KiB "
        "after warm-up, peak {:.1f} KiB later; frame cost {:.1f} us in round {}, {:.1f} us in the last",
        s.engine.frameCount(), double(s.engine.frameCount()) / 3600.0, atHome.size(), settled.objects,
        settled.sequences, double(settled.heap) / 1024.0, double(heapPeak) / 1024.0,
        microsPerFrame[kWarmUpRounds - 1], kWarmUpRounds, microsPerFrame.back());
    RecordProperty("soak", report);
    std::printf("%s\n", report.c_str());
}

} // namespace
} // namespace scenario
