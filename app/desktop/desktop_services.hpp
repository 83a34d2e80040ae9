#pragma once

#include "desktop/command_line.hpp"
#include "desktop/settings_file.hpp"

#include "platform/desktop/device.hpp"
#include "platform/shared/house_ads.hpp"
#include "platform/desktop/links.hpp"
#include "platform/desktop/pickers.hpp"
#include "platform/shared/review.hpp"
#include "platform/desktop/sound.hpp"
#include "platform/desktop/thumbnails.hpp"
#include "platform/desktop/vr.hpp"
#include "platform/gles/gl.hpp"
#include "platform/main_thread.hpp"
#include "platform/services.hpp"
#include "platform/sim/video.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct Texture;
} // namespace engine
namespace platform::desktop {
class HeadPose;
class MpvVideoPlayers;
} // namespace platform::desktop

namespace app::desktop {

/// Who plays the videos: libmpv, or the simulated players with a moving test pattern (no video files
/// needed; for developers and for screenshot tests that do not look at the film).
enum class MediaBackend { Real, Simulated };

/// Two names that answer the video picker of a simulated run when the command line gives none, so
/// that a person can click through the whole app without a video file.
std::vector<std::string> demoVideos();

/// What the desktop services are made of, decided from the command line and the settings alone.
struct ServicesPlan {
    MediaBackend media = MediaBackend::Real;
    /// The answer of every video pick; none opens the file dialog.
    std::optional<std::vector<std::string>> videoPresets;
    /// The answer of every subtitle pick; none opens the file dialog.
    std::optional<std::vector<std::string>> subtitlePresets;
    /// Where the house advertisement's store control leads: the paid edition's store page.
    std::string storeLink;
    /// mpv's audio output; empty for mpv's default.
    std::string audioOutput;
};

/// The plan for a run: real media unless --sim-media; the picks answered from --videos and --subtitles
/// (paths made absolute against `workingDirectory`), except that a simulated run never opens a dialog:
/// its videos default to demoVideos() and its subtitles to an empty pick. Pure.
ServicesPlan planServices(const CommandLine& commandLine, const DesktopSettings& settings,
                          const std::filesystem::path& workingDirectory);

/// Where the key-value store lives for these XDG variables (platform::desktop::defaultStorePath).
std::optional<std::filesystem::path> storePathFor(const char* xdgDataHome, const char* home);

/// Knobs of the services that the program leaves at their defaults and tests change.
struct ServicesOptions {
    /// Resolves GL entry points for mpv's renderer; needed by real media once a scene has a player.
    platform::gles::GlProcResolver resolveGl = nullptr;
    platform::desktop::SoundOptions sound{};
    platform::desktop::ThumbnailOptions thumbnails{};
    platform::desktop::LinkOptions links{};
    /// XDG_CURRENT_DESKTOP for the dialogs; none reads the environment.
    std::optional<std::string> desktop{};
};

/// The platform services of the desktop program: its own device and VR runtime, the house
/// advertisement, the storeless review service, links through xdg-open, sounds through SDL audio,
/// the gallery and subtitle pickers through the file dialog (or the plan's presets), thumbnails from
/// ffmpegthumbnailer, and videos through libmpv, or simulated and painted with the test pattern. The
/// theatre finds the subtitle files beside a film by listing its folder (subtitlesBeside).
/// Every result of a service arrives through one MainThreadQueue, run by beforeStep().
///
/// Lifetime: made after the engine and destroyed before it, with the GL context current throughout
/// when media are real (the players' renderers and textures are GL objects; the players themselves
/// are components and go with the engine's objects). The key-value store is not here: it outlives
/// the engine. Main thread only.
class DesktopServices {
public:
    DesktopServices(engine::Engine& engine, platform::desktop::HeadPose& head, platform::Orientation initial,
                    ServicesPlan plan, ServicesOptions options = {});
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    platform::Services services();
    /// Before each Engine::step: delivers every result posted since (picks, thumbnails, ads, links).
    void beforeStep();
    /// After each Engine::step: the sounds follow their sources, simulated videos get their frame, and
    /// real players the engine did not tick draw what mpv has ready (a prepared film's first picture).
    void afterStep();
    /// Paints the test pattern into each prepared simulated player whose shown frame changed; nothing
    /// with real media. Returns how many were painted.
    int paintVideos();
    /// The evening of a run that starts past the storage screen: the preset videos as picked,
    /// the first one chosen, and the preset subtitles when there are any. Nothing without preset videos.
    void pretendPicked() const;

    const ServicesPlan& plan() const { return m_plan; }
    platform::VideoPlayers& videoPlayers() { return *m_videoPlayers; }

    platform::MainThreadQueue queue;
    platform::desktop::DesktopDevice device;
    platform::desktop::DesktopVrRuntime vr;
    /// The simulated storage of a simulated run (its preset videos); empty otherwise.
    platform::sim::SimMediaLibrary media;
    platform::desktop::XdgLinkOpener links;
    platform::shared::HouseAdvertising ads;
    platform::shared::StorelessReviewService review;
    platform::desktop::DesktopMediaGallery gallery;
    platform::desktop::DesktopFilePicker filePicker;
    platform::desktop::SoundPlayer sound;

private:
    struct Painted {
        std::weak_ptr<engine::Texture> texture;
        std::uint64_t revision;
    };

    engine::Engine& m_engine;
    ServicesPlan m_plan;
    std::unique_ptr<platform::VideoPlayers> m_videoPlayers;
    // m_videoPlayers with real media.
    platform::desktop::MpvVideoPlayers* m_mpvPlayers = nullptr;
    std::vector<Painted> m_painted;
};

} // namespace app::desktop
