#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace engine {
class Object;
}
namespace engine::ui {
class RawImage;
}

namespace app {

class EnvironmentControl;

/// Keeps the control bar and the reticle out of the film: gaze on the screen (tagged "Screen") hides
/// the bar and makes the reticle transparent; gaze on nothing shows the bar and turns the reticle
/// white. The bar stays hidden until a seat is chosen, and from the home control on. Main thread only.
class GazeManager : public engine::Behaviour {
public:
    /// The playback control bar.
    engine::Ref<engine::Object> videoControls;
    /// The theatre controller; its seatSelected and whether the viewer is leaving VR are read.
    engine::Ref<EnvironmentControl> environmentControl;
    /// The reticle picture; may be none.
    engine::Ref<engine::ui::RawImage> reticle;

protected:
    void onFrame() override;
};

} // namespace app
