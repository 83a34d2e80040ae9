#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "settings.hpp"

namespace engine {
class Object;
}

namespace app {

class GazePointer;
class ClickSound;

/// On a button whose object also carries a raw image (its picture) and an audio source (its hover
/// sound): while the gaze pointer's focus is this object the picture takes `hoverColour`, otherwise
/// white; the hover sound starts each time the button becomes the focus. Main thread only.
class HoverButtons : public engine::Behaviour {
public:
    /// Picture colour while under the gaze.
    engine::Colour hoverColour = Settings{}.hoverColour;
    /// The gaze pointer's focus copy as read on this frame.
    engine::Ref<engine::Object> pointerFocus;

protected:
    void onFrame() override;
    void onDisable() override;

private:
    // Whether this object was the focus on the previous frame, so the sound starts once per focus.
    bool m_focused = false;
    // Searching every object for these each frame cost most of a theatre frame; a cached one is
    // searched for again only once it is gone or hidden, when the search could answer otherwise.
    engine::Ref<GazePointer> m_pointer;
    engine::Ref<ClickSound> m_clickSound;
};

} // namespace app
