/*
 * Builds the simulated platform on an engine and steps one frame.
 */
#include "platform/sim/platform.hpp"

#include "engine/engine.hpp"

#include <gtest/gtest.h>

TEST(SimPlatform, Builds) {
    engine::Engine engine;
    platform::sim::SimPlatform sim(engine);
    sim.step(0.1f);
}
