// Simulated advertising service: interstitials that load, fail and close on command.
// Limitations: nothing is drawn; a shown interstitial does not pause the app. Depends on the engine
// and the sim scheduler.
#include "platform/sim/ads.hpp"

namespace platform::sim {

void SimInterstitial::load(const AdRequest&) {
    ++m_loadCalls;
    // A load while the ad is on screen is counted but changes nothing, so the shown ad keeps its
    // state until close().
    if (m_state == State::Showing)
        return;
    // Loading is set before the service is asked, because finishLoad() accepts a result only in
    // this state.
    m_state = State::Loading;
    m_service.startLoad(*this);
}

void SimInterstitial::show() {
    ++m_showCalls;
    if (m_state != State::Loaded)
        return;
    m_state = State::Showing;
    ++m_service.m_shown;
}

void SimInterstitial::finishLoad(bool success, const std::string& message) {
    // Two results can be queued for one load, for instance by two calls of finishPendingLoads()
    // before a pump. The first one leaves Loading and the second is dropped here.
    if (m_state != State::Loading)
        return;
    m_state = success ? State::Loaded : State::Failed;
    if (!success)
        loadFailed().invoke(message);
}

void SimInterstitial::close() {
    // The state changes before the handlers run, so a handler that calls load() at once leaves the
    // ad Loading, not Closed.
    m_state = State::Closed;
    closed().invoke();
}

void SimAdvertising::initialize(std::function<void()> onComplete) {
    ++m_initializeCalls;
    m_scheduler.post([onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
    });
}

std::shared_ptr<Interstitial> SimAdvertising::createInterstitial(std::string_view adUnitId) {
    m_interstitials.push_back(std::make_shared<SimInterstitial>(*this, std::string(adUnitId)));
    return m_interstitials.back();
}

void SimAdvertising::startLoad(SimInterstitial& ad) {
    // In Hold the ad stays Loading until finishPendingLoads() settles it.
    if (m_mode == Mode::Hold)
        return;
    // A later load() of the same interstitial supersedes this one.
    const std::uint64_t generation = ++ad.m_loadGeneration;
    // The outcome is fixed now; changing the mode during the delay does not affect this load.
    const bool success = m_mode == Mode::Succeed;
    std::weak_ptr<SimInterstitial> weak = ad.shared_from_this();
    m_scheduler.postAfter(m_delay, [weak, generation, success, message = m_failure] {
        if (auto ad = weak.lock(); ad && ad->m_loadGeneration == generation)
            ad->finishLoad(success, message);
    });
}

void SimAdvertising::finishPendingLoads(bool success, const std::string& message) {
    for (const auto& ad : m_interstitials) {
        if (ad->m_state != SimInterstitial::State::Loading)
            continue;
        std::weak_ptr<SimInterstitial> weak = ad;
        // Posting keeps handlers out of this loop, where creating an interstitial would grow the
        // vector being iterated.
        m_scheduler.post([weak, success, message] {
            if (auto ad = weak.lock())
                ad->finishLoad(success, message);
        });
    }
}

void SimAdvertising::closeShown() {
    for (const auto& ad : m_interstitials) {
        if (ad->m_state != SimInterstitial::State::Showing)
            continue;
        m_scheduler.post([ad] {
            // Two closeShown() calls before one pump post two tasks; the check lets only the first
            // one raise closed().
            if (ad->m_state == SimInterstitial::State::Showing)
                ad->close();
        });
    }
}

void SimAdvertising::forgetReleasedInterstitials() {
    // A use count of 1 means that only this list still holds the ad.
    std::erase_if(m_interstitials, [](const std::shared_ptr<SimInterstitial>& ad) { return ad.use_count() == 1; });
}

} // namespace platform::sim
