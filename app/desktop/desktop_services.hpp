#pragma once

#include "platform/desktop/device.hpp"
#include "platform/desktop/vr.hpp"
#include "platform/services.hpp"
#include "platform/sim/ads.hpp"
#include "platform/sim/device.hpp"
#include "platform/sim/pickers.hpp"
#include "platform/sim/review.hpp"
#include "platform/sim/scheduler.hpp"
#include "platform/sim/store.hpp"
#include "platform/sim/video.hpp"

#include <cstdint>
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
}

namespace app::desktop {

/// Two names that answer the video picker when the command line gives none, so that a person can
/// click through the whole app; they play as simulated videos like any other.
std::vector<std::string> demoVideos();

/// The platform services of the desktop program: the desktop's own device and VR runtime, and the
/// simulated backend for the rest, its pickers answered from the command line instead of a dialog
/// (every video pick with `videos`, every subtitle pick with `subtitles`, or with no file when none
/// were given). Each video is simulated (SimVideo's defaults) and its player's picture is the moving
/// test pattern. Installs its store as the engine's until it goes; destroy it before the engine.
/// Main thread only.
class DesktopServices {
public:
    DesktopServices(engine::Engine& engine, platform::desktop::HeadPose& head, platform::Orientation initial,
                    std::vector<std::string> videos, std::optional<std::vector<std::string>> subtitles);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    platform::Services services();
    /// Between frames: answers the picks that are open and delivers every result due.
    void pump();
    /// After a frame: paints the test pattern into each prepared player whose shown frame changed.
    /// Returns how many were painted.
    int paintVideos();
    /// The cross-scene state of a run that starts past the storage screen: the videos as picked, the
    /// first one chosen, and the subtitle files when given.
    void pretendPicked() const;

    const std::vector<std::string>& videos() const { return m_videos; }

    platform::desktop::DesktopDevice device;
    platform::desktop::DesktopVrRuntime vr;
    platform::sim::SimScheduler scheduler;
    platform::sim::SimMediaLibrary media;
    platform::sim::SimVideoPlayers videoPlayers;
    platform::sim::SimMediaGallery gallery;
    platform::sim::SimFilePicker filePicker;
    platform::sim::SimAdvertising ads;
    platform::sim::SimReviewService review;
    platform::sim::SimLinkOpener links;
    platform::sim::SimStore store;

private:
    struct Painted {
        std::weak_ptr<engine::Texture> texture;
        std::uint64_t revision;
    };

    engine::Engine& m_engine;
    std::vector<std::string> m_videos;
    std::optional<std::vector<std::string>> m_subtitles;
    std::vector<Painted> m_painted;
};

} // namespace app::desktop
