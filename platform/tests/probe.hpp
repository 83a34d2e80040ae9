#pragma once

#include "platform/sim/platform.hpp"

#include "engine/behaviour.hpp"
#include "engine/engine.hpp"

#include <functional>

namespace platform_test {

// A behaviour whose frame hook the test supplies: how app code would call a service.
class Probe : public engine::Behaviour {
public:
    std::function<void(Probe&)> frame;
    void onFrame() override {
        if (frame)
            frame(*this);
    }
};

// One engine with the simulated backend, stepping at 10 frames a second.
struct SimFixture {
    static constexpr float kDt = 0.1f;
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    platform::Services services = sim.services();

    // Runs one frame in which `call` runs from a behaviour's onFrame.
    void inFrame(std::function<void()> call) {
        auto& probe = engine.createObject("probe").addComponent<Probe>();
        probe.frame = [call = std::move(call)](Probe& self) {
            call();
            self.setEnabled(false);
        };
        sim.step(kDt);
    }
};

} // namespace platform_test
