#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/shapes.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace app::scenes {

using namespace engine;

namespace {

const Material kPlatform{"PlatformDeck", {0.05f, 0.05f, 0.07f, 1.0f}};
const Material kRim{"PlatformRim", {0.25f, 0.45f, 0.9f, 1.0f}};
const Material kGrid{"Grid", {0.05f, 0.08f, 0.17f, 1.0f}};
const Material kStars{"Stars", {0.85f, 0.87f, 1.0f, 1.0f}};

// A small hash, so that the stars fall the same way on every run.
float unitNoise(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return float(i & 0xffffffu) / float(0x1000000u);
}

// Stars spread evenly over a far sphere (a golden-angle spiral, jittered), each a small tile facing
// the middle; varied sizes read as varied brightness.
void stars(Scenery& scenery, int count, float radius) {
    const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        const float ring = std::sqrt(1.0f - y * y);
        const float angle = golden * float(i) + unitNoise(std::uint32_t(i)) * 0.5f;
        const Vec3 direction{std::cos(angle) * ring, y, std::sin(angle) * ring};
        const float size = radius * (0.003f + 0.004f * unitNoise(std::uint32_t(i) * 7u + 3u));
        scenery[kStars].tile(direction * radius, -direction, size);
    }
}

// A faint square grid a few metres below the platform, for a sense of up and down; its lines end on
// a circle, so that no corner points anywhere.
void grid(Scenery& scenery, float y, float radius, float step) {
    for (float at = -radius + step; at < radius - 1e-3f; at += step) {
        const float half = std::sqrt(radius * radius - at * at);
        // Flat strips, seen only from above: one face each rather than a box's six.
        scenery[kGrid].grid({at - 0.015f, y, -half}, {0.0f, 0.0f, 2.0f * half}, {0.03f, 0.0f, 0.0f});
        scenery[kGrid].grid({-half, y, at - 0.015f}, {2.0f * half, 0.0f, 0.0f}, {0.0f, 0.0f, 0.03f});
    }
}

} // namespace

// Nothing but a floating screen, and one floating row of seats on a thin platform.
void buildVoid(Engine& engine, const platform::Services& services, const Settings& settings) {
    Object& space = engine.createObject("Space");
    makeSolid(engine, {.name = "Platform",
                       .parent = &space,
                       .position = {0.0f, 0.2f, -0.05f},
                       .mesh = boxMesh({5.0f, 0.05f, 1.2f}),
                       .colour = kPlatform.colour});
    makeSeatRows(engine, {.parent = &space,
                          .front = {0.0f, 0.7f, 0.0f},
                          .rows = 1,
                          .seatsPerRow = 6,
                          .colour = {0.1f, 0.11f, 0.16f, 1.0f},
                          .look = upholsteredSeatMesh(),
                          .frameColour = {0.05f, 0.05f, 0.07f, 1.0f}});

    Scenery scenery(engine, &space);
    // A thin glowing edge round the deck, and the deck's underside stepping in.
    for (float side : {-1.0f, 1.0f}) {
        scenery[kRim].box({0.0f, 0.2f, -0.05f + side * 0.61f}, {5.02f, 0.06f, 0.02f});
        scenery[kRim].box({side * 2.51f, 0.2f, -0.05f}, {0.02f, 0.06f, 1.24f});
    }
    scenery[kPlatform].box({0.0f, 0.1f, -0.05f}, {4.4f, 0.16f, 0.8f});
    grid(scenery, -2.2f, 20.0f, 2.0f);
    stars(scenery, 320, 40.0f);
    scenery.build();

    const TheatreParts parts =
        makeTheatreParts(engine, services, settings,
                         {.viewpoint = {0.0f, 3.5f, -4.0f},
                          .viewpointRotation = glm::angleAxis(glm::radians(25.0f), kRight),
                          .screenCentre = {0.0f, 3.2f, 12.0f},
                          .screenSize = {11.2f, 6.3f},
                          .screenFrameColour = {0.22f, 0.23f, 0.27f, 1.0f},
                          .maskingColour = {0.0f, 0.0f, 0.0f, 0.0f},
                          .indicatorColour = {0.4f, 0.6f, 1.0f, 1.0f},
                          .freeScreen = true});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
    // The seats are 12 m from the floating screen.
    useCurvedScreen(parts, {.radius = 12.0f});
}

} // namespace app::scenes
