#pragma once

#include "platform/sim/ads.hpp"
#include "platform/sim/device.hpp"
#include "platform/sim/pickers.hpp"
#include "platform/sim/review.hpp"
#include "platform/sim/scheduler.hpp"
#include "platform/sim/store.hpp"
#include "platform/sim/video.hpp"
#include "platform/sim/vr.hpp"

#include "platform/services.hpp"

#include <memory>

namespace engine {
class Engine;
}

namespace platform::sim {

/// The simulated backend for one Engine: every service, deterministic, driven by the test.
///
///     engine::Engine engine;
///     platform::sim::SimStore disk;                  // outlives engines: a restart keeps it
///     platform::sim::SimPlatform sim(engine, &disk);
///     sim.media.addVideo("/v/a.mp4", {.frameRate = 25, .frameCount = 250});
///     sim.gallery.answerNext({"/v/a.mp4"});
///     buildScene(engine, sim.services());
///     sim.step(0.1f);                                // results due, then one engine frame
///
/// Results of the services are delivered by step() before the frame it runs, so a result asked for in
/// one frame arrives before the next. The platform must outlive nothing of the engine: destroy it
/// before the engine. Main thread only.
class SimPlatform {
public:
    /// Installs `store` (or an own one when null) as the engine's store, until the platform goes.
    explicit SimPlatform(engine::Engine& engine, SimStore* store = nullptr);
    ~SimPlatform();
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    /// Delivers what is due (results, the display's turn), then runs one engine frame of `dt` seconds.
    void step(float dt);
    /// step(dt) `frames` times.
    void run(int frames, float dt);
    /// Delivers what is due without a frame.
    void pump();

    Services services();
    /// Forgets what the services recorded for tests (picks, thumbnail requests, released
    /// interstitials, links), so that a long run measures the app and not the records.
    void forgetRecords();
    engine::Engine& engine() const { return m_engine; }
    SimStore& store() { return *m_store; }

    SimScheduler scheduler;
    SimMediaLibrary media;
    SimVideoPlayers videoPlayers;
    SimDevice device;
    SimVrRuntime vr;
    SimMediaGallery gallery;
    SimFilePicker filePicker;
    SimAdvertising ads;
    SimReviewService review;
    SimLinkOpener links;

private:
    engine::Engine& m_engine;
    std::unique_ptr<SimStore> m_ownStore;
    SimStore* m_store;
};

} // namespace platform::sim
