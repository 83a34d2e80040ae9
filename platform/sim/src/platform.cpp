// The simulated backend: every platform service over one engine, delivering between frames.
// Limitations: see each service. Depends on the engine.
#include "platform/sim/platform.hpp"

#include "engine/engine.hpp"

namespace platform::sim {

SimPlatform::SimPlatform(engine::Engine& engine, SimStore* store)
    : scheduler(engine), videoPlayers(media), device(engine), vr(device), gallery(scheduler, media),
      filePicker(scheduler), ads(scheduler), review(scheduler), m_engine(engine) {
    // Without a store from the caller the platform makes and owns one; a store passed in stays the
    // caller's and must outlive the platform.
    if (store == nullptr) {
        m_ownStore = std::make_unique<SimStore>();
        store = m_ownStore.get();
    }
    m_store = store;
    m_engine.setStore(m_store);
}

SimPlatform::~SimPlatform() {
    // Detached here because an owned store is destroyed with the members, right after this body.
    m_engine.setStore(nullptr);
}

void SimPlatform::pump() {
    // The display turns first, so handlers run by this pump already find it turned.
    device.turnDisplay();
    scheduler.pump();
}

void SimPlatform::step(float dt) {
    // Pumping before the engine step delivers what one frame asked for ahead of the next frame.
    pump();
    m_engine.step(dt);
}

void SimPlatform::run(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        step(dt);
}

Services SimPlatform::services() {
    return Services{
        .videoPlayers = videoPlayers,
        .vr = vr,
        .gallery = gallery,
        .filePicker = filePicker,
        .ads = ads,
        .review = review,
        .links = links,
        .device = device,
    };
}

void SimPlatform::forgetRecords() {
    gallery.forgetPicks();
    gallery.forgetThumbnailRequests();
    filePicker.forgetPicks();
    // Interstitials still held elsewhere stay listed, so they can still be settled or closed.
    ads.forgetReleasedInterstitials();
    links.forgetLinks();
}

} // namespace platform::sim
