/*
 * Checks how a command line and the settings become a plan, and how the services built from that
 * plan behave. The plan tests call planServices and storePathFor directly, over tables. The
 * fixture tests build DesktopServices on a real engine and drive it by hand: a pick is queued,
 * beforeStep delivers its answer, engine.step moves simulated players on, and paintVideos tells
 * how many new pictures were painted. Results that outlast the services, such as the Evening, are
 * read back from the engine.
 */
#include "desktop/desktop_services.hpp"

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/desktop/input_mapper.hpp"
#include "platform/desktop/mpv_video.hpp"
#include "platform/desktop/pickers.hpp"
#include "scenes/storage_access_scene.hpp"
#include "theatre/subtitle_manager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace app::desktop {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

struct Picked {
    int calls = 0;
    platform::PickedPaths paths;
};

// The handler keeps a reference, so the Picked must outlive any pick still waiting in the queue.
// The call count tells an answer without paths apart from no answer yet.
platform::PathsHandler into(Picked& picked) {
    return [&picked](platform::PickedPaths paths) {
        ++picked.calls;
        picked.paths = std::move(paths);
    };
}

// A nullopt list stands for an option that was not given. Fields not set here keep their defaults.
CommandLine line(std::optional<Paths> videos, std::optional<Paths> subtitles, bool simMedia) {
    CommandLine cl;
    cl.videos = std::move(videos);
    cl.subtitles = std::move(subtitles);
    cl.simMedia = simMedia;
    return cl;
}

TEST(ServicesPlanTest, MediaAndPicksFollowTheCommandLine) {
    struct Case {
        const char* name;
        CommandLine commandLine;
        MediaBackend media;
        std::optional<Paths> videos;
        std::optional<Paths> subtitles;
    } cases[] = {
        // Real media: whatever the command line does not answer, the dialog asks.
        {"nothing given", line(std::nullopt, std::nullopt, false), MediaBackend::Real, std::nullopt,
         std::nullopt},
        {"videos only", line(Paths{"/v/a.webm", "b.mkv"}, std::nullopt, false), MediaBackend::Real,
         Paths{"/v/a.webm", "/work/dir/b.mkv"}, std::nullopt},
        {"both", line(Paths{"/v/a.webm"}, Paths{"../s.srt"}, false), MediaBackend::Real, Paths{"/v/a.webm"},
         Paths{"/work/dir/../s.srt"}},
        // Simulated media never open a dialog: demo names, and an empty subtitle pick.
        {"simulated, nothing given", line(std::nullopt, std::nullopt, true), MediaBackend::Simulated,
         demoVideos(), Paths{}},
        {"simulated with files", line(Paths{"x.mp4"}, Paths{"/s/x.srt"}, true), MediaBackend::Simulated,
         Paths{"/work/dir/x.mp4"}, Paths{"/s/x.srt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The working directory goes in front of relative paths only: b.mkv becomes
        // /work/dir/b.mkv, while /v/a.webm stays as it is. The joined path is not normalised, so
        // ../s.srt keeps its dots.
        const ServicesPlan plan = planServices(c.commandLine, DesktopSettings{}, "/work/dir");
        EXPECT_EQ(plan.media, c.media);
        EXPECT_EQ(plan.videoPresets, c.videos);
        EXPECT_EQ(plan.subtitlePresets, c.subtitles);
    }
}

TEST(ServicesPlanTest, TheStoreLinkAndTheAudioOutputComeFromTheSettings) {
    DesktopSettings settings;
    settings.app.proPackageId = "com.example.pro";
    settings.audioOutput = "pulse,alsa";
    const ServicesPlan plan = planServices(CommandLine{}, settings, "/");
    // The same link as the paid edition's popup, so that both lead to one page.
    EXPECT_EQ(plan.storeLink, "market://details?id=com.example.pro");
    EXPECT_EQ(plan.audioOutput, "pulse,alsa");
    EXPECT_EQ(planServices(CommandLine{}, DesktopSettings{}, "/").audioOutput, "");
}

// The XDG rules have a relative XDG_DATA_HOME ignored, so relative/dir falls back to the home
// folder just as an unset or empty value does. An empty HOME counts as none: with no usable folder
// the answer is nullopt, not a path relative to wherever the program runs.
TEST(ServicesPlanTest, TheStoreFollowsTheXdgDataDirectory) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::optional<fs::path> path;
    } cases[] = {
        {"/data", "/home/u", fs::path("/data/matinee/store.json")},
        {nullptr, "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {"", "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {"relative/dir", "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {nullptr, nullptr, std::nullopt},
        {"relative", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so unset variables get a printable
        // name.
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(storePathFor(c.xdgDataHome, c.home), c.path);
    }
}

class DesktopServicesTest : public ::testing::Test {
protected:
    // Relative paths resolve against /w. With no sound device opened and no thumbnail cache on
    // disk, a result does not depend on the machine's audio or on earlier runs.
    std::unique_ptr<DesktopServices> make(const CommandLine& commandLine) {
        return std::make_unique<DesktopServices>(
            engine, head, platform::Orientation::Portrait, planServices(commandLine, DesktopSettings{}, "/w"),
            ServicesOptions{.sound = {.openDevice = false}, .thumbnails = {.diskCache = false}});
    }

    // The engine and the head pose belong to the fixture, so they outlive the services that a test
    // makes as locals.
    engine::Engine engine;
    platform::desktop::HeadPose head;
};

TEST_F(DesktopServicesTest, RealMediaPlayThroughMpvAndPresetsAnswerAtTheNextRunOfTheQueue) {
    auto services = make(line(Paths{"/v/a.webm", "b.mkv"}, Paths{"/s/a.srt"}, false));
    platform::VideoPlayer& player = services->videoPlayers().addVideoPlayer(engine.createObject("screen"));
    EXPECT_NE(dynamic_cast<platform::desktop::MpvVideoPlayer*>(&player), nullptr);
    EXPECT_NE(dynamic_cast<platform::desktop::DesktopMediaGallery*>(&services->services().gallery), nullptr);

    Picked videos, subtitles;
    // The second round shows that a preset is not used up by its first answer. Until beforeStep
    // runs, the count still equals round; after it, round + 1.
    for (int round = 0; round < 2; ++round) {
        services->gallery.pickVideos(into(videos), "Select", "video/*");
        services->filePicker.pickFiles(into(subtitles), {"application/x-subrip"});
        EXPECT_EQ(videos.calls, round) << "never inside the call";
        services->beforeStep();
        EXPECT_EQ(videos.calls, round + 1);
        EXPECT_EQ(subtitles.calls, round + 1);
    }
    EXPECT_EQ(videos.paths, (Paths{"/v/a.webm", "/w/b.mkv"}));
    EXPECT_EQ(subtitles.paths, Paths{"/s/a.srt"});
    EXPECT_EQ(services->paintVideos(), 0) << "real players draw their own pictures";
}

TEST_F(DesktopServicesTest, SimulatedMediaPlayTheirPresetsWithTheTestPattern) {
    auto services = make(line(Paths{"/v/a.mp4"}, std::nullopt, true));
    EXPECT_NE(services->media.find("/v/a.mp4"), nullptr) << "the picked videos can be played";
    platform::VideoPlayer& player = services->videoPlayers().addVideoPlayer(engine.createObject("screen"));
    EXPECT_NE(dynamic_cast<platform::sim::SimVideoPlayer*>(&player), nullptr);
    player.setSource("/v/a.mp4");
    engine.step(0.01f);
    EXPECT_EQ(services->paintVideos(), 0) << "not prepared: nothing to show";

    player.play();
    engine.step(0.001f);
    EXPECT_EQ(services->paintVideos(), 1);
    EXPECT_FALSE(player.outputTexture()->rgba.empty());
    EXPECT_EQ(services->paintVideos(), 0) << "the same frame again";
    // A frame lasts about 33.3 ms, so two steps of 1 ms stay within the first one. The 40 ms step
    // further down is longer than a frame but shorter than two, so it brings exactly one new
    // picture.
    engine.step(0.001f); // 30 frames per second: still the first frame
    EXPECT_EQ(services->paintVideos(), 0);
    engine.step(0.04f);
    EXPECT_EQ(services->paintVideos(), 1);
}

TEST_F(DesktopServicesTest, StartingPastTheStorageScreenTakesTheFirstPresetAsChosen) {
    // The services made here are destroyed at the end of this statement. The picks can still be
    // read below because pretendPicked puts them into the engine's Evening.
    make(line(Paths{"/v/a.webm", "/v/b.mkv"}, std::nullopt, false))->pretendPicked();
    const Evening& picks = evening(engine);
    EXPECT_EQ(picks.videoPaths, (Paths{"/v/a.webm", "/v/b.mkv"}));
    EXPECT_EQ(picks.videoPath, "/v/a.webm");
    EXPECT_FALSE(picks.subPaths.has_value());
}

TEST_F(DesktopServicesTest, TheTheatreFindsTheSubtitlesBesideAFilmInItsFolder) {
    // The process id keeps test programs running side by side out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("matinee-services-beside-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "film.srt") << "1\n00:00:01,000 --> 00:00:02,000\nHi\n";
    // film.mkv is never written: the lookup works from the film's path and does not need the film
    // itself.
    auto services = make(line(Paths{(dir / "film.mkv").string()}, std::nullopt, false));
    const SubtitleSources& sources = engine.service<SubtitleSources>();
    // Stops the test here if no lookup was set, before the next line would call it.
    ASSERT_TRUE(sources.beside);
    EXPECT_EQ(sources.beside((dir / "film.mkv").string()), Paths{(dir / "film.srt").string()});
    fs::remove_all(dir);
}

TEST_F(DesktopServicesTest, StartingPastTheStorageScreenWithoutPresetsPicksNothing) {
    // Nothing given: nothing picked, rather than a pick of no videos.
    make(line(std::nullopt, std::nullopt, false))->pretendPicked();
    EXPECT_FALSE(evening(engine).videoPaths.has_value());
    EXPECT_FALSE(evening(engine).videoPath.has_value());
}

// No dialog program on PATH and no --videos: the storage screen says what to do.
TEST_F(DesktopServicesTest, WithoutADialogTheStorageScreenShowsWhatToDo) {
    // With an empty folder as the whole PATH no dialog program can be found, whatever the machine
    // has installed.
    const fs::path empty = fs::temp_directory_path() / ("matinee-no-dialogs-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // getenv may return null, which a std::string cannot take. The value is copied because setenv
    // may replace the storage that getenv points to.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.c_str(), 1);
    {
        // The inner scope destroys the services before PATH is restored and the folder removed.
        // The scene builder holds services by reference, so the scene has to be built inside this
        // scope.
        auto services = make(CommandLine{});
        engine.registerScene(std::string(scenes::kStorageAccess), [&](engine::Engine& e) {
            scenes::buildStorageAccess(e, services->services(), Settings{});
        });
        engine.load(scenes::kStorageAccess);
        // beforeStep comes first because queued answers reach their handlers there, so the step of
        // the same frame already works with them.
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                services->beforeStep();
                engine.step(0.05f);
                services->afterStep();
            }
        };
        frames(2);
        engine.find("SelectVideosButton")->getComponent<engine::ui::Button>()->click();
        // Twenty frames of 0.05 s make one second, twice the delay.
        frames(20); // the picker's half-second delay, then its answer
        EXPECT_EQ(services->gallery.lastError(), platform::desktop::noFileDialogMessage());
        const engine::Object* panel = engine.find("VideoPanel");
        ASSERT_NE(panel, nullptr);
        // Only the panel's direct children are searched. If none is named Hint, the string stays
        // empty.
        std::string hint;
        for (const engine::Transform* child : panel->transform().children())
            if (child->object().name() == "Hint")
                hint = child->object().getComponent<engine::ui::TextLabel>()->text;
        EXPECT_EQ(hint, platform::desktop::noFileDialogMessage());
        // A pick that failed must leave the evening without an answer, not with an empty list of
        // videos.
        EXPECT_FALSE(evening(engine).videoPaths.has_value());
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(empty);
}

} // namespace
} // namespace app::desktop
