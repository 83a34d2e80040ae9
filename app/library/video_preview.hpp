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

/// A looping preview of the evening's previewVideo on the video player of its own object; `path` shows
/// that path. While it stays none the label is empty and the player is never started. Main thread
/// only.
class VideoPreview : public engine::Behaviour {
public:
    /// Label for the previewed path.
    engine::Ref<engine::ui::TextLabel> path;

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<platform::VideoPlayer> m_videoPlayer;
};

} // namespace app
