#pragma once

#include "platform/sim/scheduler.hpp"

#include "platform/ads.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform::sim {

class SimAdvertising;

/// A simulated interstitial: loads succeed or fail as its service is told; a shown one stays on screen
/// until the test closes it.
class SimInterstitial : public Interstitial, public std::enable_shared_from_this<SimInterstitial> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Closed };

    SimInterstitial(SimAdvertising& service, std::string adUnitId)
        : m_service(service), m_adUnitId(std::move(adUnitId)) {}

    void load(const AdRequest& request) override;
    bool isLoaded() const override { return m_state == State::Loaded; }
    void show() override;

    State state() const { return m_state; }
    const std::string& adUnitId() const { return m_adUnitId; }
    int loadCalls() const { return m_loadCalls; }
    int showCalls() const { return m_showCalls; }

private:
    friend class SimAdvertising;
    void finishLoad(bool success, const std::string& message);
    void close();

    SimAdvertising& m_service;
    std::string m_adUnitId;
    State m_state = State::Created;
    int m_loadCalls = 0;
    int m_showCalls = 0;
    std::uint64_t m_loadGeneration = 0;
};

/// Simulated advertising service. Loads finish after loadDelay() seconds of engine time (0: at the
/// next pump) with the outcome set by succeedLoads or failLoads; in manual mode they wait for
/// finishPendingLoads. Limitations: shows nothing on screen. Depends on the engine and the scheduler.
class SimAdvertising : public Advertising {
public:
    explicit SimAdvertising(SimScheduler& scheduler) : m_scheduler(scheduler) {}

    void initialize(std::function<void()> onComplete) override;
    std::shared_ptr<Interstitial> createInterstitial(std::string_view adUnitId) override;

    /// Loads started from now on succeed.
    void succeedLoads() { m_mode = Mode::Succeed; }
    /// Loads started from now on fail with `message`.
    void failLoads(std::string message) {
        m_mode = Mode::Fail;
        m_failure = std::move(message);
    }
    /// Loads started from now on stay loading until finishPendingLoads.
    void holdLoads() { m_mode = Mode::Hold; }
    void setLoadDelay(float seconds) { m_delay = seconds; }
    float loadDelay() const { return m_delay; }
    /// Finishes every held load; the events follow at the next pump.
    void finishPendingLoads(bool success, const std::string& message = {});

    /// Closes every shown interstitial; the closed events follow at the next pump.
    void closeShown();

    int initializeCalls() const { return m_initializeCalls; }
    /// Every interstitial created, oldest first; the sim keeps them all alive.
    const std::vector<std::shared_ptr<SimInterstitial>>& interstitials() const { return m_interstitials; }
    /// Lets go of the interstitials that nothing but the sim holds any more.
    void forgetReleasedInterstitials();
    /// Interstitials shown so far.
    int shown() const { return m_shown; }

private:
    friend class SimInterstitial;
    enum class Mode { Succeed, Fail, Hold };
    void startLoad(SimInterstitial& ad);

    SimScheduler& m_scheduler;
    Mode m_mode = Mode::Succeed;
    std::string m_failure = "No fill";
    float m_delay = 0.0f;
    int m_initializeCalls = 0;
    int m_shown = 0;
    std::vector<std::shared_ptr<SimInterstitial>> m_interstitials;
};

} // namespace platform::sim
