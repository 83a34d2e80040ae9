#pragma once

#include "engine/behaviour.hpp"
#include "engine/sequence.hpp"

namespace app {

/// The first screen: waits `waitForSec` seconds of the engine clock from its first frame, then loads
/// "StorageAccess".
class SplashScreen : public engine::Behaviour {
public:
    /// Seconds; set by the scene (the class gives no default that a scene should rely on).
    float waitForSec = 0.0f;

    engine::Sequence loadMainScene();

protected:
    void onStart() override;
};

} // namespace app
