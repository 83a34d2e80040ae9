#pragma once

#include "engine/event.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// What an ad load asks for. The default request carries no targeting and no extra options.
struct AdRequest {};

/// One full-screen interstitial advertisement. Events are raised on the main thread, never inside
/// load() or show(); listeners may run after the requester is gone (a shown interstitial stays alive
/// until it closes), so they capture what outlives it. Main thread only.
class Interstitial {
public:
    virtual ~Interstitial() = default;

    /// Starts loading; the outcome arrives on a later frame (loaded, or loadFailed).
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    /// Shows a loaded interstitial over the app until the user closes it; ignored when not loaded.
    virtual void show() = 0;

    /// Raised when a load fails, with the service's message.
    engine::Event<const std::string&>& loadFailed() { return m_loadFailed; }
    /// Raised when the user closes the shown interstitial.
    engine::Event<>& closed() { return m_closed; }

private:
    engine::Event<const std::string&> m_loadFailed;
    engine::Event<> m_closed;
};

/// The advertising service. Main thread only.
class Advertising {
public:
    virtual ~Advertising() = default;
    /// Initialises the service; `onComplete` runs on a later frame.
    virtual void initialize(std::function<void()> onComplete) = 0;
    /// A new interstitial for the ad unit identifier (a setting of the app, never built into code).
    virtual std::shared_ptr<Interstitial> createInterstitial(std::string_view adUnitId) = 0;
};

} // namespace platform
