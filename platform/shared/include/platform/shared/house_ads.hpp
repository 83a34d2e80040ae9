#pragma once

#include "platform/ads.hpp"
#include "platform/device.hpp"
#include "platform/main_thread.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace platform::shared {

/// What the house advertisement says and where its store control leads.
struct HouseAdContent {
    std::string title = "Matinee Pro";
    std::string pitch = "No advertisements, and more theatres.";
    /// Handed to the link opener by the store control; without one the control is left out. The shell
    /// passes the same link as the app's paid edition popup ("market://details?id=" + proPackageId).
    std::string storeLink{};
    std::string storeText = "Get Matinee Pro";
    std::string closeText = "Close";
};

/// The advertising service of a desktop: no network, no third party. Every interstitial is the house
/// advertisement for the paid edition, drawn with the engine's own interface objects.
///
/// Timing follows the interface and the simulation: initialize() completes, and a load() finishes
/// (always successfully; loadFailed is never raised), at the next run of `queue`, which the shell runs
/// before each frame. show() of a loaded interstitial puts the advertisement up at once; closed is
/// raised at the next run of the queue after it is gone. A shown interstitial is kept alive by the
/// service until then, and can be loaded and shown again afterwards.
///
/// Where it shows: on the flat screen (a screen-space canvas is active, as on the storage screen, which
/// is where the app shows interstitials) it is a screen-space canvas of the same size in front of
/// everything, with a backdrop that takes every touch; in a VR scene it is a world-space panel two
/// metres ahead of the view camera, square to its view. It has a title, one line of pitch, the store
/// control (opens the store link, then closes) and a close control; clicks, touches and a gaze dwell
/// press them as any button, and Escape (the phone's back) closes it too. A scene change that takes the
/// advertisement's objects away closes it. One advertisement is on screen at a time: a show() while
/// another is up is ignored and the interstitial stays loaded.
///
/// `engine`, `queue` and `links` must outlive the service; the service touches the engine only in
/// show() and when the advertisement closes. Main thread only.
class HouseAdvertising : public Advertising {
public:
    HouseAdvertising(engine::Engine& engine, MainThreadQueue& queue, LinkOpener& links,
                     HouseAdContent content = {});
    ~HouseAdvertising() override;
    HouseAdvertising(const HouseAdvertising&) = delete;
    HouseAdvertising& operator=(const HouseAdvertising&) = delete;

    void initialize(std::function<void()> onComplete) override;
    std::shared_ptr<Interstitial> createInterstitial(std::string_view adUnitId) override;

    /// The root object of the advertisement on screen, or null.
    engine::Object* shownAdvertisement() const;
    /// Closes the advertisement on screen, as its close control does.
    void closeShown();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace platform::shared
