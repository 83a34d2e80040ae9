#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <memory>

namespace engine {
class Engine;
class Mesh;
class Object;
} // namespace engine
namespace platform {
class Device;
}

namespace app {
class HeadTrackingLock;
}

namespace app::scenes {

struct TheatreParts;

/// Where the lock switch goes on the control bar, in bar units.
struct LockControlDef {
    engine::Vec2 position{146.0f, -70.0f};
};

/// The head-tracking lock: a "HeadLock" switch on the control bar and its behaviour on an object
/// "AccelerationControl". Turning the switch on starts the lock; turning it off does nothing (a shake
/// unlocks). Messages go to the message panel. Call after makeTheatreParts.
HeadTrackingLock& addLockControl(engine::Engine& engine, const TheatreParts& parts,
                                          const LockControlDef& def = {});

/// Where the clock and battery labels go on the control bar, in bar units.
struct ClockAndBatteryDef {
    engine::Vec2 timePosition{-580.0f, 290.0f};
    engine::Vec2 batteryPosition{580.0f, 290.0f};
    float fontSize = 44.0f;
};

/// The "Time" and "Battery status" labels, each with its StatusLabel, in the control bar's top corners, and
/// a battery's outline (object "BatteryIcon") just left of the charge.
/// `device` outlives the scene. Call after makeTheatreParts.
void addClockAndBattery(const TheatreParts& parts, platform::Device& device,
                        const ClockAndBatteryDef& def = {});

/// A curved strip of `size` metres (chord width, height), bent on a circle of `radius` metres
/// (at least half the width) about a vertical axis. Its middle is at the origin, the axis at
/// (0, y, -radius), so a viewer near the axis looking +z faces it; the image reads left to right for
/// that viewer. `resolution` vertices each way, at least 2.
std::shared_ptr<engine::Mesh> makeCurvedScreenMesh(engine::Vec2 size, float radius,
                                                   std::int32_t resolution = 32);

/// Keeps the film's shape on the flat picture `picture` of `size` metres (its mesh renderer shows the
/// video frame): adds the black "PictureBars" under it and its PictureFit, so that a film of any shape
/// shows whole and unstretched, centred on the screen. useCurvedScreen bends both.
void fitPictureToFilm(engine::Object& picture, engine::Vec2 size);

struct CurvedScreenDef {
    /// Metres from the screen's middle to the axis it curves about; best near the seats' distance.
    float radius = 12.0f;
    std::int32_t resolution = 32;
};

/// Bends the theatre's screen: the picture and its frame become curved strips, and the frame gets a
/// matching mesh collider so that the gaze finds the screen out to its curved edges. Call after
/// makeTheatreParts.
void useCurvedScreen(const TheatreParts& parts, const CurvedScreenDef& def = {});

} // namespace app::scenes
