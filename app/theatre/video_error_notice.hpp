#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace engine::ui {
class TextLabel;
}
namespace platform {
class VideoPlayer;
}

namespace app {

/// Tells the viewer on the screen why the film does not play: while the screen's player reports an
/// error (a file that cannot be opened or decoded), its text is on the label and the label's object
/// is shown; otherwise the label's object is hidden. Put it on an object that stays active, not on
/// the label's. Main thread only.
class VideoErrorNotice : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> player;
    engine::Ref<engine::ui::TextLabel> label;

protected:
    void onFrame() override;
};

} // namespace app
