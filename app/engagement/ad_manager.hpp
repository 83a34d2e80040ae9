#pragma once

#include "engine/behaviour.hpp"
#include "engine/sequence.hpp"

#include <memory>
#include <string>

namespace platform {
class Advertising;
class Interstitial;
} // namespace platform

namespace app {

/// Full-screen interstitials for the storage screen: initialises the service and starts loading one
/// when it starts; each show attempt is followed by a fresh load. Main thread only.
class AdManager : public engine::Behaviour {
public:
    /// The advertising service; set by the scene, must outlive the scene.
    platform::Advertising* ads = nullptr;
    /// The m_interstitial ad unit identifier (app::Settings::adUnitId); set by the scene.
    std::string adUnitId;

    /// Creates a new m_interstitial, replacing the current one, and starts loading it.
    void requestInterstitial();
    /// The show sequence: 2 s of engine time, then shows the current m_interstitial if it has loaded, then
    /// requests the next. The caller runs it as its own sequence; it does nothing once this behaviour is
    /// gone.
    engine::Sequence showInterstitialAd();

protected:
    void onStart() override;

private:
    // Replaced by every request; the service keeps a shown one alive until it closes.
    std::shared_ptr<platform::Interstitial> m_interstitial;
};

} // namespace app
