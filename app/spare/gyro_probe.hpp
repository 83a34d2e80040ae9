#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"

#include <array>
#include <string>

namespace app {

/// Turns its object with the gyroscope relative to an m_origin attitude, which a touch (or an m_origin
/// still at the identity) resets to the current attitude. Main thread only.
class GyroProbe : public engine::Behaviour {
public:
    /// Four diagnostic lines for a debug overlay: m_origin, attitude, inverse attitude and local
    /// rotation as Euler angles in degrees, each with its " <- ..." suffix.
    std::array<std::string, 4> diagnosticLines() const;

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Quat m_origin = engine::identityRotation();
};

} // namespace app
