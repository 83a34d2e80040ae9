#pragma once

#include "engine/behaviour.hpp"

namespace app {

/// Blacks out the ambient light when it starts and asks for the global illumination of the renderer
/// on its own object to be refreshed every frame. Main thread only.
class AmbientRefresh : public engine::Behaviour {
protected:
    void onStart() override;
    void onFrame() override;
};

} // namespace app
