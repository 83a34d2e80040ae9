#include "engagement/ad_manager.hpp"

#include "engine/engine.hpp"
#include "engine/ref.hpp"
#include "platform/ads.hpp"

#include <string>

namespace app {

namespace {
constexpr float kShowDelay = 2.0f;
}

void AdManager::onStart() {
    if (ads == nullptr)
        return;
    ads->initialize([] {});
    requestInterstitial();
}

void AdManager::requestInterstitial() {
    if (ads == nullptr)
        return;
    m_interstitial = ads->createInterstitial(adUnitId);
    m_interstitial->load(platform::AdRequest{});
    // The events may come after this screen is gone (a shown ad outlives it); the engine's log does not.
    engine::Log* log = &engine().log();
    m_interstitial->loadFailed().addListener([log](const std::string& message) {
        log->info("The advertisement failed to load: " + message);
    });
    m_interstitial->closed().addListener([log] { log->info("The interstitial ad closed"); });
}

engine::Sequence AdManager::showInterstitialAd() {
    // The sequence belongs to another behaviour and could outlive this one.
    const engine::Ref<AdManager> self(this);
    co_await engine::seconds(kShowDelay);
    if (!self)
        co_return;
    engine::Log& log = engine().log();
    log.info("Trying to show the interstitial ad");
    if (m_interstitial && m_interstitial->isLoaded()) {
        log.info("Showing the interstitial ad");
        m_interstitial->show();
    } else {
        log.info("The interstitial ad is not loaded");
    }
    requestInterstitial();
}

} // namespace app
